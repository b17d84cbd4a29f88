#!/usr/bin/env bash
# web-test.sh: builds the web game (scripts/web-build.sh), serves it on free local ports, with
# Python's plain static server (as any static host would) and with the project's own server, and
# runs the browser test (tests/web/browser-test.js) in Debian's chromium in phone emulation.
# Screenshots go to build-web/screenshots/. Exits non-zero when the test fails, and then its last
# line says which step failed and why.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${DECANT_WEB_BUILD:-$root/build-web}"
start=$SECONDS
mkdir -p "$out"
# shellcheck source=scripts/lib/serve.sh
. "$root/scripts/lib/serve.sh"

failed() { # step reason
  echo "web-test: FAILED in $1: $2" >&2
  exit 1
}

# Runs one step with its standard error shown and kept; on failure, ends the test with one line
# naming the step and the reason its own output gave (its last error line).
run_step() { # step command...
  local what="$1" log="$out/web-test-step.log" rc reason
  shift
  set +e
  { "$@" 2>&1 >&3 3>&- | tee "$log" >&2; rc=${PIPESTATUS[0]}; } 3>&1
  set -e
  [ "$rc" -eq 0 ] && return 0
  # A line that says FAILED, else the last error line, else the last line.
  reason="$(grep -a 'FAILED' "$log" | tail -n 1 || true)"
  [ -n "$reason" ] || reason="$(grep -aiE 'error|fail|cannot' "$log" | tail -n 1 || true)"
  [ -n "$reason" ] || reason="$(grep -av '^[[:space:]]*$' "$log" | tail -n 1 || true)"
  failed "$what" "${reason:-exit status $rc, no output} (exit $rc)"
}

run_step "the web build" bash "$root/scripts/web-build.sh"
run_step "the web toolchain settings" bash "$root/scripts/web-deps.sh" --env >"$out/web-env.sh"
. "$out/web-env.sh"

serve_site "$out/site" "$out/serve.log" 2>"$out/serve.err" ||
  failed "starting the local server" "$(cat "$out/serve.err")"
trap 'kill "$served_pid" 2>/dev/null || true' EXIT
serve_plain "$out/site" "$out/serve-plain.log" 2>"$out/serve.err" ||
  failed "starting the static server" "$(cat "$out/serve.err")"
trap 'kill "$served_pid" "$plain_pid" 2>/dev/null || true' EXIT

NODE_PATH="$DECANT_WEB_NODE_MODULES" DECANT_WEB_CHROMIUM="$DECANT_WEB_CHROMIUM" \
  run_step "the browser test" node "$root/tests/web/browser-test.js" "$plain_url" "$served_url" "$out/screenshots"
echo "web-test: done in $((SECONDS - start)) s"
