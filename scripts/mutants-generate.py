#!/usr/bin/env python3
"""Generated faults for scripts/mutants.sh --generate (run through that script).

Finds every place in the given C++ files where a small fault can be planted
(a comparison or boolean operator flipped, an integer off by one, + and -
swapped, a call or statement dropped, a return giving the other branch's
value), samples N of them with a seed, and plants each in turn in a copy of the
working tree. Each fault is built and run against the tests that cover its file
(the test programs that link or include it, found from the build); a fault they
miss is run against the whole suite before it counts as survived.
"""

import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CPP_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")
# Folders whose files are tests or measurements, not code the tests guard.
NOT_GUARDED = ("tests/", "bench/", "fuzz/", "test/")


# ---- reading C++ --------------------------------------------------------------------------


def mask(text):
    """The text with comments, string and character literals and preprocessor lines
    blanked to spaces (newlines kept), so offsets match the original."""
    out = list(text)
    n = len(text)
    i = 0
    line_start = True

    def blank(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if line_start and c == "#":
            j = i
            while j < n:
                e = text.find("\n", j)
                if e < 0:
                    e = n
                if e > 0 and text[e - 1] == "\\":
                    j = e + 1
                    continue
                break
            blank(i, e)
            i = e
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            e = text.find("\n", i)
            e = n if e < 0 else e
            blank(i, e)
            i = e
        elif text.startswith("/*", i):
            e = text.find("*/", i + 2)
            e = n if e < 0 else e + 2
            blank(i, e)
            i = e
        elif c == '"' and i > 0 and text[i - 1] == "R" and re.match(r'R"([^(\s]*)\(', text[i - 1:]):
            delim = re.match(r'R"([^(\s]*)\(', text[i - 1:]).group(1)
            e = text.find(")" + delim + '"', i)
            e = n if e < 0 else e + len(delim) + 2
            blank(i, e)
            i = e
        elif c == '"' or (c == "'" and not _digit_separator(text, i)):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            blank(i, min(j + 1, n))
            i = j + 1
        else:
            i += 1
    return "".join(out)


def _digit_separator(text, i):
    """Whether the ' at i separates digits (1'000) rather than opening a character."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "_."):
        j -= 1
    return j < i and text[j].isdigit()


# ---- the faults ---------------------------------------------------------------------------


class Mutant:
    def __init__(self, file, line, start, end, new, kind, original, before):
        self.file, self.line, self.start, self.end, self.new, self.kind = file, line, start, end, new, kind
        self.original = original  # the whole line, unchanged
        self.before = before  # the code line above it, trimmed: tells equal lines apart
        self.old = original[start:end]

    @property
    def mutated(self):
        return self.original[: self.start] + self.new + self.original[self.end:]

    def change(self):
        """The change with a little of the text around it, so one can tell which of a
        line's operators or numbers it is."""
        old, new = self.old.strip(), self.new.strip()
        if new == "{}":
            return f"`{old}` dropped"
        left = re.search(r"(\S+\s+)?\S*$", self.original[: self.start]).group(0).lstrip()
        right = re.match(r"\S*(\s+\S+)?", self.original[self.end:]).group(0).rstrip()
        return f"`{left}{self.old}{right}` -> `{left}{self.new}{right}`"

    def where(self):
        return f"{self.file}:{self.line}"

    def key(self):
        return (self.file, self.original.strip(), self.mutated.strip())

    def record(self):
        return {"file": self.file, "line": self.line, "original": self.original, "mutated": self.mutated,
                "change": self.change(), "before": self.before}


def line_above(lines, index):
    """The nearest non-blank line above `index`, trimmed."""
    for k in range(index - 1, -1, -1):
        if lines[k].strip():
            return lines[k].strip()
    return ""


class Replayed(Mutant):
    """A fault of an earlier run, found again by its line's text."""

    def __init__(self, rec, line, original, before):
        self.file, self.line, self.original, self.before = rec["file"], line, original, before
        indent = original[: len(original) - len(original.lstrip())]
        self._mutated = indent + rec["mutated"].strip()
        self._change = rec["change"]
        self.start = 0

    @property
    def mutated(self):
        return self._mutated

    def change(self):
        return self._change


def replay(path):
    """The survivors an earlier run kept in `path`, each on the line that now reads as
    its line did (the nearest, when several do); those whose line is gone are left out."""
    if not path.exists():
        sys.exit(f"mutants: no survivors kept from an earlier run ({path})")
    found, gone = [], []
    for rec in json.loads(path.read_text()):
        f = ROOT / rec["file"]
        lines = f.read_text().split("\n") if f.is_file() else []
        same = [i for i, t in enumerate(lines) if t.strip() == rec["original"].strip()
                and line_above(lines, i) == rec["before"]]
        if not same:
            gone.append(rec)
            continue
        i = min(same, key=lambda i: abs(i + 1 - rec["line"]))
        found.append(Replayed(rec, i + 1, lines[i], rec["before"]))
    for rec in gone:
        print(f"mutants: {rec['file']}:{rec['line']}: the line of {rec['change']} is gone")
    return found


COMPARE = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
OPERATOR = re.compile(r"(?<=\s)(<=|>=|==|!=|<|>|&&|\|\||\+=|-=|\+|-)(?=\s)")
SWAP = dict(COMPARE, **{"&&": "||", "||": "&&", "+": "-", "-": "+", "+=": "-=", "-=": "+="})
INCREMENT = re.compile(r"(?<![+\-])(\+\+|--)(?![+\-])")
NOT = re.compile(r"(?<![\w)\]])!(?=[\w(])")
BOOL = re.compile(r"\b(true|false)\b")
INTEGER = re.compile(r"(?<![\w.'])([0-9]+)([uUlL]*)(?![\w.'])")
KEYWORDS = {"return", "if", "for", "while", "switch", "case", "delete", "throw", "co_return", "co_yield",
            "co_await", "goto", "using", "typedef", "static_assert", "sizeof", "new", "else", "do",
            "namespace", "template", "static_cast", "reinterpret_cast", "const_cast", "dynamic_cast",
            "decltype", "alignof", "noexcept", "assert"}
CALL = re.compile(r"^(::)?[A-Za-z_]\w*((::|\.|->)[A-Za-z_~]\w*|\[[^\]]*\]|\(\))*\s*\(.*\)\s*;$")
ASSIGN = re.compile(r"^[\w.\->\[\]*:()]+\s*(=|\+=|-=|\*=|/=|%=|\|=|&=|\^=|<<=|>>=)\s*[^=].*;$")
STEP = re.compile(r"^(\+\+|--)?[\w.\->\[\]]+(\+\+|--)?;$")
# The head of a lambda's body: captures, parameters, specifiers, up to its brace.
LAMBDA = re.compile(r"\[[^\[\]{};]*\]\s*(\((?:[^()]|\([^()]*\))*\))?\s*(mutable\s*|noexcept\s*|->\s*[\w:<>*&, ]+)*$")
RETURN = re.compile(r"\breturn\b[^;]*;")


def _next_to_text(line, start, end):
    """Whether a string literal stands on either side of the operator at start..end."""
    before, after = line[:start].rstrip(), line[end:].lstrip()
    return before.endswith('"') or after.startswith(('"', 'R"', 'u8"'))


def balanced(s, opening="(", closing=")"):
    depth = 0
    for c in s:
        depth += c == opening
        depth -= c == closing
        if depth < 0:
            return False
    return depth == 0


def statement_start(masked_lines, index):
    """Whether line `index` starts a statement: the code line before it ends one."""
    k = index - 1
    while k >= 0 and not masked_lines[k].strip():
        k -= 1
    if k < 0:
        return False
    prev = masked_lines[k].rstrip()
    return prev.endswith((";", "{", "}", ":", ")")) or prev.endswith("else") and not prev.endswith("::")


def ternary_swap(expr):
    """For `c ? a : b` at the top level, the spans of a and b."""
    depth = 0
    q = colon = None
    i = 0
    while i < len(expr):
        c = expr[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and c == "?":
            if q is not None:
                return None
            q = i
        elif depth == 0 and c == ":" and q is not None:
            if expr[i:i + 2] == "::" or expr[i - 1] == ":":
                i += 2
                continue
            if colon is not None:
                return None
            colon = i
        i += 1
    if q is None or colon is None:
        return None
    return (q + 1, colon), (colon + 1, len(expr))


def faults_in(rel, text):
    lines = text.split("\n")
    masked = mask(text).split("\n")
    found = []

    def add(index, start, end, new, kind):
        found.append(Mutant(rel, index + 1, start, end, new, kind, lines[index], line_above(lines, index)))

    for index, m in enumerate(masked):
        if not m.strip() or "assert" in m or "static_assert" in m:
            continue
        for o in OPERATOR.finditer(m):
            op = o.group(1)
            if op in ("+", "+=") and _next_to_text(lines[index], o.start(1), o.end(1)):
                continue
            kind = "comparison" if op in COMPARE else "boolean" if op in ("&&", "||") else "arithmetic"
            add(index, o.start(1), o.end(1), SWAP[op], kind)
        for o in INCREMENT.finditer(m):
            add(index, o.start(1), o.end(1), "--" if o.group(1) == "++" else "++", "arithmetic")
        for o in NOT.finditer(m):
            add(index, o.start(), o.end(), "", "boolean")
        for o in BOOL.finditer(m):
            add(index, o.start(1), o.end(1), "false" if o.group(1) == "true" else "true", "boolean")
        for o in INTEGER.finditer(m):
            digits = o.group(1)
            if len(digits) > 1 and digits.startswith("0"):
                continue
            value = int(digits)
            add(index, o.start(1), o.end(1), str(value + 1), "constant")
            if value > 0:
                add(index, o.start(1), o.end(1), str(value - 1), "constant")
        stripped = m.strip()
        if stripped.endswith(("= default;", "= delete;")):
            continue
        first = re.match(r"[A-Za-z_]\w*", stripped)
        if ("{" not in stripped and "}" not in stripped and balanced(stripped)
                and not (first and first.group(0) in KEYWORDS) and statement_start(masked, index)
                and (CALL.match(stripped) or ASSIGN.match(stripped) or STEP.match(stripped)
                     or stripped in ("break;", "continue;"))):
            start = len(m) - len(m.lstrip())
            add(index, start, m.rstrip().rindex(";") + 1, "{}", "statement")

    # A return that gives what the other branch of its function returns: each
    # single-line return is paired with the next return at its own depth or
    # shallower, so long as the code between never leaves that return's block.
    masked_text = "\n".join(masked)
    starts = [0]
    for m in masked:
        starts.append(starts[-1] + len(m) + 1)
    # Brace depth at each offset, and the lambda (by its brace's offset) each offset is in.
    depth_at, scope_at = [], []
    stack = []
    for i, c in enumerate(masked_text):
        depth_at.append(len(stack))
        scope_at.append(next((b for b, lam in reversed(stack) if lam), None))
        if c == "{":
            stack.append((i, bool(LAMBDA.search(masked_text[max(0, i - 300):i]))))
        elif c == "}" and stack:
            stack.pop()
    returns = []
    for index, m in enumerate(masked):
        for r in RETURN.finditer(m):
            # The span of the returned expression, trimmed in the original text.
            s, e = r.end(0) - len(r.group(0)) + len("return"), r.end(0) - 1
            text = lines[index]
            while s < e and text[s].isspace():
                s += 1
            while e > s and text[e - 1].isspace():
                e -= 1
            if s == e or not balanced(m[s:e]):
                continue
            pos = starts[index] + r.start()
            returns.append((index, s, e, pos, depth_at[pos], scope_at[pos]))
            spans = ternary_swap(m[s:e])
            if spans:
                (a0, a1), (b0, b1) = spans
                expr = text[s:e]
                a, b = expr[a0:a1].strip(), expr[b0:b1].strip()
                add(index, s, e, f"{expr[:a0 - 1].rstrip()} ? {b} : {a}", "return")
    for k, (i1, s1, e1, p1, d1, l1) in enumerate(returns):
        low = d1
        for i2, s2, e2, p2, d2, l2 in returns[k + 1:]:
            low = min(low, min(depth_at[p1:p2 + 1]))
            if low < d2:
                break
            if d2 <= d1 and l1 == l2:
                x1, x2 = lines[i1][s1:e1], lines[i2][s2:e2]
                if x1.strip() != x2.strip():
                    add(i1, s1, e1, x2.strip(), "return")
                    add(i2, s2, e2, x1.strip(), "return")
                break

    unique = {}
    for f in found:
        unique.setdefault((f.line, f.mutated), f)
    return sorted(unique.values(), key=lambda f: (f.line, f.start, f.new))


# ---- marked equivalents -------------------------------------------------------------------


def read_equivalents(path):
    """Records of file / above / line / mutant / reason, one block each, blank line
    between; "above" (the code line above, which tells equal lines apart) may be left out."""
    records, rec = [], {}
    if not path.exists():
        return records

    def flush():
        if rec:
            for key in ("file", "line", "mutant", "reason"):
                if not rec.get(key):
                    sys.exit(f"mutants: a record of {path} has no {key}: {rec}")
            records.append(dict(rec))
            rec.clear()

    for raw in path.read_text().split("\n"):
        if raw.startswith("#"):
            continue
        if not raw.strip():
            flush()
            continue
        key, _, value = raw.partition(":")
        if key not in ("file", "above", "line", "mutant", "reason"):
            sys.exit(f"mutants: unknown line in {path}: {raw}")
        rec[key] = value.strip()
    flush()
    return records


# ---- the build ----------------------------------------------------------------------------


class Build:
    def __init__(self, src, build, logs, jobs):
        self.src, self.dir, self.logs, self.jobs = src, build, logs, jobs

    def run(self, args, log, timeout=None):
        with open(log, "w") as out:
            proc = subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
            try:
                return proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
                return None
            except BaseException:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
                raise

    def configure(self):
        query = self.dir / ".cmake/api/v1/query/codemodel-v2"
        query.parent.mkdir(parents=True, exist_ok=True)
        query.touch()
        rc = self.run(["cmake", "-S", str(self.src), "-B", str(self.dir), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                       "-DDECANT_BENCH=OFF"], self.logs / "configure.log")
        if rc != 0:
            sys.exit(f"mutants: configuring failed, see {self.logs / 'configure.log'}")

    def make(self, targets, log):
        args = ["cmake", "--build", str(self.dir), "-j", str(self.jobs)]
        if targets:
            args += ["--target", *sorted(targets)]
        return self.run(args, log) == 0

    def tests(self, numbers, log, limit):
        """Runs the given CTest test numbers: "passed", "failed", or "hung" when the run
        outlasts `limit` seconds (every test gets that long too)."""
        spec = self.logs / "tests.txt"
        spec.write_text("0,0,0," + ",".join(str(n) for n in sorted(numbers)) + "\n")
        args = ["ctest", "--test-dir", str(self.dir), "-I", str(spec), "-j", str(self.jobs),
                "--timeout", str(limit), "--stop-on-failure", "--no-tests=error"]
        rc = self.run(args, log, timeout=limit)
        return "hung" if rc is None else "passed" if rc == 0 else "failed"

    def codemodel(self):
        reply = self.dir / ".cmake/api/v1/reply"
        index = json.loads(max(reply.glob("index-*.json")).read_text())
        model = next(r for r in index["objects"] if r["kind"] == "codemodel")
        config = json.loads((reply / model["jsonFile"]).read_text())["configurations"][0]
        targets = {}
        for t in config["targets"]:
            targets[t["id"]] = json.loads((reply / t["jsonFile"]).read_text())
        return targets

    def ctest_list(self):
        out = subprocess.run(["ctest", "--test-dir", str(self.dir), "--show-only=json-v1"], capture_output=True,
                             text=True, check=True).stdout
        return json.loads(out)["tests"]


class Coverage:
    """Which CTest tests run code of a source file: the tests of every program that
    links a target compiling or including it. Those programs whose own objects
    include the file (or, for a .cpp, its header) come first."""

    def __init__(self, build):
        self.build = build
        targets = build.codemodel()
        self.name = {i: t["name"] for i, t in targets.items()}
        deps = {i: [d["id"] for d in t.get("dependencies", [])] for i, t in targets.items()}
        self.closure = {}
        for i in targets:
            seen, todo = set(), [i]
            while todo:
                x = todo.pop()
                if x not in seen:
                    seen.add(x)
                    todo.extend(deps.get(x, []))
            self.closure[i] = seen
        artifact = {}
        for i, t in targets.items():
            for a in t.get("artifacts", []):
                p = Path(a["path"])
                artifact[str((build.dir / p) if not p.is_absolute() else p)] = i
        self.tests = build.ctest_list()
        self.test_target = {}
        for n, test in enumerate(self.tests, 1):
            command = test.get("command") or []
            if command and command[0] in artifact:
                self.test_target[n] = artifact[command[0]]
        # Which files each target's objects read, from the compiler's depfiles.
        self.includes = defaultdict(set)  # file (relative to src) -> target ids
        self.sources = defaultdict(set)
        dir_target = {}
        for i, t in targets.items():
            dir_target[t["name"] + ".dir"] = i
            for s in t.get("sources", []):
                self.sources[s["path"]].add(i)
        src = str(build.src) + "/"
        for d in build.dir.rglob("*.o.d"):
            owner = next((dir_target[p] for p in d.parts if p in dir_target), None)
            if owner is None:
                continue
            for word in d.read_text(errors="replace").replace("\\\n", " ").split():
                if word.startswith(src):
                    self.includes[word[len(src):]].add(owner)

    def partners(self, rel):
        """The file itself and, for a .cpp, the headers of the same name beside it or a
        folder up (engine/core/src/Scene.cpp goes with engine/core/Scene.h)."""
        p = Path(rel)
        names = [rel]
        if p.suffix in (".cpp", ".cc"):
            for folder in (p.parent, p.parent.parent):
                for suffix in (".h", ".hpp"):
                    names.append(str(folder / (p.stem + suffix)))
        return names

    def for_file(self, rel):
        owners = self.sources.get(rel, set()) | self.includes.get(rel, set())
        covering = {n for n, t in self.test_target.items() if self.closure[t] & owners}
        near_targets = set()
        for name in self.partners(rel):
            near_targets |= self.includes.get(name, set())
        near = {n for n in covering if self.test_target[n] in near_targets}
        first = near or covering
        return first, {self.name[self.test_target[n]] for n in first}


# ---- the run ------------------------------------------------------------------------------


def copy_tree(src, planted_list):
    """The working tree as it is, committed or not, file times kept so the build stays
    incremental; files an earlier run planted faults in are touched, so no object
    still carries one."""
    if src.exists():
        shutil.rmtree(src)
    src.mkdir(parents=True)
    files = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                           capture_output=True, check=True).stdout.split(b"\0")
    for f in files:
        if not f:
            continue
        a = ROOT / f.decode()
        if not a.is_file() and not a.is_symlink():
            continue
        b = src / f.decode()
        b.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(a, b, follow_symlinks=False)
    if planted_list.exists():
        for f in planted_list.read_text().split("\n"):
            if f and (src / f).exists():
                (src / f).touch()


def changed_files(base):
    diff = subprocess.run(["git", "-C", str(ROOT), "diff", "--name-only", "--diff-filter=d", base],
                          capture_output=True, text=True)
    if diff.returncode != 0:
        sys.exit(f"mutants: git diff {base} failed: {diff.stderr.strip()}")
    new = subprocess.run(["git", "-C", str(ROOT), "ls-files", "--others", "--exclude-standard"],
                         capture_output=True, text=True, check=True).stdout
    names = set(diff.stdout.split()) | set(new.split())
    return sorted(n for n in names if n.endswith(CPP_SUFFIXES) and not n.startswith(NOT_GUARDED))


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    parser = argparse.ArgumentParser(prog="scripts/mutants.sh --generate", description=__doc__.split("\n")[0])
    parser.add_argument("files", nargs="*", help="C++ files (relative to the repository) or folders")
    parser.add_argument("--changed", nargs="?", const="HEAD", metavar="BASE",
                        help="the C++ files changed since BASE (default HEAD: what is not committed yet)")
    parser.add_argument("-n", "--count", type=int, default=40, help="how many faults to plant (default 40)")
    parser.add_argument("--seed", type=int, default=1, help="the sample's seed (default 1)")
    parser.add_argument("--survivors", action="store_true",
                        help="plant again the faults that survived the last run (after adding tests)")
    parser.add_argument("--dry-run", action="store_true", help="print the sampled faults, plant none")
    args = parser.parse_args()

    work = Path(os.environ.get("MUTANTS_DIR", Path(os.environ.get("TMPDIR", "/tmp")) / "decant-mutants")) / "generated"
    kept = work / "survivors.json"
    names = []
    for f in args.files:
        p = (ROOT / f)
        if p.is_dir():
            names += sorted(str(q.relative_to(ROOT)) for q in p.rglob("*") if q.suffix in CPP_SUFFIXES)
        elif p.is_file():
            names.append(str(p.relative_to(ROOT)))
        else:
            sys.exit(f"mutants: no such file: {f}")
    if args.changed:
        names += changed_files(args.changed)
    if args.survivors:
        if names:
            sys.exit("mutants: --survivors takes no files")
        sample = replay(kept)
        names = sorted({f.file for f in sample})
        print(f"mutants: {len(sample)} faults that survived the last run")
    else:
        names = sorted(set(names))
        if not names:
            sys.exit("mutants: no C++ files to plant faults in" + (f" (nothing changed since {args.changed})"
                                                                   if args.changed else ""))
        every = []
        for rel in names:
            every += faults_in(rel, (ROOT / rel).read_text())
        sample = random.Random(args.seed).sample(every, min(args.count, len(every)))
        sample.sort(key=lambda f: (f.file, f.line, f.start))
        print(f"mutants: {len(sample)} of {len(every)} possible faults in {len(names)} files, seed {args.seed}")
    if args.dry_run:
        for f in sample:
            print(f"  {f.where()}: {f.change()}    {f.original.strip()}")
        return 0
    if not sample:
        return 0

    equivalents_path = Path(os.environ.get("MUTANTS_EQUIVALENT", ROOT / "scripts/mutants.equivalent"))
    marks = read_equivalents(equivalents_path)

    def mark_of(f):
        for r in marks:
            if ((r["file"], r["line"], r["mutant"]) == f.key()
                    and r.get("above", f.before) == f.before):
                return r["reason"]
        return None

    jobs = int(os.environ.get("MUTANTS_JOBS", "8"))
    src, logs = work / "src", work / "logs"
    planted_list = work / "planted"
    for p in (work, logs):
        p.mkdir(parents=True, exist_ok=True)
    for old in logs.glob("*"):
        old.unlink()
    os.environ.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", DISPLAY="")
    build = Build(src, work / "build", logs, jobs)

    started = time.monotonic()
    copy_tree(src, planted_list)
    build.configure()
    print(f"mutants: building everything in {work}")
    if not build.make([], logs / "baseline-build.log"):
        sys.exit(f"mutants: the tree does not build, see {logs / 'baseline-build.log'}")
    planted_list.write_text("")
    coverage = Coverage(build)
    all_tests = set(range(1, len(coverage.tests) + 1))
    limit = int(os.environ.get("MUTANTS_TIMEOUT", "0"))
    baseline_log = logs / "baseline-tests.log"
    t0 = time.monotonic()
    if build.tests(all_tests, baseline_log, 1800) != "passed":
        sys.exit(f"mutants: the suite fails with no fault planted, see {baseline_log}")
    took = time.monotonic() - t0
    limit = limit or max(60, int(3 * took))
    print(f"mutants: the whole suite ({len(all_tests)} tests) passes in {took:.0f} s; "
          f"a test run taking over {limit} s counts as a catch")

    # Put every planted file back, whatever ends the run.
    planted = {}

    def restore():
        for path, text in list(planted.items()):
            path.write_text(text)
            os.utime(path)
            del planted[path]

    def stop(signum, _frame):
        raise KeyboardInterrupt(f"signal {signum}")

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)

    tally = defaultdict(lambda: defaultdict(int))
    survivors, stale_marks = [], []
    stopped = False
    try:
        for k, f in enumerate(sample, 1):
            path = src / f.file
            text = path.read_text()
            lines = text.split("\n")
            lines[f.line - 1] = f.mutated
            with planted_list.open("a") as pl:
                pl.write(f.file + "\n")
            planted[path] = text
            path.write_text("\n".join(lines))
            log = logs / f"{k}.log"
            first, programs = coverage.for_file(f.file)
            (logs / f"{k}.programs").write_text(" ".join(sorted(programs)) + "\n")
            if first and not build.make(programs, log):
                verdict = "stillborn"
            else:
                verdict = build.tests(first, log.with_suffix(".tests.log"), limit) if first else "passed"
            if verdict == "passed":
                if not build.make([], log.with_suffix(".all.log")):
                    verdict = "stillborn"
                else:
                    verdict = build.tests(all_tests - first, log.with_suffix(".suite.log"), limit)
            hung = verdict == "hung"
            verdict = {"failed": "caught", "hung": "caught", "passed": "survived"}.get(verdict, verdict)
            restore()
            reason = mark_of(f)
            if reason and verdict == "survived":
                verdict = "equivalent"
            tally[f.file][verdict] += 1
            note = f"  ({reason})" if verdict == "equivalent" else "  (hung)" if hung else ""
            if verdict == "caught" and reason:
                note = "  (marked equivalent, but a test catches it: drop the mark)"
            print(f"{verdict:<10} {f.where()}: {f.change()}{note}", flush=True)
            if verdict == "survived":
                survivors.append(f)
                # Kept as they come, so a run stopped early can still be replayed.
                if not args.survivors:
                    kept.write_text(json.dumps([s.record() for s in survivors], indent=1) + "\n")
    except KeyboardInterrupt:
        restore()
        print("\nmutants: stopped; every file is back as it was; the counts so far:", file=sys.stderr)
        stopped = True
    finally:
        restore()

    for r in marks:
        if r["file"] in names:
            text = (ROOT / r["file"]).read_text().split("\n")
            if not any(t.strip() == r["line"] and r.get("above", line_above(text, i)) == line_above(text, i)
                       for i, t in enumerate(text)):
                stale_marks.append(r)

    print()
    print(f"{'file':<48} caught survived equivalent stillborn")
    for file in sorted(tally):
        t = tally[file]
        print(f"{file:<48} {t['caught']:>6} {t['survived']:>8} {t['equivalent']:>10} {t['stillborn']:>9}")
    total = defaultdict(int)
    for t in tally.values():
        for v, c in t.items():
            total[v] += c
    counted = total["caught"] + total["survived"]
    score = f", {100 * total['caught'] / counted:.0f}% caught" if counted else ""
    minutes, seconds = divmod(int(time.monotonic() - started), 60)
    print(f"caught {total['caught']}, survived {total['survived']}, equivalent {total['equivalent']}, "
          f"stillborn {total['stillborn']} of {len(sample)} faults{score} ({minutes} min {seconds} s)")
    if not (stopped and args.survivors):  # a replay stopped early keeps the whole list
        kept.write_text(json.dumps([f.record() for f in survivors], indent=1) + "\n")
    if survivors:
        print("\nsurvived (a test should notice; if none can, mark it in "
              f"{equivalents_path.relative_to(ROOT) if equivalents_path.is_relative_to(ROOT) else equivalents_path}"
              f", records in {logs / 'survivors.equivalent'}):")
        with open(logs / "survivors.equivalent", "w") as out:
            for f in survivors:
                print(f"  {f.where()}: {f.change()}    {f.original.strip()}")
                out.write(f"file: {f.file}\nabove: {f.before}\nline: {f.original.strip()}\n"
                          f"mutant: {f.mutated.strip()}\nreason: \n\n")
    for r in stale_marks:
        print(f"stale mark in {equivalents_path.name}: {r['file']}: no line reads \"{r['line']}\" any more")
    if stopped:
        return 130
    return 1 if survivors or stale_marks else 0


if __name__ == "__main__":
    sys.exit(main())
