#!/usr/bin/env python3
"""Serves a built web folder on 127.0.0.1 for development.

The game needs no special headers (any static host serves it as it is); this
server only sends every file with no-cache, so that a rebuilt game is picked
up at once (the service worker does the caching), and the right types.

usage: web-serve.py [--port N] [--bind ADDR] [--quiet] [--ready-file FILE] DIR   (port 0: any free port)
By default only this machine can connect (127.0.0.1); --bind 0.0.0.0 lets a phone on the same
network open http://<this machine>:PORT/.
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
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--ready-file")
    parser.add_argument("dir")
    args = parser.parse_args()
    Handler.quiet = args.quiet
    handler = functools.partial(Handler, directory=args.dir)
    try:
        server = Server((args.bind, args.port), handler)
    except OSError as e:
        sys.exit(f"web-serve: cannot listen on {args.bind}:{args.port}: {e.strerror}")
    port = server.server_address[1]
    host = "127.0.0.1" if args.bind in ("0.0.0.0", "") else args.bind
    url = f"http://{host}:{port}/"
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
