"""The tools under comparison: how each is called on one problem and how its
answer is read back. Every tool runs on one thread, reads the same exact
input file (Normaliz its own translation of it) and writes into a folder of
its own, so that no run sees another's files.
"""

from __future__ import annotations

import os
import re
import shutil
import signal
import subprocess
import threading
import time
from dataclasses import dataclass
from fractions import Fraction

import polyfiles
from polyfiles import judge

ONE_THREAD_ENV = {"OMP_NUM_THREADS": "1", "OPENBLAS_NUM_THREADS": "1"}


@dataclass
class RunResult:
    status: str  # ok | timeout | error
    wall: float  # seconds
    maxrss_kb: int  # ru_maxrss, kilobytes on Linux
    returncode: int | None
    stderr_tail: str = ""


# The small launcher of measure.c, set by the driver; without it the peak
# memory of a child includes the driver's own.
MEASURE = None


_running = set()
_running_lock = threading.Lock()


def kill_running():
    """Ends the process groups of the runs still going (the driver is stopping)."""
    with _running_lock:
        for pid in list(_running):
            try:
                os.killpg(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def run_command(cmd, cwd, timeout, stdin_path=None, stdout_path=None):
    """Runs cmd alone and measures its wall time and peak resident memory."""
    env = dict(os.environ, **ONE_THREAD_ENV)
    report = os.path.join(cwd, "measure.txt")
    if MEASURE:
        if os.path.exists(report):
            os.remove(report)
        # The launcher ends the run itself, so that a timed-out run still
        # has its memory figure; the driver's own timer is the backstop.
        cmd = [MEASURE, report, str(max(1, int(round(timeout))))] + list(cmd)
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    stdout = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
    err_path = os.path.join(cwd, "stderr.txt")
    stderr = open(err_path, "wb")
    timed_out = threading.Event()
    try:
        start = time.perf_counter()
        proc = subprocess.Popen(cmd, cwd=cwd, stdin=stdin, stdout=stdout, stderr=stderr,
                                env=env, start_new_session=True)

        def kill():
            timed_out.set()
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

        timer = threading.Timer(timeout + 5 if MEASURE else timeout, kill)
        timer.start()
        with _running_lock:
            _running.add(proc.pid)
        try:
            # wait4 gives this child's own rusage, whatever other jobs run.
            _, wstatus, usage = os.wait4(proc.pid, 0)
        finally:
            timer.cancel()
            with _running_lock:
                _running.discard(proc.pid)
        wall = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(wstatus)
    finally:
        for f in (stdin, stdout, stderr):
            if hasattr(f, "close"):
                f.close()
    with open(err_path, "rb") as f:
        tail = f.read()[-600:].decode("utf-8", "replace")
    maxrss = int(usage.ru_maxrss)
    if MEASURE:
        maxrss = 0  # unknown unless the launcher says
        try:
            with open(report) as f:
                fields = f.read().split()
            maxrss = int(fields[1])
            if fields[2] == "1":
                timed_out.set()
        except (OSError, IndexError, ValueError):
            pass
    if timed_out.is_set():
        status = "timeout"
    elif proc.returncode != 0:
        status = "error"
    else:
        status = "ok"
    return RunResult(status, wall, maxrss, proc.returncode, tail)


@dataclass
class Output:
    """What a tool printed, reduced for comparison."""

    answer: judge.Answer | None
    edges: list | None = None  # (i, j) 0-based rows of the output file
    error: str = ""


def _read_answer(path, want_h):
    try:
        pf = polyfiles.read_file(path, polyfiles.float_number)
    except (OSError, polyfiles.FormatError, ValueError) as e:
        said = ""
        try:
            with open(path, errors="replace") as f:
                said = " ".join(f.read(300).split())[:160]
        except OSError:
            pass
        return None, f"unreadable output: {e}" + (f" (it says: {said})" if said else "")
    if pf.is_h != want_h:
        return None, "output has the wrong representation"
    return pf, ""


class Tool:
    name = ""
    exact = False
    edges = False  # also computes the edges of the answer
    label = ""

    def available(self):
        return shutil.which(self.command()[0]) is not None

    def command(self):
        raise NotImplementedError

    @staticmethod
    def takes(problem):
        """Whether the tool solves problems of this kind."""
        return True

    def prepare(self, problem, workdir):
        """Writes the tool's input into workdir; returns (cmd, stdin, stdout)."""
        raise NotImplementedError

    def collect(self, problem, workdir) -> Output:
        raise NotImplementedError


class Vorlith(Tool):
    """vorlith in one arithmetic: double (the fast engine, its answer checked
    here against an exact peer) or exact (the tool's default)."""

    def __init__(self, binary, edges, arithmetic="double"):
        self.binary = binary
        self.edges = edges
        self.arithmetic = arithmetic
        self.exact = arithmetic == "exact"
        suffix = "-exact" if self.exact else ""
        self.name = ("vorlith+edges" if edges else "vorlith") + suffix
        self.label = ("vorlith --edges" if edges else "vorlith") + (
            " --exact" if self.exact else " --double")

    def available(self):
        return self.binary is not None and os.access(self.binary, os.X_OK)

    def command(self):
        return [self.binary]

    def prepare(self, problem, workdir):
        # The answer goes to standard output into a file, as every peer's does:
        # -o would add the tool's fsync before its rename (a few ms, as much as
        # a small hull's whole solve), which no peer pays.
        out = os.path.join(workdir, "out.txt")
        cmd = [self.binary, "--" + self.arithmetic, "--threads", "1", "--format", "cdd"]
        if self.edges:
            out = os.path.join(workdir, "out.json")
            cmd = [self.binary, "--" + self.arithmetic, "--threads", "1", "--edges",
                   "--format", "json"]
        if not self.exact:
            # The answer is compared with an exact peer's here, so the tool's own
            # consistency check (status 4, no output) would only hide it.
            cmd.append("--no-check")
        return cmd + [problem.input_path], None, out

    def collect(self, problem, workdir):
        if self.edges:
            return read_vorlith_json(os.path.join(workdir, "out.json"), problem)
        pf, err = _read_answer(os.path.join(workdir, "out.txt"), not problem.is_h)
        return Output(judge.answer_of(pf, problem.homogeneous) if pf else None, error=err)


def read_vorlith_json(path, problem):
    import json
    try:
        with open(path) as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        return Output(None, error=f"unreadable output: {e}")
    return vorlith_json_output(doc, problem)


def _json_number(x):
    """An entry of the JSON output: a number, or an exact fraction as "p/q"."""
    return float(Fraction(x)) if isinstance(x, str) else float(x)


def vorlith_json_output(doc, problem):
    """The answer and edges of the tool's JSON output: 'rays' (rays or facets),
    'lineality' (lines or equations) and 'edges', 1-based into 'rays'."""
    want_h = not problem.is_h
    if (doc.get("representation") == "H-representation") != want_h:
        return Output(None, error="output has the wrong representation")
    rays = [list(map(_json_number, r)) for r in doc.get("rays", [])]
    lin = [list(map(_json_number, r)) for r in doc.get("lineality", [])]
    pf = polyfiles.PolyFile(is_h=want_h, rows=lin + rays, linearity=list(range(len(lin))),
                         ncols=int(doc.get("columns", len((lin + rays or [[]])[0]))))
    # File rows: the lineality rows first, then the rays.
    edges = [(int(a) - 1 + len(lin), int(b) - 1 + len(lin)) for a, b in doc.get("edges", [])]
    return Output(judge.answer_of(pf, problem.homogeneous), edges=edges)


class Cdd(Tool):
    """scdd / scdd_gmp: write the other representation and its adjacency beside the input."""

    def __init__(self, program, exact):
        self.program = program
        self.exact = exact
        self.edges = True
        self.name = program
        self.label = f"{program} (adjacency)"

    def command(self):
        return [self.program]

    def prepare(self, problem, workdir):
        path = os.path.join(workdir, self._input_name(problem))
        polyfiles.write_file(path, problem.exact_file, extra_options=("adjacency",))
        return [self.program, self._input_name(problem)], None, os.path.join(workdir, "stdout.txt")

    @staticmethod
    def _input_name(problem):
        return "problem" + (".ine" if problem.is_h else ".ext")

    def _output(self, problem, workdir, ext):
        # cddlib drops the input's suffix from the output name only for some
        # names; take whichever it wrote.
        name = self._input_name(problem)
        for candidate in (name[:-4] + ext, name + ext):
            if os.path.exists(os.path.join(workdir, candidate)):
                return os.path.join(workdir, candidate)
        return os.path.join(workdir, name[:-4] + ext)

    def collect(self, problem, workdir):
        out_ext, adj_ext = (".ext", ".ead") if problem.is_h else (".ine", ".iad")
        path = self._output(problem, workdir, out_ext)
        if not os.path.exists(path):
            said = ""
            for name in ("stdout.txt", "stderr.txt"):
                with open(os.path.join(workdir, name), errors="replace") as f:
                    said += " ".join(ln.strip() for ln in f if ln.startswith("*Error"))
            return Output(None, error="no output file" + (f" (it says: {said[:160]})" if said else ""))
        pf, err = _read_answer(path, not problem.is_h)
        if not pf:
            return Output(None, error=err)
        try:
            edges = polyfiles.read_adjacency(self._output(problem, workdir, adj_ext))
        except (OSError, ValueError, StopIteration) as e:
            return Output(judge.answer_of(pf, problem.homogeneous), error=f"no adjacency: {e}")
        return Output(judge.answer_of(pf, problem.homogeneous), edges=edges)


class CddExec(Tool):
    def __init__(self, program, exact):
        self.program = program
        self.exact = exact
        self.name = program
        self.label = f"{program} --rep"

    def command(self):
        return [self.program]

    def prepare(self, problem, workdir):
        return [self.program, "--rep"], problem.input_path, os.path.join(workdir, "out.txt")

    def collect(self, problem, workdir):
        pf, err = _read_answer(os.path.join(workdir, "out.txt"), not problem.is_h)
        return Output(judge.answer_of(pf, problem.homogeneous) if pf else None, error=err)


class Lrs(Tool):
    name = "lrs"
    label = "lrs"
    exact = True

    def command(self):
        return ["lrs"]

    def prepare(self, problem, workdir):
        return ["lrs", problem.input_path], None, os.path.join(workdir, "out.txt")

    def collect(self, problem, workdir):
        pf, err = _read_answer(os.path.join(workdir, "out.txt"), not problem.is_h)
        return Output(judge.answer_of(pf, problem.homogeneous) if pf else None, error=err)


class PplDriver(Tool):
    name = "ppl"
    label = "PPL (ppl_driver)"
    exact = True

    def __init__(self, binary):
        self.binary = binary

    def available(self):
        return self.binary is not None and os.access(self.binary, os.X_OK)

    def command(self):
        return [self.binary]

    def prepare(self, problem, workdir):
        return [self.binary, problem.input_path], None, os.path.join(workdir, "out.txt")

    def collect(self, problem, workdir):
        pf, err = _read_answer(os.path.join(workdir, "out.txt"), not problem.is_h)
        return Output(judge.answer_of(pf, problem.homogeneous) if pf else None, error=err)


class Normaliz(Tool):
    """Normaliz on the homogenised cone: extreme rays of {t >= 0, R (t, x) >= 0},
    or support hyperplanes of the cone over the generators."""

    name = "normaliz"
    label = "normaliz -x=1"
    exact = True

    def command(self):
        return ["normaliz"]

    def prepare(self, problem, workdir):
        pf = problem.exact_file
        n = pf.ncols
        lin = set(pf.linearity)
        rows = [polyfiles.primitive(r) for r in pf.rows]
        main = [r for i, r in enumerate(rows) if i not in lin]
        side = [r for i, r in enumerate(rows) if i in lin]
        blocks = [f"amb_space {n}"]
        if pf.is_h:
            main.append([1] + [0] * (n - 1))
            blocks.append(_nmz_block("inequalities", main))
            if side:
                blocks.append(_nmz_block("equations", side))
            blocks.append("ExtremeRays")
        else:
            if not any(r[0] != 0 for r in main):
                main.append([1] + [0] * (n - 1))  # a cone of rays has its apex at the origin
            blocks.append(_nmz_block("cone", main))
            if side:
                blocks.append(_nmz_block("subspace", side))
            blocks.append("SupportHyperplanes")
        with open(os.path.join(workdir, "p.in"), "w") as f:
            f.write("\n".join(blocks) + "\n")
        return ["normaliz", "-x=1", "p"], None, os.path.join(workdir, "stdout.txt")

    def collect(self, problem, workdir):
        try:
            with open(os.path.join(workdir, "p.out")) as f:
                text = f.read()
        except OSError as e:
            return Output(None, error=f"no output: {e}")
        want = "support hyperplanes" if not problem.is_h else "extreme rays"
        side = "equations" if not problem.is_h else "basis of maximal subspace"
        rows = _nmz_list(text, want)
        if rows is None:
            return Output(None, error=f"no list of {want}")
        lin = _nmz_list(text, side) or []
        pf = polyfiles.PolyFile(is_h=not problem.is_h, rows=lin + rows,
                             linearity=list(range(len(lin))), ncols=problem.exact_file.ncols)
        return Output(judge.answer_of(pf, problem.homogeneous))


def _nmz_block(kind, rows):
    return f"{kind} {len(rows)}\n" + "\n".join(" ".join(map(str, r)) for r in rows)


def _nmz_list(text, title):
    """The rows under the line 'N <title>:' of a Normaliz .out file."""
    m = re.search(r"^(\d+) " + re.escape(title) + r":\s*$", text, re.M)
    if not m:
        m0 = re.search(r"^0 " + re.escape(title) + r"\b", text, re.M)
        return [] if m0 else None
    count = int(m.group(1))
    lines = text[m.end():].lstrip("\n").splitlines()[:count]
    return [[float(x) for x in ln.split()] for ln in lines]


class Qhull(Tool):
    """qconvex (qhull, floating point) on the hull of a V-representation of
    points only, full-dimensional; its facets n . x + offset <= 0 are read
    back as rows (-offset, -n) and compared with the exact answer as the
    double tools are. Other problems are not its kind and are not run."""

    name = "qhull"
    label = "qhull (qconvex n)"

    def command(self):
        return ["qconvex"]

    @staticmethod
    def takes(problem):
        rows = problem.exact_file.rows
        return (not problem.is_h and not problem.exact_file.linearity and len(rows) > 0
                and all(r[0] == 1 for r in rows))

    def prepare(self, problem, workdir):
        rows = problem.exact_file.rows
        d = problem.exact_file.ncols - 1
        points = os.path.join(workdir, "points.txt")
        with open(points, "w") as f:
            f.write(f"{d}\n{len(rows)}\n")
            for r in rows:
                f.write(" ".join(repr(float(x)) for x in r[1:]) + "\n")
        return ["qconvex", "n"], points, os.path.join(workdir, "out.txt")

    def collect(self, problem, workdir):
        try:
            with open(os.path.join(workdir, "out.txt")) as f:
                numbers = f.read().split()
            width, count = int(numbers[0]), int(numbers[1])
            values = [float(x) for x in numbers[2:2 + width * count]]
        except (OSError, ValueError, IndexError) as e:
            return Output(None, error=f"qconvex output unreadable: {e}")
        path = os.path.join(workdir, "facets.ine")
        with open(path, "w") as f:
            f.write(f"H-representation\nbegin\n{count} {width} real\n")
            for k in range(count):
                row = values[k * width:(k + 1) * width]
                f.write(" ".join(repr(-x) for x in [row[-1]] + row[:-1]) + "\n")
            f.write("end\n")
        pf, err = _read_answer(path, True)
        return Output(judge.answer_of(pf, problem.homogeneous) if pf else None, error=err)


def tool_set(vorlith_binary, ppl_binary):
    return [
        Vorlith(vorlith_binary, edges=False),
        Vorlith(vorlith_binary, edges=True),
        Vorlith(vorlith_binary, edges=False, arithmetic="exact"),
        Cdd("scdd", exact=False),
        Cdd("scdd_gmp", exact=True),
        CddExec("cddexec", exact=False),
        CddExec("cddexec_gmp", exact=True),
        Lrs(),
        Normaliz(),
        PplDriver(ppl_binary),
        Qhull(),
    ]


# Which vorlith run each peer is set against in the ratio table.
PAIRING = {
    "scdd": "vorlith+edges",
    "scdd_gmp": "vorlith+edges",
    "cddexec": "vorlith",
    "cddexec_gmp": "vorlith",
    "lrs": "vorlith",
    "normaliz": "vorlith",
    "ppl": "vorlith",
    "qhull": "vorlith",
}
# The exact peers that vorlith --exact is set against.
EXACT_PEERS = ["lrs", "normaliz", "ppl", "scdd_gmp", "cddexec_gmp"]
# The exact peers whose answer is the reference, in order of preference.
REFERENCE_ORDER = ["lrs", "scdd_gmp", "cddexec_gmp", "ppl", "normaliz"]
EDGE_REFERENCE_ORDER = ["scdd_gmp", "scdd"]
