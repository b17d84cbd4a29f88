#!/usr/bin/env bash
# web-build.sh: builds the game for phone browsers into a plain static folder, and serves it.
#
#   scripts/web-build.sh                 build into build-web/site
#   scripts/web-build.sh --serve [PORT]  build, then serve it on 127.0.0.1 (default port 8080)
#   scripts/web-build.sh --serve [PORT] --lan   the same, open to the network: a phone on the same
#                                        network plays at http://<this machine>:PORT/
#
# The toolchain and the web libraries come from scripts/web-deps.sh (installed and built on the
# first run, cached outside the checkout). The folder holds the page, its script, the program
# (decant.js, decant.wasm), the packed assets (decant.data: scripts/web-assets.sh), the rest of the
# level pack (levels.pack, fetched once the game runs), the manifest with its icons (made by
# the game's own icon tool) and the service worker. Any static host serves it as it is: it needs
# no special headers and no secure context.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
serve=0 port=8080 bind=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1; if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port="$2"; shift; fi ;;
    --lan) bind=0.0.0.0 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) echo "web-build: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

say() { printf 'web-build: %s\n' "$*" >&2; }
out="${DECANT_WEB_BUILD:-$root/build-web}"
jobs="${DECANT_JOBS:-$(nproc)}"
[ "$jobs" -gt 8 ] && jobs=8

settings="$(bash "$root/scripts/web-deps.sh" --env)" || exit 1
eval "$settings"

# The icons come from the desktop icon tool (built in the normal build folder).
desktop="${DECANT_DESKTOP_BUILD:-$root/build}"
if [ ! -x "$desktop/tools/decant-icon/decant-icon" ]; then
  say "building the icon tool ..."
  bash "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$desktop" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$desktop" -j"$jobs" --target decant-icon >/dev/null
fi

say "building the game for the web ..."
mkdir -p "$out"
start=$SECONDS
# Levels packed into decant.data, playable before the rest of the level pack arrives.
first_levels="${DECANT_WEB_FIRST_LEVELS:-30}"
bash "$root/scripts/web-assets.sh" "$root/assets" "$out/web-assets" "$first_levels"
# A build folder configured for other libraries or flags (an older variant of the web
# libraries) keeps them in its cache: start it afresh.
variant="$DECANT_WEB_FLAGS|$DECANT_WEB_PREFIX"
if [ -f "$out/cmake/CMakeCache.txt" ] && [ "$(cat "$out/cmake/.decant-variant" 2>/dev/null || true)" != "$variant" ]; then
  say "the web libraries changed since the last build: configuring afresh"
  rm -rf "$out/cmake"
fi
mkdir -p "$out/cmake"
printf '%s\n' "$variant" >"$out/cmake/.decant-variant"
emcmake cmake -S "$root" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DDECANT_WERROR=ON \
  -DCMAKE_FIND_ROOT_PATH="$DECANT_WEB_PREFIX" -DDECANT_WEB_ASSETS="$out/web-assets/assets" \
  -DDECANT_WEB_ASSETS_STAMP="$out/web-assets/assets.stamp" >"$out/configure.log" 2>&1 ||
  { tail -n 30 "$out/configure.log" >&2; say "configure failed, see $out/configure.log"; exit 1; }
if ! emmake cmake --build "$out/cmake" -j"$jobs" --target decant >"$out/build.log" 2>&1; then
  grep -m 40 -E 'error|Error' "$out/build.log" >&2 || true
  first="$(grep -m 1 -E 'error:' "$out/build.log" || true)"
  say "build failed${first:+: ${first#"$root/"}}; see $out/build.log"
  exit 1
fi

site="$out/site"
rm -rf "$site.tmp"
mkdir -p "$site.tmp/icons"
cp "$out/cmake/app/decant."{js,wasm,data} "$out/web-assets/levels.pack" "$site.tmp/"
cp "$root/web/"{index.html,page.css,store.js,manifest.webmanifest} "$site.tmp/"
# The page's progress bar counts the bytes of the two big files.
sizes="{ 'decant.wasm': $(stat -c %s "$site.tmp/decant.wasm"), 'decant.data': $(stat -c %s "$site.tmp/decant.data") }"
sed -e "s|const SIZES = {};|const SIZES = $sizes;|" -e "s|const FIRST_LEVELS = 0;|const FIRST_LEVELS = $first_levels;|" \
  "$root/web/page.js" >"$site.tmp/page.js"
grep -q "const SIZES = { 'decant.wasm'" "$site.tmp/page.js" && grep -q "const FIRST_LEVELS = $first_levels;" "$site.tmp/page.js" ||
  { say "page.js lacks the SIZES or FIRST_LEVELS line to fill in"; exit 1; }
python3 "$root/scripts/web-icons.py" "$desktop/tools/decant-icon/decant-icon" "$root/assets" "$site.tmp/icons"
# The service worker caches exactly these files, under a name that changes with any of them.
files=(./ index.html page.css page.js store.js manifest.webmanifest decant.js decant.wasm decant.data levels.pack
       icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png)
build_id="$(cd "$site.tmp" && cat "${files[@]:1}" "$root/web/sw.js" | sha256sum | cut -c1-16)"
list="$(printf "'%s', " "${files[@]}")"
sed -e "s|@BUILD_ID@|$build_id|" -e "s|@FILES@|${list%, }|" "$root/web/sw.js" >"$site.tmp/sw.js"
rm -rf "$site"
mv "$site.tmp" "$site"
say "built $site in $((SECONDS - start)) s ($(du -sh "$site" | cut -f1))"

if [ "$serve" -eq 1 ]; then
  exec python3 "$root/scripts/web-serve.py" --port "$port" --bind "$bind" "$site"
fi
