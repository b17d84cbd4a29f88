#!/usr/bin/env python3
"""Serves a built web folder on 127.0.0.1 with the headers the game needs.

The threaded build uses SharedArrayBuffer, which browsers give only to a
cross-origin isolated page: every response carries
  Cross-Origin-Opener-Policy: same-origin
  Cross-Origin-Embedder-Policy: require-corp
(a static host needs the same two headers). Files are sent with no-cache, so
a rebuilt game is picked up at once; the service worker does the caching.

usage: web-serve.py [--port N] [--quiet] [--ready-file FILE] DIR   (port 0: any free port)
Prints "serving DIR at http://127.0.0.1:PORT/" once it listens. With --ready-file it
also writes the address to FILE, whole or not at all (written beside it, then renamed),
so a script can wait for the file instead of reading a log that may not exist yet.
"""
import argparse
import functools
import http.server
import os
import socketserver
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }
    quiet = False

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--ready-file")
    parser.add_argument("dir")
    args = parser.parse_args()
    Handler.quiet = args.quiet
    handler = functools.partial(Handler, directory=args.dir)
    try:
        server = Server(("127.0.0.1", args.port), handler)
    except OSError as e:
        sys.exit(f"web-serve: cannot listen on 127.0.0.1:{args.port}: {e.strerror}")
    port = server.server_address[1]
    url = f"http://127.0.0.1:{port}/"
    print(f"serving {args.dir} at {url}", flush=True)
    if args.ready_file:
        tmp = f"{args.ready_file}.{os.getpid()}.tmp"
        with open(tmp, "w") as f:
            f.write(url + "\n")
        os.replace(tmp, args.ready_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
