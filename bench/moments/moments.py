#!/usr/bin/env python3
# The worst frame of each moment a player goes through, whole process, in a real
# window on Xvfb: the game runs with DECANT_FRAME_STATS=1, xdotool taps through
# the moments, and each frame-stats line is put down to the moment whose tap it
# followed. Two builds alternate run by run, so both see the same machine.
#   moments.py --game NAME=COMMAND [--game NAME=COMMAND] [--runs N] [--sizes 540x960,1080x1920]
#              [--paths software,gpu] [--cpu N]
# COMMAND is the game and any options of its own ("build/app/decant --assets DIR").
# Each cell is the worst frame of that moment in each run, in ms; a frame over
# 16.7 ms is a dropped frame at 60 Hz. The taps are placed for the layout of
# the builds compared: both must share it.
import argparse, os, re, shlex, shutil, subprocess, sys, tempfile, threading, time

HERE = os.path.dirname(os.path.abspath(__file__))
STATS = re.compile(r'frames (\d+), drawn (\d+), with pending work (\d+), worst ([0-9.]+) ms in "([^"]*)"')

# Taps at points of the 540 x 960 reference screen (the UI scales with the window),
# each followed by its wait in seconds; the last wait is how long the moment is
# watched. The store has every level finished.
MENU = [
    ("list open", [(270, 660, 2.5)]),
    ("list close", [(55, 60, 2.0)]),
    ("list reopen", [(270, 660, 2.5)]),
    ("level start from the list", [(210, 480, 3.5)]),
]
# Level 1 (started with --level 1): the hint, its three pours and the win card,
# "Next level", then in level 2 the pause panel, its hint and a pour, and with no
# hint left the offer of more.
LEVEL = [
    ("hint", [(350, 78, 2.0)]),
    ("pours", [(168, 420, 0.4), (372, 420, 2.5), (270, 420, 0.4), (168, 420, 2.5)]),
    ("win card", [(270, 420, 0.4), (372, 420, 5.0)]),
    ("next level", [(270, 658, 3.5)]),
    ("pause open", [(42, 78, 2.0)]),
    ("pause close", [(270, 385, 2.0)]),
    ("hint, a pour", [(350, 78, 2.0), (177, 350, 0.4), (230, 650, 2.5)]),
    ("offer open", [(350, 78, 2.0)]),
    ("offer close", [(370, 566, 2.0)]),
]


def env_for(path, display):
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", DECANT_FRAME_STATS="1")
    env.pop("SDL_RENDER_DRIVER", None)
    if path == "gpu":
        env["SDL_RENDER_DRIVER"] = "opengl"
        env["LP_NUM_THREADS"] = "1"
    else:
        env["SDL_FRAMEBUFFER_ACCELERATION"] = "0"
    return env


class Game:
    def __init__(self, cmd, env, cpu):
        if cpu is not None:
            cmd = ["taskset", "-c", str(cpu)] + cmd
        self.proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.lines = []  # (time, worst ms, scene)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            m = STATS.search(line)
            if m:
                self.lines.append((time.monotonic(), float(m.group(4)), m.group(5)))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.reader.join(timeout=5)


def xdo(display, *args):
    subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def tapped_run(binary, path, size, display, cpu, moments, extra):
    w, h = size
    scale = w / 540.0
    data = tempfile.mkdtemp(prefix="decant-moments-")
    try:
        subprocess.run([sys.executable, os.path.join(HERE, "finished-store.py"), data], check=True)
        game = Game(shlex.split(binary) + ["--window", f"{w}x{h}", "--data-dir", data] + extra, env_for(path, display),
                    cpu)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(game.proc.pid)],
                               env=dict(os.environ, DISPLAY=display), capture_output=True, text=True)
        window = found.stdout.split()[0]
        time.sleep(3.0)  # start-up, ads loading, the scene settling
        marks = []
        for name, taps in moments:
            marks.append((name, time.monotonic()))
            for x, y, wait in taps:
                xdo(display, "mousemove", "--window", window, str(round(x * scale)), str(round(y * scale)), "click", "1")
                time.sleep(wait)
            if os.environ.get("MOMENTS_SHOTS"):  # a picture after each moment, to check the taps land
                subprocess.run(["import", "-window", window, os.path.join(os.environ["MOMENTS_SHOTS"],
                                name.replace(" ", "-") + ".png")], env=dict(os.environ, DISPLAY=display))
        marks.append(("end", time.monotonic()))
        game.stop()
        return worst_per_moment(game.lines, marks)
    finally:
        shutil.rmtree(data, ignore_errors=True)


def worst_per_moment(lines, marks):
    out = {}
    for (name, start), (_, end) in zip(marks, marks[1:]):
        ms = [worst for t, worst, _ in lines if start < t <= end]
        out[name] = max(ms) if ms else None
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", action="append", required=True, help="NAME=COMMAND")
    ap.add_argument("--runs", type=int, default=2)
    ap.add_argument("--sizes", default="540x960,1080x1920")
    ap.add_argument("--paths", default="software,gpu")
    ap.add_argument("--cpu", type=int, default=None)
    a = ap.parse_args()
    games = [g.split("=", 1) for g in a.game]
    sizes = [tuple(int(v) for v in s.split("x")) for s in a.sizes.split(",")]
    paths = a.paths.split(",")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1100x1940x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = ":" + xvfb.stdout.readline().strip()
    results = {}  # (path, size, game, moment) -> [ms]
    try:
        for path in paths:
            for size in sizes:
                for run in range(a.runs):
                    for name, binary in games:
                        for r in (tapped_run(binary, path, size, display, a.cpu, MENU, []),
                                  tapped_run(binary, path, size, display, a.cpu, LEVEL, ["--level", "1"])):
                            for moment, ms in r.items():
                                results.setdefault((path, size, moment), {}).setdefault(name, []).append(ms)
    finally:
        xvfb.terminate()
    names = [n for n, _ in games]
    print("| path | window | moment | " + " | ".join(f"{n} worst frame (ms)" for n in names) + " |")
    print("|---|---|---|" + "---|" * len(names))
    for (path, size, moment), by in results.items():
        cells = []
        for n in names:
            got = by.get(n, [])
            if any(v is None for v in got) or not got:
                cells.append("missed" + (" " + ", ".join(f"{v:.1f}" for v in got if v is not None) if got else ""))
            else:
                cells.append(", ".join(f"{v:.1f}" for v in got))
        print(f"| {path} | {size[0]}x{size[1]} | {moment} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
