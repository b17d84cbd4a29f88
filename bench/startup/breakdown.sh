#!/usr/bin/env bash
# Start-up breakdown that holds on a noisy machine: instructions to the first
# presented frame (callgrind), shared libraries loaded at start, heap peak and
# max RSS, for the game and the empty SDL2 program, on SDL's dummy driver.
#   bench/startup/breakdown.sh [build-dir]      (default: build)
# Needs valgrind; heaptrack is used when installed. Timing ratios themselves
# come from bench/release/run.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/release/binaries.sh "${1:-}" breakdown.sh
. bench/startup/callgrind-start.sh breakdown.sh

instr() { valgrind --tool=callgrind --callgrind-out-file="$TMP/cg" "$@" 2>&1 >/dev/null | awk '/refs:/ {gsub(",", "", $4); print $4}'; }
libs() { LD_TRACE_LOADED_OBJECTS=1 "$1" | grep -c '=>'; }
rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

printf '%-28s %14s %14s\n' "" "game" "empty SDL2"
printf '%-28s %14s %14s\n' "instructions to exit" "$(instr "$GAME" --frames 1 --data-dir "$TMP/data")" "$(instr "$EMPTY")"
printf '%-28s %14s %14s\n' "shared libraries at start" "$(libs "$GAME")" "$(libs "$EMPTY")"
printf '%-28s %14s %14s\n' "max RSS (kB)" "$(rss "$GAME" --frames 1 --data-dir "$TMP/data")" "$(rss "$EMPTY")"
if command -v heaptrack >/dev/null && command -v heaptrack_print >/dev/null; then
  peak() {
    heaptrack -o "$TMP/ht" "$@" >/dev/null 2>&1 || true
    heaptrack_print -f "$(ls "$TMP"/ht*)" 2>/dev/null | awk -F': ' '/peak heap memory consumption/ {print $2}'
    rm -f "$TMP"/ht*
  }
  printf '%-28s %14s %14s\n' "heap peak" "$(peak "$GAME" --frames 1 --data-dir "$TMP/data")" "$(peak "$EMPTY")"
fi
