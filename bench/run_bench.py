#!/usr/bin/env python3
"""Times vorlith against the field's peers (cddlib, lrslib, Normaliz, PPL) on
real problem files and on generated families, checks every answer against an
exact peer, and writes a Markdown table, a CSV and a JSON file of every
figure, and a plot of time against problem size.

    make bench                       # everything, results in bench/results/
    make bench-smoke                 # small problems, agreement only (seconds)
    bench/run_bench.py --help        # options

Every tool runs on one thread. Runs are interleaved across tools, round by
round, so that any drift of the machine hits all tools alike; short runs are
repeated and the median is reported. A run that exceeds the time limit is
killed and reported as a timeout; a family member after a timeout of the
same tool is skipped.
"""

from __future__ import annotations

import os
import sys

try:
    import numpy  # noqa: F401
except ImportError:  # a private interpreter without the Debian modules
    system_python = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system_python) and os.path.exists(system_python):
        os.execv(system_python, [system_python] + sys.argv)
    raise

import argparse
import concurrent.futures
import csv
import datetime
import json
import platform
import re
import shutil
import signal
import statistics
import subprocess
import tempfile
import threading
from dataclasses import dataclass, field

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "bench"))
sys.path.insert(0, os.path.join(REPO, "scripts"))  # the package polyfiles

import families  # noqa: E402
import polyfiles  # noqa: E402
import tools  # noqa: E402
from polyfiles import judge  # noqa: E402

# Real problems: (name in the tables, file name, preferred folder inside the problems tree).
REAL_PROBLEMS = [
    ("cube12", "cube12.ine", "cddlib/examples-ine"),
    ("cross12", "cross12.ine", "cddlib/examples-ine"),
    ("kkd38_6", "kkd38_6.ine", "cddlib/examples-ine"),
    ("kkd27_5", "kkd27_5.ine", "cddlib/examples-ine"),
    ("ccc6", "ccc6.ext", "cddlib/examples-ext"),
    ("ccp6", "ccp6.ext", "cddlib/examples-ext"),
    ("cyclic16-10", "cyclic16-10.ext", "cddlib/examples-ext"),
    ("reg600-5", "reg600-5.ext", "cddlib/examples-ext"),
    ("prodst62", "prodst62.ext", "cddlib/examples-ext"),
    ("bv7", "bv7.ine", "lrslib/ine/test-062"),
    ("c30-15", "c30-15.ext", "lrslib/ine/test-062"),
    ("c40-20", "c40-20.ext", "lrslib/ine/test-062"),
    ("cyclic25_13", "cyclic25_13.ext", "lrslib/ext/test"),
    ("fq48-19", "fq48-19.ine", "lrslib/ine/test-062"),
    ("mit71-61", "mit71-61.ine", "lrslib/ine/test-062"),
    ("mit", "mit.ine", "lrslib/ine/test-062"),
    ("perm10", "perm10.ine", "lrslib/ine/test-062"),
    ("zfw91", "zfw91.ine", "lrslib/ine/test-062"),
    ("cp6-V", "cp6.ext", "lrslib/ext/metric"),
    ("cp6-H", "cp6.ine", "lrslib/ine/metric"),
    ("metric80_16", "metric80_16.ine", "lrslib/ine/test"),
    ("kq20_11", "kq20_11.ine", "lrslib/ine/test"),
    ("cyclic17_8", "cyclic17_8.ine", "lrslib/ine/test"),
    ("truss2", "truss2.ine", "lrslib/ine/test"),
    ("trunc10", "trunc10.ine", "lrslib/ine/test"),
]
# Small real problems that double precision can get right; kkd38_6 and truss2
# need exact arithmetic and stay in the full suite.
SMOKE_REAL = ["kq20_11", "cp6-V", "metric80_16", "cyclic17_8"]
SMOKE_TOOLS = ["vorlith", "vorlith+edges", "lrs", "scdd_gmp"]


@dataclass
class Problem:
    name: str
    family: str  # "real" for files of the field
    size_param: int | None
    is_h: bool
    exact_file: polyfiles.PolyFile
    input_path: str = ""
    source: str = ""

    @property
    def homogeneous(self):
        """An H-representation of a cone: b = 0 in every row."""
        return self.is_h and all(r[0] == 0 for r in self.exact_file.rows)

    @property
    def kind(self):
        return "H→V" if self.is_h else "V→H"

    @property
    def shape(self):
        return f"{len(self.exact_file.rows)}×{self.exact_file.ncols}"


@dataclass
class Record:
    """One tool on one problem."""

    problem: str
    tool: str
    status: str = "missing"  # ok | timeout | error | skipped | missing | bad-output
    times: list = field(default_factory=list)
    maxrss_kb: int = 0
    count: int | None = None
    lineality: int | None = None
    edges: int | None = None
    agreement: str = ""
    edge_agreement: str = ""
    detail: str = ""

    @property
    def median(self):
        return statistics.median(self.times) if self.times else None


# --------------------------------------------------------------------- suite


def find_problem_file(root, filename, preferred):
    path = os.path.join(root, preferred, filename)
    if os.path.isfile(path):
        return path
    for dirpath, _, files in os.walk(root):
        if filename in files:
            return os.path.join(dirpath, filename)
    return None


def load_suite(args, inputs_dir):
    problems = []
    if args.problems and os.path.isdir(args.problems):
        wanted = SMOKE_REAL if args.smoke else [p[0] for p in REAL_PROBLEMS]
        for name, filename, preferred in REAL_PROBLEMS:
            if name not in wanted:
                continue
            path = find_problem_file(args.problems, filename, preferred)
            if not path:
                print(f"bench: {filename} not found under {args.problems}", file=sys.stderr)
                continue
            exact = polyfiles.normalized(polyfiles.read_file(path))
            problems.append(Problem(name, "real", None, exact.is_h, exact,
                                    source=os.path.relpath(path, args.problems)))
    else:
        print(f"bench: real problems skipped: no folder {args.problems or '(none given)'}",
              file=sys.stderr)
    groups = [[p] for p in problems]
    if not args.no_families:
        for fam, members in families.families(smoke=args.smoke):
            groups.append([Problem(name, fam, size, pf.is_h, pf, source="generated")
                           for name, size, pf in members])
    if args.only:
        pattern = re.compile(args.only)
        groups = [[p for p in g if pattern.search(p.name) or pattern.search(p.family)] for g in groups]
        groups = [g for g in groups if g]
    for g in groups:
        for p in g:
            p.input_path = os.path.join(inputs_dir, p.name + (".ine" if p.is_h else ".ext"))
            polyfiles.write_file(p.input_path, p.exact_file)
    return groups


# ------------------------------------------------------------------- running


class Runner:
    def __init__(self, args, tool_list, workdir):
        self.args = args
        self.tools = tool_list
        self.workdir = workdir
        self.lock = threading.Lock()

    def log(self, text):
        with self.lock:
            print(text, flush=True)

    def run_group(self, group, group_index):
        """Runs the members of one family (or one real problem) in order of size."""
        skipped = set()
        records = []
        for problem in group:
            records.extend(self.run_problem(problem, group_index, skipped))
        return records

    def run_problem(self, problem, rotation, skipped):
        args = self.args
        recs = {t.name: Record(problem.name, t.name) for t in self.tools}
        outputs = {}
        active = []
        for t in self.tools:
            if not t.available() or not t.takes(problem):
                continue
            if t.name in skipped:
                recs[t.name].status = "skipped"
                recs[t.name].detail = "timed out on a smaller member"
                continue
            active.append(t)
        dirs = {}
        for t in active:
            d = os.path.join(self.workdir, "runs", problem.name, t.name)
            os.makedirs(d, exist_ok=True)
            dirs[t.name] = d
        round_no = 0
        while True:
            pending = [t for t in active
                       if not recs[t.name].times
                       or (recs[t.name].status == "ok" and len(recs[t.name].times) < args.repeats
                           and statistics.median(recs[t.name].times) < args.short)]
            if not pending:
                break
            shift = (rotation + round_no) % len(pending)
            for t in pending[shift:] + pending[:shift]:
                rec = recs[t.name]
                cmd, stdin, stdout = t.prepare(problem, dirs[t.name])
                res = tools.run_command(cmd, dirs[t.name], args.timeout, stdin, stdout)
                if res.status == "timeout":
                    rec.status = "timeout"
                    rec.times = [args.timeout]
                    rec.maxrss_kb = max(rec.maxrss_kb, res.maxrss_kb)
                    skipped.add(t.name)
                    active.remove(t)
                    continue
                if res.status == "error":
                    rec.status = "error"
                    rec.times = [res.wall]
                    said = res.stderr_tail.strip().replace(self.workdir + os.sep, "")[-240:]
                    rec.detail = f"exit {res.returncode}: {said}"
                    active.remove(t)
                    continue
                first = not rec.times
                rec.status = "ok"
                rec.times.append(res.wall)
                rec.maxrss_kb = max(rec.maxrss_kb, res.maxrss_kb)
                if first:
                    outputs[t.name] = t.collect(problem, dirs[t.name])
            round_no += 1
        self.judge(problem, recs, outputs)
        if not args.keep:
            shutil.rmtree(os.path.join(self.workdir, "runs", problem.name), ignore_errors=True)
        self.log(summary_line(problem, recs))
        return list(recs.values())

    def judge(self, problem, recs, outputs):
        for name, out in outputs.items():
            rec = recs[name]
            if out.answer is None:
                rec.status = "bad-output"
                rec.detail = out.error.replace(self.workdir + os.sep, "")
                continue
            rec.count = out.answer.count
            rec.lineality = out.answer.lineality
            if out.edges is not None:
                rec.edges = len(out.edges)
            if out.error:
                rec.detail = out.error
        ref_name = next((n for n in tools.REFERENCE_ORDER
                         if n in outputs and outputs[n].answer is not None), None)
        if ref_name is None:
            for rec in recs.values():
                if rec.status == "ok":
                    rec.agreement = "no exact answer"
            return
        ref = outputs[ref_name].answer
        for name, out in outputs.items():
            if out.answer is None:
                continue
            rec = recs[name]
            if name == ref_name:
                rec.agreement = "reference"
                continue
            rec.agreement = judge.compare(ref, out.answer).text()
        edge_ref = next((n for n in tools.EDGE_REFERENCE_ORDER
                         if n in outputs and outputs[n].edges is not None
                         and recs[n].agreement in ("ok", "reference")), None)
        if edge_ref is None:
            return
        for name, out in outputs.items():
            if out.edges is None or out.answer is None:
                continue
            if name == edge_ref:
                recs[name].edge_agreement = "reference"
                continue
            recs[name].edge_agreement = judge.compare_edges(
                outputs[edge_ref].answer, outputs[edge_ref].edges, out.answer, out.edges).text()


def summary_line(problem, recs):
    parts = []
    for r in recs.values():
        if r.status == "missing":
            continue
        t = f"{r.median:.3g}s" if r.status == "ok" else r.status
        mark = "" if r.agreement in ("ok", "reference", "", "no exact answer") else " !"
        parts.append(f"{r.tool}={t}{mark}")
    return f"{problem.name:<18} {problem.kind} {problem.shape:>10}  " + "  ".join(parts)


# ------------------------------------------------------------------- reports


def fmt_time(rec):
    if rec is None or rec.status == "missing":
        return "–"
    if rec.status == "ok":
        return f"{rec.median:.3g}"
    return {"timeout": "T/O", "error": "err", "skipped": "skip", "bad-output": "bad"}.get(rec.status, rec.status)


def is_wrong(rec):
    return rec.agreement.startswith("DIFF") or rec.edge_agreement.startswith("DIFF")


def ratio_cell(mine, peer, timeout):
    if mine is None or peer is None or "missing" in (mine.status, peer.status):
        return "–"
    if mine.status == "ok" and peer.status == "ok":
        # A ratio of a wrong answer is shown but marked.
        return f"{mine.median / peer.median:.2g}" + (" ✗" if is_wrong(mine) or is_wrong(peer) else "")
    if mine.status == "ok" and peer.status in ("timeout", "skipped"):
        return f"<{mine.median / timeout:.2g}"
    if mine.status in ("timeout", "skipped") and peer.status == "ok":
        return f">{timeout / peer.median:.2g}"
    return "–"


def exact_ratio_table(args, problems, by, exact_peers):
    """vorlith --exact against every exact peer, and against vorlith --double
    where the double answer is right."""
    md = ["## Time ratios vorlith --exact / exact peer", "",
          "As above, for `vorlith --exact`; the last column is exact / double over the problems "
          "where the double answer is right.", ""]
    head = ["problem"] + [f"exact / {n}" for n in exact_peers] + ["exact / double"]
    md.append("| " + " | ".join(head) + " |")
    md.append("|" + "---|" * len(head))
    columns = exact_peers + ["vorlith"]
    geo = {n: [] for n in columns}
    for p in problems:
        mine = by.get((p.name, "vorlith-exact"))
        cells = []
        for n in columns:
            other = by.get((p.name, n))
            cells.append(ratio_cell(mine, other, args.timeout))
            if mine and other and mine.status == "ok" and other.status == "ok" \
                    and not is_wrong(mine) and not is_wrong(other):
                geo[n].append(mine.median / other.median)
        md.append("| " + " | ".join([p.name] + cells) + " |")
    md.append("| **geometric mean** | " + " | ".join(
        (f"**{statistics.geometric_mean(v):.2g}** ({len(v)})" if v else "–") for v in geo.values()) + " |")
    md.append("")
    return md


def size_of(problem, recs):
    """Output size for the plot: the reference count, else the largest count seen."""
    counts = [r.count for r in recs if r.agreement == "reference" and r.count is not None]
    if not counts:
        counts = [r.count for r in recs if r.count is not None]
    return max(counts) if counts else None


def write_reports(args, problems, records, tool_list, meta):
    os.makedirs(args.results, exist_ok=True)
    by = {(r.problem, r.tool): r for r in records}
    names = [t.name for t in tool_list]
    peers = [n for n in names if n in tools.PAIRING]
    stem = os.path.join(args.results, "smoke" if args.smoke else "latest")

    rows = []
    for p in problems:
        for n in names:
            r = by.get((p.name, n))
            if r is None:
                continue
            rows.append({
                "problem": p.name, "family": p.family, "kind": p.kind, "size_param": p.size_param,
                "input_rows": len(p.exact_file.rows), "columns": p.exact_file.ncols,
                "tool": n, "status": r.status, "median_s": r.median, "runs": len(r.times),
                "times_s": r.times, "maxrss_kb": r.maxrss_kb, "count": r.count,
                "lineality": r.lineality, "edges": r.edges, "agreement": r.agreement,
                "edge_agreement": r.edge_agreement, "detail": r.detail,
            })
    with open(stem + ".json", "w") as f:
        json.dump({"meta": meta, "results": rows}, f, indent=1)
    with open(stem + ".csv", "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=[k for k in rows[0] if k != "times_s"] if rows else ["problem"],
                           extrasaction="ignore")
        w.writeheader()
        w.writerows(rows)

    md = [f"# Benchmark: vorlith and its peers", ""]
    md.append(f"{meta['date']}, {meta['machine']}; one thread per tool; time limit {args.timeout:g} s; "
              f"median of up to {args.repeats} runs for runs under {args.short:g} s. "
              f"Times in seconds (wall clock); T/O = timed out, skip = skipped after a timeout on a "
              f"smaller member of its family, err = failed, bad = unreadable output, – = not run.")
    if meta.get("reused"):
        md.append("")
        md.append(f"The {meta['reused']}; their answers were checked in that run.")
    md.append("")
    md.append("## Times (median, s)")
    md.append("")
    md.append("")
    md.append("out: the size of the answer by the exact reference; `n?`: no exact peer finished, "
              "n is the largest count any tool printed.")
    md.append("")
    head = ["problem", "kind", "input", "out"] + names
    md.append("| " + " | ".join(head) + " |")
    md.append("|" + "---|" * len(head))
    for p in problems:
        recs = [by.get((p.name, n)) for n in names]
        out = size_of(p, [r for r in recs if r])
        checked = any(r and r.agreement == "reference" for r in recs)
        out_cell = "?" if out is None else f"{out}" + ("" if checked else "?")
        md.append("| " + " | ".join([p.name, p.kind, p.shape, out_cell]
                                    + [fmt_time(r) for r in recs]) + " |")
    md.append("")
    md.append("## Time ratios vorlith / peer")
    md.append("")
    md.append("Below 1: vorlith is faster. The cddlib tools that print adjacency are set against "
              "`vorlith --edges`, the others against `vorlith`. `<x`: the peer timed out "
              "(bound), `>x`: vorlith timed out, ✗: one of the two answers is wrong (left out of "
              "the geometric means, which count the problems in brackets).")
    md.append("")
    head = ["problem"] + [f"{tools.PAIRING[n].replace('+edges', ' -e')} / {n}" for n in peers]
    md.append("| " + " | ".join(head) + " |")
    md.append("|" + "---|" * len(head))
    geo = {n: [] for n in peers}
    for p in problems:
        cells = []
        for n in peers:
            mine, peer = by.get((p.name, tools.PAIRING[n])), by.get((p.name, n))
            cells.append(ratio_cell(mine, peer, args.timeout))
            if mine and peer and mine.status == "ok" and peer.status == "ok" \
                    and not is_wrong(mine) and not is_wrong(peer):
                geo[n].append(mine.median / peer.median)
        md.append("| " + " | ".join([p.name] + cells) + " |")
    md.append("| **geometric mean** | " + " | ".join(
        (f"**{statistics.geometric_mean(v):.2g}** ({len(v)})" if v else "–") for v in geo.values()) + " |")
    md.append("")
    exact_peers = [n for n in tools.EXACT_PEERS if n in names]
    if "vorlith-exact" in names and exact_peers:
        md.extend(exact_ratio_table(args, problems, by, exact_peers))
    losses = []
    for p in problems:
        worse = []
        for n in peers:
            mine, peer = by.get((p.name, tools.PAIRING[n])), by.get((p.name, n))
            if not (mine and peer) or peer.status != "ok" or mine.status not in ("ok", "timeout", "skipped"):
                continue
            mine_time = mine.median if mine.status == "ok" else args.timeout
            ratio = mine_time / peer.median
            # Below a tenth of a second the start-up of the processes decides.
            if ratio > 1.5 and mine_time >= 0.1 and peer.agreement in ("ok", "reference"):
                worse.append(f"{n} {'>' if mine.status != 'ok' else ''}{ratio:.2g}×")
        if worse:
            losses.append(f"- {p.name}: " + ", ".join(worse))
    md.append("### Where vorlith takes over 0.1 s and 1.5 times as long as a peer with a correct answer")
    md.append("")
    md.extend(losses or ["Nowhere."])
    md.append("")
    md.append("## Answers")
    md.append("")
    md.append("Number of rays or facets (lineality in brackets when not 0; edges after a slash), "
              "checked against the first exact peer that finished (lrs, else scdd_gmp, ...): "
              "✓ same set after canonical scaling, ✗ different (see below), ref = the reference.")
    md.append("")
    head = ["problem"] + names
    md.append("| " + " | ".join(head) + " |")
    md.append("|" + "---|" * len(head))
    problems_by_name = {p.name: p for p in problems}
    diffs = []
    for p in problems:
        cells = []
        for n in names:
            r = by.get((p.name, n))
            if r is None or r.count is None:
                cells.append(fmt_time(r) if r and r.status != "ok" else "–")
                continue
            c = str(r.count) + (f" [{r.lineality}]" if r.lineality else "")
            if r.edges is not None:
                c += f"/{r.edges}"
            mark = {"ok": " ✓", "reference": " ref", "no exact answer": ""}.get(r.agreement, " ✗")
            if r.edges is not None and r.edge_agreement not in ("", "ok", "reference"):
                mark += " (edges ✗)"
            cells.append(c + mark)
            if r.agreement.startswith("DIFF") or r.edge_agreement.startswith("DIFF"):
                diffs.append(f"- {p.name}, {n}: {r.agreement}"
                             + (f"; edges: {r.edge_agreement}" if r.edge_agreement.startswith("DIFF") else ""))
            if r.detail:
                diffs.append(f"- {p.name}, {n}: note: {r.detail}")
        md.append("| " + " | ".join([p.name] + cells) + " |")
    for r in records:
        if r.status in ("error", "bad-output") and r.detail:
            diffs.append(f"- {r.problem}, {r.tool}: {r.status}: {r.detail}")
    md.append("")
    md.append("### Disagreements and failures")
    md.append("")
    md.extend(sorted(set(diffs), key=lambda s: (list(problems_by_name).index(s[2:].split(",")[0])
                                                if s[2:].split(",")[0] in problems_by_name else 0, s))
              or ["None."])
    md.append("")
    md.append("## Peak memory (MiB, largest resident set of any run; a timed-out run's until it was stopped)")
    md.append("")
    head = ["problem"] + names
    md.append("| " + " | ".join(head) + " |")
    md.append("|" + "---|" * len(head))
    for p in problems:
        cells = []
        for n in names:
            r = by.get((p.name, n))
            cells.append(f"{r.maxrss_kb / 1024:.0f}" if r and r.maxrss_kb else "–")
        md.append("| " + " | ".join([p.name] + cells) + " |")
    md.append("")
    md.append("## Tools")
    md.append("")
    for t in tool_list:
        md.append(f"- {t.name}: {t.label}{' (exact)' if t.exact else ''}"
                  f"{'' if t.available() else ' — not available, not run'}")
    md.append("")
    with open(stem + ".md", "w") as f:
        f.write("\n".join(md))
    plotted = plot(stem + ".png", problems, by, names)
    return stem, plotted


def plot(path, problems, by, names):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        return False
    fig, axes = plt.subplots(1, 2, figsize=(14, 6))
    markers = "os^vD<>ph*"
    for ax, kind in zip(axes, ("H→V", "V→H")):
        for k, n in enumerate(names):
            xs, ys = [], []
            for p in problems:
                if p.kind != kind:
                    continue
                r = by.get((p.name, n))
                size = size_of(p, [by[(p.name, m)] for m in names if (p.name, m) in by])
                if r and r.status == "ok" and size:
                    xs.append(size)
                    ys.append(r.median)
            if xs:
                # Points only: neighbours on the axis are mostly unrelated problems.
                mine = n.startswith("vorlith")
                ax.plot(xs, ys, marker=markers[k % len(markers)], linestyle="none", label=n,
                        markersize=8 if mine else 5, alpha=0.9 if mine else 0.6, zorder=3 if mine else 2)
        ax.set_xscale("log")
        ax.set_yscale("log")
        ax.set_xlabel("output size (rays or facets of the answer)")
        ax.set_ylabel("median wall time (s)")
        ax.set_title(f"{kind} ({'vertex' if kind == 'H→V' else 'facet'} enumeration)")
        ax.grid(True, which="both", alpha=0.3)
        if ax.lines:
            ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    plot_growth(path[:-len(".png")] + "-growth.png", problems, by, names, plt, markers)
    return True


def plot_growth(path, problems, by, names, plt, markers):
    """One panel per generated family: time against the family's size parameter."""
    family_names = []
    for p in problems:
        if p.family and p.family != "real" and p.family not in family_names:
            family_names.append(p.family)
    if not family_names:
        return
    cols = min(4, len(family_names))
    rows = (len(family_names) + cols - 1) // cols
    fig, axes = plt.subplots(rows, cols, figsize=(4.5 * cols, 3.6 * rows), squeeze=False)
    for ax, family in zip(axes.flat, family_names):
        members = [p for p in problems if p.family == family]
        for k, n in enumerate(names):
            xs, ys = [], []
            for p in members:
                r = by.get((p.name, n))
                if r and r.status == "ok":
                    xs.append(p.size_param)
                    ys.append(r.median)
            if xs:
                mine = n.startswith("vorlith")
                ax.plot(xs, ys, marker=markers[k % len(markers)], label=n,
                        linewidth=2 if mine else 1, alpha=0.9 if mine else 0.6)
        ax.set_yscale("log")
        ax.set_title(family, fontsize=10)
        ax.set_xlabel("size parameter")
        ax.set_ylabel("median wall time (s)")
        ax.grid(True, which="both", alpha=0.3)
    for ax in list(axes.flat)[len(family_names):]:
        ax.axis("off")
    handles, labels = [], []
    for ax in axes.flat:
        for h, lab in zip(*ax.get_legend_handles_labels()):
            if lab not in labels:
                handles.append(h)
                labels.append(lab)
    if handles:
        fig.legend(handles, labels, loc="lower right", fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    plt.close(fig)


# ---------------------------------------------------------------------- main


def ensure_peers(args):
    needed = ["scdd", "scdd_gmp", "cddexec", "cddexec_gmp", "lrs", "normaliz", "qconvex"]
    if all(shutil.which(p) for p in needed) or args.no_install:
        return
    script = os.path.join(REPO, "scripts", "install-deps.sh")
    print("bench: installing the peers", file=sys.stderr)
    subprocess.run(["bash", script, "bench"], check=False)


def build_helper(args, source, target, compiler, flags):
    """target built from source, unless it is there and newer; None when it does not build."""
    if os.access(target, os.X_OK) and os.path.getmtime(target) >= os.path.getmtime(source):
        return target
    os.makedirs(os.path.dirname(target), exist_ok=True)
    res = subprocess.run([compiler, "-O2", source, "-o", target] + flags, capture_output=True, text=True)
    if res.returncode != 0:
        print(f"bench: {os.path.basename(source)} did not build:\n{res.stderr[-800:]}", file=sys.stderr)
        return None
    return target


def ensure_measure(args):
    helper = build_helper(args, os.path.join(REPO, "bench", "measure.c"),
                          os.path.join(args.build, "bench-tools", "measure"),
                          os.environ.get("CC", "cc"), [])
    if helper is None:
        print("bench: peak memory figures include the driver's own memory", file=sys.stderr)
    return helper


def ensure_ppl_driver(args):
    """The PPL driver from the CMake build, else built here with g++."""
    if args.ppl:
        return args.ppl
    built = os.path.join(args.build, "bench", "ppl_driver", "ppl_driver")
    if os.access(built, os.X_OK):
        return built
    target = build_helper(args, os.path.join(REPO, "bench", "ppl_driver", "ppl_driver.cpp"),
                          os.path.join(args.build, "bench-tools", "ppl_driver"),
                          os.environ.get("CXX", "g++"), ["-std=c++17", "-lppl", "-lgmpxx", "-lgmp"])
    if target is None:
        print("bench: PPL is left out", file=sys.stderr)
    return target


def parse_args(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(REPO, "build"), help="build folder (default: build)")
    ap.add_argument("--vorlith", help="vorlith binary (default: BUILD/cli/vorlith)")
    ap.add_argument("--ppl", help="PPL driver binary (default: built on demand)")
    default_problems = os.path.join(REPO, "..", "shared", "problems")
    ap.add_argument("--problems", default=default_problems if os.path.isdir(default_problems) else None,
                    help="folder of real *.ine/*.ext problems (default: ../shared/problems from the repository)")
    ap.add_argument("--results", default=os.path.join(REPO, "bench", "results"), help="results folder")
    ap.add_argument("--timeout", type=float, default=60.0, help="time limit of one run, s (default 60)")
    ap.add_argument("--repeats", type=int, default=5, help="runs of a short problem (default 5)")
    ap.add_argument("--short", type=float, default=2.0, help="runs under this many s are repeated (default 2)")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 4),
                    help="problems run at once, each tool still on one thread (default: cores/4)")
    ap.add_argument("--tools", help="comma-separated subset of the tools ('none': only --reuse)")
    ap.add_argument("--only", help="regular expression: problems or families to run")
    ap.add_argument("--no-families", action="store_true", help="real problems only")
    ap.add_argument("--no-install", action="store_true", help="do not install missing peers")
    ap.add_argument("--keep", action="store_true", help="keep the work folder with every output")
    ap.add_argument("--smoke", action="store_true",
                    help="small problems, one run, agreement only; exit 1 when vorlith disagrees")
    ap.add_argument("--reuse", metavar="JSON",
                    help="take the figures of the tools not given in --tools from an earlier run's JSON file")
    ap.add_argument("--list", action="store_true", help="print the suite and exit")
    args = ap.parse_args(argv)
    if args.smoke:
        args.repeats = 1
        args.timeout = min(args.timeout, 30.0)
        if not args.tools:
            args.tools = ",".join(SMOKE_TOOLS)
    args.build = os.path.abspath(args.build)
    if not args.vorlith:
        args.vorlith = os.path.join(args.build, "cli", "vorlith")
    # Every tool runs in a folder of its own.
    args.vorlith = os.path.abspath(args.vorlith)
    if args.ppl:
        args.ppl = os.path.abspath(args.ppl)
    return args


def reused_records(path, fresh_tools, problem_names):
    """The records of an earlier run's JSON file for the tools not run now."""
    with open(path) as f:
        rows = json.load(f)["results"]
    out = []
    for row in rows:
        if row["tool"] in fresh_tools or row["problem"] not in problem_names:
            continue
        # Work folders of that run mean nothing now.
        detail = re.sub(r"\S*vorlith-bench-[^/\s]+/(runs/[^/\s]+/[^/\s]+/)?|\S*/(?=inputs/)", "",
                        row["detail"] or "")
        out.append(Record(row["problem"], row["tool"], row["status"], list(row["times_s"]),
                          row["maxrss_kb"], row["count"], row["lineality"], row["edges"],
                          row["agreement"], row["edge_agreement"], detail))
    return out


def judge_self_test():
    """The comparison's own checks (test_compare.py); False when one fails."""
    import unittest
    import test_compare
    suite = unittest.defaultTestLoader.loadTestsFromModule(test_compare)
    result = unittest.TextTestRunner(stream=sys.stderr, verbosity=0).run(suite)
    return result.wasSuccessful()


def stop_on_signal(signum, _frame):
    """Ends the runs in progress with the driver, which leaves no report then."""
    tools.kill_running()
    os._exit(128 + signum)


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, stop_on_signal)
    if args.smoke and not judge_self_test():
        print("bench: the answer comparison fails its own checks", file=sys.stderr)
        return 1
    ensure_peers(args)
    vorlith_bin = args.vorlith if os.access(args.vorlith, os.X_OK) else None
    if vorlith_bin is None:
        print(f"bench: no vorlith at {args.vorlith}; comparing the peers only", file=sys.stderr)
        if args.smoke:
            print("bench: the smoke run needs vorlith", file=sys.stderr)
            return 2
    tools.MEASURE = ensure_measure(args)
    ppl_bin = ensure_ppl_driver(args) if (not args.tools or "ppl" in args.tools.split(",")) else None
    tool_list = tools.tool_set(vorlith_bin, ppl_bin)
    if args.tools:
        # 'none' with --reuse rewrites the reports of an earlier run.
        wanted = [] if args.tools == "none" else args.tools.split(",")
        unknown = set(wanted) - {t.name for t in tool_list}
        if unknown:
            print(f"bench: unknown tools {sorted(unknown)}", file=sys.stderr)
            return 2
        tool_list = [t for t in tool_list if t.name in wanted]
    workdir = tempfile.mkdtemp(prefix="vorlith-bench-")
    try:
        inputs = os.path.join(workdir, "inputs")
        os.makedirs(inputs)
        groups = load_suite(args, inputs)
        problems = [p for g in groups for p in g]
        if args.list:
            for p in problems:
                print(f"{p.name:<20} {p.family:<14} {p.kind} {p.shape:>10}  {p.source}")
            return 0
        print(f"bench: {len(problems)} problems, tools: "
              + ", ".join(t.name for t in tool_list if t.available()), flush=True)
        runner = Runner(args, tool_list, workdir)
        records = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futures = [pool.submit(runner.run_group, g, i) for i, g in enumerate(groups)]
            for f in futures:
                records.extend(f.result())
        report_tools = tool_list
        if args.reuse:
            kept = reused_records(args.reuse, {t.name for t in tool_list}, {p.name for p in problems})
            records.extend(kept)
            have = {r.tool for r in records}
            report_tools = [t for t in tools.tool_set(vorlith_bin, ppl_bin) if t.name in have]
        meta = {
            "date": datetime.datetime.now().strftime("%Y-%m-%d %H:%M"),
            "machine": f"{platform.machine()}, {os.cpu_count()} cores, {args.jobs} problem(s) at once",
            "timeout_s": args.timeout, "repeats": args.repeats, "short_s": args.short,
            "smoke": args.smoke,
        }
        if args.reuse and not tool_list:
            with open(args.reuse) as f:
                meta = json.load(f)["meta"]  # a rewrite of that run's reports
        elif args.reuse:
            meta["reused"] = f"figures of {', '.join(sorted({r.tool for r in kept}))} from an earlier run"
        stem, plotted = write_reports(args, problems, records, report_tools, meta)
        print(f"bench: wrote {stem}.md, .csv, .json"
              + (", .png, -growth.png" if plotted else "; plot skipped: matplotlib missing"))
    finally:
        tools.kill_running()
        if args.keep:
            print(f"bench: outputs kept in {workdir}")
        else:
            shutil.rmtree(workdir, ignore_errors=True)
    bad = [r for r in records if r.tool.startswith("vorlith")
           and (r.status in ("error", "bad-output", "timeout")
                or r.agreement.startswith("DIFF") or r.edge_agreement.startswith("DIFF"))]
    for r in bad:
        print(f"bench: vorlith disagrees or fails on {r.problem} ({r.tool}): "
              f"{r.status} {r.agreement} {r.edge_agreement} {r.detail}".rstrip(), file=sys.stderr)
    if args.smoke:
        unchecked = [r for r in records if r.tool.startswith("vorlith") and r.status == "ok"
                     and r.agreement in ("", "no exact answer")]
        if unchecked:
            print(f"bench: {len(unchecked)} vorlith answers had no exact peer to check them",
                  file=sys.stderr)
        return 1 if bad or unchecked else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
