# Sourced by the web scripts: start a local server for a built site and learn its address.
#   serve_site DIR LOG      starts scripts/web-serve.py on a free port in the background;
#                           sets served_pid and served_url, or says why not and returns 1.
# The address comes from a ready file that the server writes whole once it listens; the log
# is only read to explain a server that died.
serve_site() {
  local dir="$1" log="$2" ready i
  ready="$(mktemp -u "${TMPDIR:-/tmp}/decant-serve.XXXXXX")"
  served_url="" served_pid=""
  python3 "$(dirname "${BASH_SOURCE[0]}")/../web-serve.py" --port 0 --quiet --ready-file "$ready" \
    "$dir" >"$log" 2>&1 &
  served_pid=$!
  # Up to 30 s: a loaded one-core machine can be slow to start python.
  for ((i = 0; i < 300; i++)); do
    if [ -s "$ready" ]; then
      served_url="$(cat "$ready")"
      rm -f "$ready"
      return 0
    fi
    if ! kill -0 "$served_pid" 2>/dev/null; then
      echo "the local server exited at start: $(tr '\n' ' ' <"$log" 2>/dev/null)" >&2
      return 1
    fi
    sleep 0.1
  done
  kill "$served_pid" 2>/dev/null || true
  echo "the local server did not start listening within 30 s" >&2
  return 1
}
