#!/usr/bin/env bash
# Builds the level-data fuzz target with clang and libFuzzer (plus AddressSanitizer
# and UndefinedBehaviorSanitizer) into build-fuzz/ and runs it for a bounded number
# of inputs from a small seed corpus. Exits non-zero on a crash, leak or sanitizer
# report. Skips, saying so, when clang is not installed.
#   scripts/fuzz.sh [RUNS]     default 200000
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS="${1:-${DECANT_FUZZ_RUNS:-200000}}"
CXX_FUZZ="${CLANGXX:-clang++}"
if ! command -v "$CXX_FUZZ" >/dev/null 2>&1; then
  echo "fuzz: $CXX_FUZZ not found; skipping the fuzz targets (install clang and libclang-rt-14-dev)"
  exit 0
fi

OUT=build-fuzz
mkdir -p "$OUT"
SOURCES=(fuzz/level_fuzz.cpp game/data/Base64.cpp game/data/Utf8.cpp game/data/LevelCipher.cpp game/data/Level.cpp)
BIN="$OUT/level_fuzz"
# Rebuild only when a source changed.
if [ ! -x "$BIN" ] || [ -n "$(find "${SOURCES[@]}" game/data/*.h -newer "$BIN" -print -quit 2>/dev/null)" ]; then
  echo "fuzz: building $BIN"
  "$CXX_FUZZ" -std=c++20 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -fno-omit-frame-pointer "${SOURCES[@]}" -o "$BIN"
fi

# Work on a copy of the seeds so the corpus in the tree stays small and fixed.
CORPUS="$OUT/corpus"
rm -rf "$CORPUS"
mkdir -p "$CORPUS"
cp fuzz/seeds/* "$CORPUS/"

echo "fuzz: running $BIN for $RUNS inputs"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
if ! "$BIN" -runs="$RUNS" -max_len=4096 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
     -artifact_prefix="$OUT/" "$CORPUS" >"$OUT/fuzz.log" 2>&1; then
  tail -60 "$OUT/fuzz.log" >&2
  echo "fuzz: level_fuzz FAILED (log: $OUT/fuzz.log, crashing input saved in $OUT/)" >&2
  exit 1
fi
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "$OUT/fuzz.log" || true
echo "fuzz: level_fuzz passed"
