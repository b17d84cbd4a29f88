# Sourced by the whole-process benchmark scripts: finds the game and the empty
# SDL2 program in the build folder given as $1 (default: build) and checks both
# are built, with the launcher that times their start. Sets GAME, EMPTY and STAMP; $2 names the calling script in messages.
BUILD="${1:-build}"
GAME="$PWD/$BUILD/app/decant"
EMPTY="$PWD/$BUILD/bench/release/empty_sdl"
STAMP="$PWD/$BUILD/bench/release/stamp_exec"
for b in "$GAME" "$EMPTY" "$STAMP"; do
  [ -x "$b" ] || { echo "$2: $b is not built (cmake --build $BUILD --target decant empty_sdl stamp_exec)" >&2; exit 1; }
done
