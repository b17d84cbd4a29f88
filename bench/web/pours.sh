#!/usr/bin/env bash
# Frames a second through pours (level 480, the autoplay) and the browser's GPU
# process's CPU, for this build of the page and others beside it, in turns:
#   bench/web/pours.sh [RUNS] [SECONDS] [NAME=SITE-DIR ...]
# (default: 3 runs of 10 s; the site in build-web/site, built first by
# scripts/web-build.sh unless DECANT_WEB_SKIP_BUILD is set, as "this"). Prints
# each run and each build's range.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${1:-3}"
seconds="${2:-10}"
shift $(($# < 2 ? $# : 2))
[ -n "${DECANT_WEB_SKIP_BUILD:-}" ] || bash "$root/scripts/web-build.sh" >&2
settings="$(bash "$root/scripts/web-deps.sh" --env 2>/dev/null)" || exit 1
eval "$settings"
# shellcheck source=scripts/lib/serve.sh
. "$root/scripts/lib/serve.sh"
servers=()
trap 'kill "${servers[@]}" 2>/dev/null || true' EXIT
sites=()
log="$(mktemp -d)"
for pair in "this=${DECANT_WEB_BUILD:-$root/build-web}/site" "$@"; do
  serve_site "${pair#*=}" "$log/${pair%%=*}.log" || exit 1
  servers+=("$served_pid")
  sites+=("${pair%%=*}=$served_url")
done
NODE_PATH="$DECANT_WEB_NODE_MODULES" node "$root/bench/web/pours.js" "$runs" "$seconds" "${sites[@]}" >"$log/pours.json"
python3 - "$log/pours.json" <<'PY'
import json, sys
def num(v, fmt):
    return "?" if v is None else format(v, fmt)
def span(vs, fmt):
    vs = [v for v in vs if v is not None]
    return f"{min(vs):{fmt}}-{max(vs):{fmt}}" if vs else "?"
for name, rs in json.load(open(sys.argv[1])).items():
    for i, r in enumerate(rs):
        print(f"{name} run {i + 1}: {num(r['fps'], '.1f')} frames/s through {r['pouringSeconds']:.1f} s of pours, "
              f"longest gap {r['worstGapMs']:.1f} ms; GPU process {num(r['gpuProcessPercent'], '.0f')} % of a core; "
              f"{r['drawnPerSecond']:.1f} frames drawn a second")
    print(f"{name}: {span([r['fps'] for r in rs], '.1f')} frames/s, "
          f"GPU process {span([r['gpuProcessPercent'] for r in rs], '.0f')} % of a core")
PY
