# Sourced by the start-up scripts after bench/release/binaries.sh: checks for
# valgrind, selects SDL's dummy drivers, makes TMP (removed on exit) and starts
# the game once so the measured runs open an existing data folder, as a
# returning player does and as in the release figures. $1 names the caller.
command -v valgrind >/dev/null || { echo "$1: valgrind is missing" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
"$GAME" --headless --frames 1 --data-dir "$TMP/data" >/dev/null 2>&1 || true
