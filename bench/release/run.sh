#!/usr/bin/env bash
# Whole-process release figures, each as a ratio measured in one run against an
# empty SDL2 program that opens the same window and presents one frame:
#   - time from process start to the first presented frame
#   - peak memory (max RSS)
#   - CPU used while nothing moves (percent of one core)
# on two drivers: Xvfb with the software renderer, and SDL's dummy driver.
#   bench/release/run.sh [build-dir]        (default: build)
# Needs the game, the empty program and the launcher built: cmake --build build --target decant empty_sdl stamp_exec
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/release/binaries.sh "${1:-}" run.sh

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

# 1. Start-up to the first presented frame. Each run goes through stamp_exec,
# which hands the program the moment of its exec; both programs print the time
# from there to their first presented frame ("first-frame-us N"), so what comes
# after it (shutting down) is not counted. The two programs alternate run by
# run (50 runs each, after one warm-up run of each), so each run follows a run
# of the other program: a change in the machine's load, and what one program
# leaves in the caches, falls on both alike. The medians are compared. The
# whole run, exit included, is timed too.
read -r t_game t_empty w_game w_empty < <(python3 - "$STAMP" "$GAME" "$EMPTY" "$DATA" <<'PY'
import statistics, subprocess, sys, time
stamp, game, empty, data = sys.argv[1:]
cmds = {"game": [stamp, game, "--frames", "1", "--data-dir", data], "empty": [stamp, empty]}
first = {"game": [], "empty": []}
whole = {"game": [], "empty": []}
def run(name):
    t0 = time.monotonic()
    p = subprocess.run(cmds[name], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    t1 = time.monotonic()
    stamps = [l.split()[1] for l in p.stderr.splitlines() if l.startswith("first-frame-us ")]
    if p.returncode != 0 or not stamps:
        sys.exit(f"run.sh: {cmds[name][1]} did not present a frame (exit {p.returncode})")
    return int(stamps[0]) / 1000.0, (t1 - t0) * 1000.0
run("game")  # warm-up
run("empty")
for i in range(50):
    for name in ("game", "empty"):
        f, w = run(name)
        first[name].append(f)
        whole[name].append(w)
m = statistics.median
print(m(first["game"]), m(first["empty"]), m(whole["game"]), m(whole["empty"]))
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

python3 - "$t_game" "$t_empty" "$m_game" "$m_empty" "$idle" "$w_game" "$w_empty" <<'PY'
import sys
tg,te,mg,me,idle,wg,we=map(float,sys.argv[1:])
print(f"first frame : game {tg:7.1f} ms, empty SDL2 program {te:7.1f} ms, ratio {tg/te:5.2f} (goal <= 1.2)")
print(f"whole run   : game {wg:7.1f} ms, empty SDL2 program {we:7.1f} ms, ratio {wg/we:5.2f} (exit included)")
print(f"peak memory : game {mg/1024:7.1f} MB, empty SDL2 program {me/1024:7.1f} MB, ratio {mg/me:5.2f} (goal <= 1.2)")
print(f"idle CPU    : {idle:5.2f} % of one core over 10 s (goal < 1 %)")
PY
