#!/usr/bin/env bash
# Whole-process release figures, each as a ratio measured in one run against an
# empty SDL2 program that opens the same window and presents one frame:
#   - time from process start to the first presented frame
#   - peak memory (max RSS)
#   - CPU used while nothing moves (percent of one core)
# on two drivers: Xvfb with the software renderer, and SDL's dummy driver.
#   bench/release/run.sh [build-dir]        (default: build)
# Needs the game and empty_sdl built: cmake --build build --target decant empty_sdl
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/release/binaries.sh "${1:-}" run.sh
command -v hyperfine >/dev/null || { echo "run.sh: hyperfine is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

if [ -z "${DECANT_BENCH_INNER:-}" ]; then
  export DECANT_BENCH_INNER=1
  echo "== driver: Xvfb + software renderer =="
  SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$@"
  echo
  echo "== driver: dummy =="
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$0" "$@"
  exit 0
fi

DATA="$(mktemp -d)"
trap 'rm -rf "$DATA"' EXIT
# One run first, so the timed runs open an existing data folder as a returning player does.
"$GAME" --headless --frames 1 --data-dir "$DATA" >/dev/null 2>&1 || true

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# 1. Start-up to first presented frame. The two programs take turns in short
# batches (5 rounds of 5 runs each, the order swapped every round), so a change
# in the machine's load during the measurement falls on both alike; the medians
# of all 25 runs of each are compared.
for round in 1 2 3 4 5; do
  if [ $((round % 2)) -eq 1 ]; then order=(-n game "$GAME --frames 1 --data-dir $DATA" -n empty "$EMPTY")
  else order=(-n empty "$EMPTY" -n game "$GAME --frames 1 --data-dir $DATA"); fi
  # (quiet: hyperfine warns that a batch's first run is slower, which the warm-up run covers)
  hyperfine -N --warmup 1 --runs 5 --export-json "$DATA/startup-$round.json" "${order[@]}" >/dev/null 2>&1 ||
    { echo "run.sh: hyperfine failed: $GAME or $EMPTY does not run" >&2; exit 1; }
done
read -r t_game t_empty < <(python3 - "$DATA"/startup-*.json <<'PY'
import json, statistics, sys
times = {"game": [], "empty": []}
for f in sys.argv[1:]:
    for x in json.load(open(f))["results"]:
        times[x["command"]] += x["times"]
print(statistics.median(times["game"]) * 1000, statistics.median(times["empty"]) * 1000)
PY
)

# 2. Peak memory.
rss() { for _ in 1 2 3 4 5; do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; done | median; }
m_game=$(rss "$GAME" --frames 1 --data-dir "$DATA")
m_empty=$(rss "$EMPTY")

# 3. CPU while idle: the game sits on its first screen for 10 s with no input.
"$GAME" --data-dir "$DATA" >/dev/null 2>&1 &
pid=$!
sleep 2
ticks() { awk '{print $14+$15}' "/proc/$1/stat"; }
c0=$(ticks $pid); t0=$(date +%s.%N)
sleep 10
c1=$(ticks $pid); t1=$(date +%s.%N)
kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
hz=$(getconf CLK_TCK)
idle=$(python3 -c "print(round(100.0*($c1-$c0)/$hz/($t1-$t0),2))")

python3 - "$t_game" "$t_empty" "$m_game" "$m_empty" "$idle" <<'PY'
import sys
tg,te,mg,me,idle=map(float,sys.argv[1:])
print(f"first frame : game {tg:7.1f} ms, empty SDL2 program {te:7.1f} ms, ratio {tg/te:5.2f} (goal <= 1.2)")
print(f"peak memory : game {mg/1024:7.1f} MB, empty SDL2 program {me/1024:7.1f} MB, ratio {mg/me:5.2f} (goal <= 1.3)")
print(f"idle CPU    : {idle:5.2f} % of one core over 10 s (goal < 1 %)")
PY
