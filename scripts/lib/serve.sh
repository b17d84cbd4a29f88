# Sourced by the web scripts: start a local server for a built site and learn its address.
#   serve_site DIR LOG      starts scripts/web-serve.py on a free port in the background;
#                           sets served_pid and served_url, or says why not and returns 1.
#   serve_plain DIR LOG     the same with Python's own static server, as plain as a static host
#                           (no headers of ours); sets plain_pid and plain_url.
# web-serve.py writes its address whole to a ready file once it listens; Python's server names
# its port on its first line. The log is otherwise only read to explain a server that died.

# Waits for a started server: `address` prints its address once it listens, nothing before.
# Sets waited_url, or says why not and returns 1.
wait_listening() { # pid log what address-command...
  local pid="$1" log="$2" what="$3" i url
  shift 3
  waited_url=""
  # Up to 30 s: a loaded one-core machine can be slow to start python.
  for ((i = 0; i < 300; i++)); do
    url="$("$@")"
    if [ -n "$url" ]; then
      waited_url="$url"
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the $what exited at start: $(tr '\n' ' ' <"$log" 2>/dev/null)" >&2
      return 1
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  echo "the $what did not start listening within 30 s" >&2
  return 1
}

ready_file_address() { [ -s "$1" ] && cat "$1" && rm -f "$1"; return 0; }

plain_log_address() {
  local line
  # The whole "port N (" only: a line read while it is still being written may stop mid-number.
  line="$(grep -m 1 -o 'port [0-9][0-9]* (' "$1" 2>/dev/null || true)"
  line="${line#port }"
  [ -n "$line" ] && echo "http://127.0.0.1:${line% (}/"
  return 0
}

serve_site() {
  local dir="$1" log="$2" ready
  ready="$(mktemp -u "${TMPDIR:-/tmp}/decant-serve.XXXXXX")"
  served_url="" served_pid=""
  python3 "$(dirname "${BASH_SOURCE[0]}")/../web-serve.py" --port 0 --quiet --ready-file "$ready" \
    "$dir" >"$log" 2>&1 &
  served_pid=$!
  wait_listening "$served_pid" "$log" "local server" ready_file_address "$ready" || return 1
  served_url="$waited_url"
}

serve_plain() {
  local dir="$1" log="$2"
  plain_url="" plain_pid=""
  # Port 0: any free port.
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$dir" >"$log" 2>&1 &
  plain_pid=$!
  wait_listening "$plain_pid" "$log" "static server" plain_log_address "$log" || return 1
  plain_url="$waited_url"
}
