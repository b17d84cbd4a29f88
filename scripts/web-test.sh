#!/usr/bin/env bash
# web-test.sh: builds the web game (scripts/web-build.sh), serves it on a free local port and runs
# the browser test (tests/web/browser-test.js) in Debian's chromium in phone emulation.
# Screenshots go to build-web/screenshots/. Exits non-zero when the test fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${DECANT_WEB_BUILD:-$root/build-web}"
start=$SECONDS
bash "$root/scripts/web-build.sh"
settings="$(bash "$root/scripts/web-deps.sh" --env)" || exit 1
eval "$settings"

log="$out/serve.log"
python3 "$root/scripts/web-serve.py" --port 0 --quiet "$out/site" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
url=""
for _ in $(seq 100); do
  url="$(sed -n 's/^serving .* at \(http[^ ]*\)$/\1/p' "$log")"
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "web-test: the server did not start" >&2; exit 1; }

NODE_PATH="$DECANT_WEB_NODE_MODULES" DECANT_WEB_CHROMIUM="$DECANT_WEB_CHROMIUM" \
  node "$root/tests/web/browser-test.js" "$url" "$out/screenshots"
echo "web-test: done in $((SECONDS - start)) s"
