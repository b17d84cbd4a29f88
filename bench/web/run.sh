#!/usr/bin/env bash
# Web figures, side by side with an empty SDL2 page built the same way, in one run:
# start-up (navigation to the first presented frame, and to the first level ready for a tap),
# compressed download size, main-thread time of a busy frame, and frames drawn by an idle board.
#   bench/web/run.sh [RUNS]       (default 10 runs of each page; builds the game first)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${1:-10}"
out="${DECANT_WEB_BUILD:-$root/build-web}"
bash "$root/scripts/web-build.sh" >&2
settings="$(bash "$root/scripts/web-deps.sh" --env 2>/dev/null)" || exit 1
eval "$settings"

# The empty page: the same compiler and link flags, SDL2 build and page shell as the game.
empty="$out/empty-site"
rm -rf "$empty" && mkdir -p "$empty"
flags=(-Oz -fwasm-exceptions -mtail-call -fno-optimize-sibling-calls -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
       -sENVIRONMENT=web -sMIN_WEBGL_VERSION=1)
em++ "${flags[@]}" -I"$DECANT_WEB_SDL2/include" "$root/bench/web/empty.cpp" -o "$empty/decant.js" \
  "$DECANT_WEB_SDL2/lib/libSDL2.a" "@$DECANT_WEB_SDL2/lib/cmake/SDL2/emscripten-link.rsp"
sed -e 's|<script src="page.js"></script>|<script>var Module = { canvas: document.getElementById("canvas") };</script>\n<script async src="decant.js"></script>|' \
  -e '/rel="manifest"\|rel="icon"\|apple-touch-icon\|store.js/d' "$root/web/index.html" >"$empty/index.html"
cp "$root/web/page.css" "$empty/"

size() { # compressed bytes of a site's first visit (gzip -9, as a static host would send them):
  # every file but the rest of the level pack, which arrives once the first level plays
  python3 - "$1" <<'PY'
import gzip, os, sys
total = 0
for base, _, files in os.walk(sys.argv[1]):
    for f in files:
        if f != "levels.pack":
            total += len(gzip.compress(open(os.path.join(base, f), "rb").read(), 9))
print(total)
PY
}
game_bytes="$(size "$out/site")"
empty_bytes="$(size "$empty")"

# shellcheck source=scripts/lib/serve.sh
. "$root/scripts/lib/serve.sh"
servers=()
trap 'kill "${servers[@]}" 2>/dev/null || true' EXIT
serve_site "$out/site" "$out/bench-game.log" || exit 1
servers+=("$served_pid") game_url="$served_url"
serve_site "$empty" "$out/bench-empty.log" || exit 1
servers+=("$served_pid") empty_url="$served_url"

NODE_PATH="$DECANT_WEB_NODE_MODULES" node "$root/bench/web/bench.js" "$game_url" "$empty_url" "$runs" >"$out/bench.json"
python3 - "$out/bench.json" "$game_bytes" "$empty_bytes" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))
game, empty = int(sys.argv[2]), int(sys.argv[3])
m = b["median"]
print(f"first presented frame: game {m['gameFirstFrameMs']:.0f} ms, empty SDL2 page {m['emptyFirstFrameMs']:.0f} ms "
      f"({m['firstFrameRatio']:.2f}x), medians of {b['runs']} runs each, alternating")
print(f"the game's first scene frame: {m['gameSceneFrameMs']:.0f} ms")
print(f"first level ready for a tap (?level=1): {m['gameLevelReadyMs']:.0f} ms")
print("ranges: game " + "-".join(f"{f(b['gameFirstFrameMs']):.0f}" for f in (min, max)) +
      " ms, empty " + "-".join(f"{f(b['emptyFirstFrameMs']):.0f}" for f in (min, max)) +
      " ms, scene frame " + "-".join(f"{f(b['gameSceneFrameMs']):.0f}" for f in (min, max)) + " ms")
print(f"download, gzip -9: game {game/1e6:.2f} MB, empty page {empty/1e6:.2f} MB ({game/empty:.1f}x)")
busy = b["busy"]
if busy["msPerDrawnFrame"] is not None:
    print(f"busy frame (level 480, 14 tubes, autoplay pouring, {busy['canvas'][0]}x{busy['canvas'][1]}): "
          f"{busy['msPerDrawnFrame']:.2f} ms of main thread per drawn frame over {busy['framesDrawn']} frames")
i = b["idle"]
print(f"idle board, {i['seconds']} s: {i['framesRun']} frames run, {i['framesLetPass']} let pass, "
      f"{i['drawn']} drawn, {i['presented']} presented")
PY
