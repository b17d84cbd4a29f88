#!/usr/bin/env bash
# The GPU path's busy frame against a plain SDL2 program, whole processes on one
# X server and one SDL renderer driver, taking turns run by run:
#   bench/gpu/run.sh [build-dir] [baseline-board-program]
#     RUNS=5 SIZES="540x960 1080x1920" DRIVER=opengl CPUS=9-12 FRAMES=600
# Each run draws FRAMES busy frames after a warm-up, every one finished by the
# driver (a one-pixel read-back) and presented, and prints its mean frame time.
# Mesa's software GL draws on threads of its own, so every program gets the same
# cores (CPUS), not one. A baseline board program (decant_board_gpu from another
# build) takes its turn beside them. Prints each run, then per size the range
# over the runs and the ratio of the medians to the plain program's.
# COUNT=1 counts instructions instead (valgrind's callgrind, the GL drawing on
# the main thread: LP_NUM_THREADS=0), which a loaded machine does not move:
# each program runs FRAMES frames and 10 frames after the same warm-up, all at
# once, and the difference per frame is compared.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${1:-build}"
BASE="${2:-}"
RUNS="${RUNS:-5}"
SIZES="${SIZES:-540x960 1080x1920}"
CPUS="${CPUS:-9-12}"
FRAMES="${FRAMES:-600}"
export SDL_RENDER_DRIVER="${DRIVER:-opengl}" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export DECANT_ASSET_DIR="${DECANT_ASSET_DIR:-$PWD/assets}"
PLAIN="$BUILD/bench/gpu/plain_tubes"
BOARD="$BUILD/bench/gpu/decant_board_gpu"
for p in "$PLAIN" "$BOARD" ${BASE:+"$BASE"}; do
  [ -x "$p" ] || { echo "run.sh: no $p (cmake --build $BUILD --target plain_tubes decant_board_gpu)" >&2; exit 1; }
done
if [ -z "${DECANT_GPU_INNER:-}" ]; then
  export DECANT_GPU_INNER=1
  exec xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$@"
fi
python3 - "$CPUS" "$RUNS" "$FRAMES" "$SIZES" "$PLAIN" "$BOARD" "$BASE" "${COUNT:-}" <<'PY'
import os, statistics, subprocess, sys
cpus, runs, frames, sizes, plain, board, base, count = sys.argv[1:]
progs = [("plain", plain), ("board", board)] + ([("baseline", base)] if base else [])
if count:
    env = dict(os.environ, LP_NUM_THREADS="0")
    for size in sizes.split():
        jobs = {}
        for name, prog in progs:
            for n in (10, int(frames)):
                cmd = ["taskset", "-c", cpus, "valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                       prog, "--size", size, "--frames", str(n), "--warmup", "150"]
                jobs[name, n] = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                                 text=True)
        per = {}
        for name, _ in progs:
            got = []
            for n in (10, int(frames)):
                err = jobs[name, n].communicate()[1]
                got.append(int([l for l in err.splitlines() if "Collected" in l][-1].split()[-1]))
            per[name] = (got[1] - got[0]) / (int(frames) - 10)
        for name, _ in progs:
            print(f"{size} {name}: {per[name] / 1e6:.2f} M instructions a frame, "
                  f"{per[name] / per['plain']:.2f}x the plain program")
    sys.exit(0)
for size in sizes.split():
    times = {name: [] for name, _ in progs}
    calls = {}
    for r in range(int(runs)):
        for name, prog in progs:
            out = subprocess.run(["taskset", "-c", cpus, prog, "--size", size, "--frames", frames],
                                 capture_output=True, text=True)
            line = [l for l in out.stdout.splitlines() if l.startswith("frame-us ")]
            if out.returncode != 0 or not line:
                sys.exit(f"run.sh: {prog} failed ({out.returncode}): {out.stderr.strip()}")
            f = line[0].split()
            times[name].append(float(f[1]))
            calls[name] = f[3]
            print(f"{size} run {r + 1} {name}: {f[1]} us a frame, {f[3]} draw calls, renderer {f[5]}", flush=True)
    m = {n: statistics.median(t) for n, t in times.items()}
    for name, t in times.items():
        print(f"{size} {name}: {min(t):.0f}-{max(t):.0f} us (median {m[name]:.0f}), "
              f"{m[name] / m['plain']:.2f}x the plain program, {calls[name]} draw calls a frame")
PY
