#!/usr/bin/env python3
# The worst frame of each moment a player goes through, whole process, in a real
# window on Xvfb: the game runs with DECANT_FRAME_STATS=1, xdotool taps through
# the moments, and each frame-stats line is put down to the moment whose tap it
# followed. Two builds alternate run by run, so both see the same machine.
#   moments.py --game NAME=COMMAND [--game NAME=COMMAND] [--taps-from NAME] [--runs N]
#              [--sizes 540x960,1080x1920] [--paths software,gpu] [--cpu N] [--shots DIR]
# COMMAND is the game and any options of its own ("build/app/decant --assets DIR").
# Each cell is the worst frame of that moment in each run, in ms; a frame over
# 16.7 ms is a dropped frame at 60 Hz.
#
# Where to tap comes from the game itself: before the timed runs, one run per
# window size of the --taps-from game (default: the last --game) goes through
# the moments asking the game where its controls and tubes are
# (DECANT_STATE_REPORT, answered on SIGUSR1) and checks that each moment happened
# (--shots DIR keeps a picture of each). The timed runs of every game then tap
# those same points without asking, so a build that cannot answer (an older one
# with the same layout) is timed the same way.
import argparse, json, os, re, shlex, shutil, signal, subprocess, sys, tempfile, threading, time

HERE = os.path.dirname(os.path.abspath(__file__))
STATS = re.compile(r'frames (\d+), drawn (\d+), with pending work (\d+), worst ([0-9.]+) ms in "([^"]*)"')


def control(name):
    return ("control", name)


def tube(index):
    return ("tube", index)


# Each moment: its taps, each followed by its wait in seconds (the last wait is how
# long the moment is watched), and what the game shows after it. The store has
# every level finished.
MENU = [
    ("list open", [(control("PlayButton"), 2.5)], lambda s: has(s, "LevelsBackButton")),
    ("list close", [(control("LevelsBackButton"), 2.0)], lambda s: not has(s, "LevelsBackButton")),
    ("list reopen", [(control("PlayButton"), 2.5)], lambda s: has(s, "LevelsBackButton")),
    ("level start from the list", [(("cell", None), 3.5)], lambda s: s["scene"] == "03game" and "board" in s),
]
# Level 1 (started with --level 1): the hint, two pours, the last pour and the
# win card, "Next level"; then in level 2 the pause panel, its hint and the pour
# it shows, and with no hint left the offer of more.
LEVEL = [
    ("hint", [(control("HintButton"), 2.0)], lambda s: "hint" in s["board"]),
    ("pours", [(tube(0), 0.4), (tube(2), 2.5), (tube(1), 0.4), (tube(0), 2.5)], lambda s: s["board"]["moves"] == 2),
    ("win card", [(tube(1), 0.4), (tube(2), 5.0)], lambda s: has(s, "WinNextButton")),
    ("next level", [(control("WinNextButton"), 3.5)], lambda s: s["board"]["level"] == 2),
    ("pause open", [(control("LevelsButton"), 2.0)], lambda s: has(s, "PauseContinueButton")),
    ("pause close", [(control("PauseContinueButton"), 2.0)], lambda s: not has(s, "PauseContinueButton")),
    ("hint, a pour", [(control("HintButton"), 2.0), (("hint", 0), 0.4), (("hint", 1), 2.5)],
     lambda s: s["board"]["moves"] == 1),
    ("offer open", [(control("HintButton"), 2.0)], lambda s: has(s, "RewardOfferDeclineButton")),
    ("offer close", [(control("RewardOfferDeclineButton"), 2.0)], lambda s: not has(s, "RewardOfferDeclineButton")),
]
RUNS = [("menu", MENU, []), ("level", LEVEL, ["--level", "1"])]


def has(state, name):
    return any(c["name"] == name for c in state["controls"])


def env_for(path, display):
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", DECANT_FRAME_STATS="1")
    env.pop("SDL_RENDER_DRIVER", None)
    env.pop("DECANT_STATE_REPORT", None)
    if path == "gpu":
        env["SDL_RENDER_DRIVER"] = "opengl"
        env["LP_NUM_THREADS"] = "1"
    else:
        env["SDL_FRAMEBUFFER_ACCELERATION"] = "0"
    return env


class Game:
    def __init__(self, cmd, env, cpu, display):
        if cpu is not None:
            cmd = ["taskset", "-c", str(cpu)] + cmd
        self.display = display
        self.proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.lines = []  # (time, worst ms, scene)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.proc.pid)],
                               env=dict(os.environ, DISPLAY=display), capture_output=True, text=True)
        self.window = found.stdout.split()[0]

    def _read(self):
        for line in self.proc.stdout:
            m = STATS.search(line)
            if m:
                self.lines.append((time.monotonic(), float(m.group(4)), m.group(5)))

    def tap(self, x, y):
        xdo(self.display, "mousemove", "--window", self.window, str(round(x)), str(round(y)), "click", "1")

    def shot(self, path):
        subprocess.run(["import", "-window", self.window, path], env=dict(os.environ, DISPLAY=self.display))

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


def fresh_store():
    data = tempfile.mkdtemp(prefix="decant-moments-")
    subprocess.run([sys.executable, os.path.join(HERE, "finished-store.py"), data], check=True)
    return data


class Reporter:
    """Asks a running game where things are (the game must have DECANT_STATE_REPORT set)."""

    def __init__(self, game, path):
        self.game, self.path = game, path

    def state(self):
        if os.path.exists(self.path):
            os.remove(self.path)
        self.game.proc.send_signal(signal.SIGUSR1)
        deadline = time.monotonic() + 5.0
        while time.monotonic() < deadline:
            if os.path.exists(self.path):
                with open(self.path) as f:
                    return json.load(f)
            time.sleep(0.02)
        raise RuntimeError("the game did not report its state")


def resolve(target, state, seen_hint):
    kind, arg = target
    if kind == "control":
        for c in state["controls"]:
            if c["name"] == arg:
                return c["x"] + c["w"] / 2, c["y"] + c["h"] / 2
        raise RuntimeError(f'no control "{arg}" on the screen ({", ".join(c["name"] for c in state["controls"])})')
    if kind == "cell":  # the level cell nearest the middle of the screen
        cells = [c for c in state["controls"] if c["name"] == "LevelCell"]
        if not cells:
            raise RuntimeError("no level cell on the screen")
        mx = max(c["x"] + c["w"] for c in state["controls"]) / 2
        my = max(c["y"] + c["h"] for c in state["controls"]) / 2
        c = min(cells, key=lambda c: (c["x"] + c["w"] / 2 - mx) ** 2 + (c["y"] + c["h"] / 2 - my) ** 2)
        return c["x"] + c["w"] / 2, c["y"] + c["h"] / 2
    index = arg
    if kind == "hint":
        if "board" in state and "hint" in state["board"]:
            seen_hint[:] = state["board"]["hint"]
        if not seen_hint:
            raise RuntimeError("no hint on the board")
        index = seen_hint[arg]
    point = state["board"]["tubes"][index]
    if point is None:
        raise RuntimeError(f"tube {index} cannot be tapped now")
    return tuple(point)


def probe(binary, path, size, display, shots):
    """One run asking the game where to tap: the points of each moment, checked to happen."""
    w, h = size
    data = fresh_store()
    taps = {}
    try:
        for run_name, moments, extra in RUNS:
            report = os.path.join(data, "state.json")
            env = dict(env_for(path, display), DECANT_STATE_REPORT=report)
            game = Game(shlex.split(binary) + ["--window", f"{w}x{h}", "--data-dir", data] + extra, env, None,
                        display)
            try:
                reporter = Reporter(game, report)
                time.sleep(3.0)
                for name, steps, happened in moments:
                    points, seen_hint = [], []
                    for target, wait in steps:
                        x, y = resolve(target, reporter.state(), seen_hint)
                        points.append((x, y, wait))
                        game.tap(x, y)
                        time.sleep(wait)
                    state = reporter.state()
                    if shots:
                        game.shot(os.path.join(shots, f"{w}x{h}-{path}-" + re.sub(r"\W+", "-", name) + ".png"))
                    if not happened(state):
                        raise RuntimeError(f'{w}x{h}: "{name}" did not happen: {json.dumps(state)[:400]}')
                    taps[name] = points
            finally:
                game.stop()
            shutil.rmtree(data, ignore_errors=True)
            data = fresh_store()
    finally:
        shutil.rmtree(data, ignore_errors=True)
    return taps


def tapped_run(binary, path, size, display, cpu, moments, extra, taps):
    w, h = size
    data = fresh_store()
    try:
        game = Game(shlex.split(binary) + ["--window", f"{w}x{h}", "--data-dir", data] + extra,
                    env_for(path, display), cpu, display)
        time.sleep(3.0)  # start-up, ads loading, the scene settling
        marks = []
        for name, _, _ in moments:
            marks.append((name, time.monotonic()))
            for x, y, wait in taps[name]:
                game.tap(x, y)
                time.sleep(wait)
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
    ap.add_argument("--taps-from", default=None, help="the game that reports where to tap (default: the last)")
    ap.add_argument("--runs", type=int, default=2)
    ap.add_argument("--sizes", default="540x960,1080x1920")
    ap.add_argument("--paths", default="software,gpu")
    ap.add_argument("--cpu", type=int, default=None)
    ap.add_argument("--shots", default=None, help="a folder for a picture after each moment of the probe runs")
    a = ap.parse_args()
    games = [g.split("=", 1) for g in a.game]
    reporting = dict(games)[a.taps_from] if a.taps_from else games[-1][1]
    sizes = [tuple(int(v) for v in s.split("x")) for s in a.sizes.split(",")]
    paths = a.paths.split(",")
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1100x1940x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = ":" + xvfb.stdout.readline().strip()
    results = {}  # (path, size, moment) -> {game: [ms]}
    try:
        for path in paths:
            for size in sizes:
                taps = probe(reporting, path, size, display, a.shots)
                for run in range(a.runs):
                    for name, binary in games:
                        for _, moments, extra in RUNS:
                            r = tapped_run(binary, path, size, display, a.cpu, moments, extra, taps)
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
