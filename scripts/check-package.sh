#!/usr/bin/env bash
# Checks that a built tree installs and packages into a game that runs from
# anywhere:
#   1. `cmake --install` into a temporary prefix lays out the binaries and assets;
#   2. the installed game reads the installed assets (not the source tree's): with
#      its level 1 file taken away it cannot open level 1, and it names the file;
#   3. the installed game, started from an unrelated folder, plays levels 1-3;
#   4. `cpack -G DEB` builds a Debian package holding the same layout, and the
#      game unpacked from it plays too.
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/CMakeCache.txt" ]; then
  echo "usage: $0 BUILD_DIR (a configured and built tree)" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/decant-package-XXXXXX")"
trap 'rm -rf "$work"' EXIT

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY DECANT_ASSET_DIR || true

fail() {
  echo "check-package: $*" >&2
  exit 1
}
step() { echo "check-package: $*"; }

# Plays levels FROM-TO with the game at $1 from an unrelated folder.
play() {
  local game="$1" range="$2" data="$3"
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && "$game" --headless --autoplay "$range" --data-dir "$data") >"$work/play.out" 2>"$work/play.err" ||
    { cat "$work/play.out" "$work/play.err" >&2; fail "$game did not win levels $range"; }
  tail -n 1 "$work/play.out"
}

step "installing $build into a temporary prefix"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
game="$prefix/bin/decant"
assets="$prefix/share/decant/assets"
[ -x "$game" ] || fail "no executable at bin/decant"
for f in levels/level_1 levels/level_1490 tuning/board.json tuning/ui.json tuning/colors.json fonts/Comfortaa.ttf fonts/Comfortaa-Bold.ttf ads/house_ads.json; do
  [ -f "$assets/$f" ] || fail "the install has no share/decant/assets/$f"
done
levels=$(find "$assets/levels" -type f -name 'level_*' | wc -l)
[ "$levels" -eq 1490 ] || fail "the install holds $levels level files, not 1490"

step "the installed game reads its installed assets"
mv "$assets/levels/level_1" "$work/level_1.saved"
mkdir -p "$work/elsewhere"
if (cd "$work/elsewhere" && "$game" --headless --autoplay 1-1 --autoplay-limit 10 --data-dir "$work/data-missing") \
  >"$work/missing.out" 2>"$work/missing.err"; then
  fail "the installed game played level 1 without its installed level file: it reads its assets from elsewhere"
fi
grep -q "levels/level_1" "$work/missing.err" || { cat "$work/missing.err" >&2; fail "the missing level file was not named"; }
mv "$work/level_1.saved" "$assets/levels/level_1"

step "the installed game plays from another folder"
play "$game" 1-3 "$work/data-installed"

step "building the Debian package"
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  find "$work/package" -name '*Output.log' -exec tail -n 30 {} \; >&2
  fail "cpack -G DEB failed"
}
deb="$(find "$work/package" -maxdepth 1 -name '*.deb' -print -quit)"
[ -n "$deb" ] || fail "cpack made no .deb"
dpkg-deb --contents "$deb" >"$work/contents.txt"
for f in ./usr/bin/decant ./usr/share/decant/assets/levels/level_1490 ./usr/share/decant/assets/tuning/board.json \
         ./usr/share/applications/decant.desktop ./usr/share/icons/hicolor/192x192/apps/decant.png \
         ./usr/share/icons/hicolor/512x512/apps/decant.png; do
  grep -q " $f\$" "$work/contents.txt" || fail "$(basename "$deb") does not hold $f"
done
echo "check-package: $(basename "$deb"): $(dpkg-deb --field "$deb" Package Version Architecture | tr '\n' ' ')"
echo "check-package: depends on $(dpkg-deb --field "$deb" Depends)"

step "the game unpacked from the package plays"
dpkg-deb -x "$deb" "$work/root"
# The menu entry starts the packaged game by a name on PATH and names an icon the package holds.
entry="$work/root/usr/share/applications/decant.desktop"
grep -qx 'Exec=decant' "$entry" || fail "the desktop entry does not start bin/decant"
grep -qx 'Icon=decant' "$entry" || fail "the desktop entry names another icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "the desktop entry is not valid"
fi
[ "$(head -c 8 "$work/root/usr/share/icons/hicolor/512x512/apps/decant.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the 512 px icon is not a PNG"
play "$work/root/usr/bin/decant" 1-2 "$work/data-package"

step "all good"
