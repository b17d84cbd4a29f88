# Sourced by the whole-process benchmark scripts: finds the game and the empty
# SDL2 program in the build folder given as $1 (default: build) and checks both
# are built. Sets GAME and EMPTY; $2 names the calling script in messages.
BUILD="${1:-build}"
GAME="$PWD/$BUILD/app/decant"
EMPTY="$PWD/$BUILD/bench/release/empty_sdl"
for b in "$GAME" "$EMPTY"; do
  [ -x "$b" ] || { echo "$2: $b is not built (cmake --build $BUILD --target decant empty_sdl)" >&2; exit 1; }
done
