#!/usr/bin/env python3
"""Insertion orders of the tool's engine, measured on the benchmark's problems.

For each problem and each order, in both arithmetics (exact, and double
without the answer check, so that a wrong double answer shows as such), the
tool runs once with its log on; the table gives the wall time, the largest
set of rays between two iterations, and whether the answer has the exact
run's number of rays and lineality dimension.

The orders are the tool's own options (the nine documented ones and its
default) and rows orders designed here: each is a permutation of the file's
rows, written into a copy of the file and run with --file-order, so that a
rule can be tried without a build. The rules see the rows as the file writes
them (b, -a) or (t, v).

    python3 bench/order_study.py --vorlith build/cli/vorlith --jobs 2 --timeout 15

A double run that times out skips the exact run of the same order, which is
slower. Results go to bench/results/order_study.{md,json}.
"""

import argparse
import itertools
import concurrent.futures
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import time
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(REPO, "scripts"))
import families  # noqa: E402
import polyfiles  # noqa: E402

PROBLEMS_DIR = os.path.join(os.path.dirname(REPO), "shared", "problems")

DOCUMENTED = ["minindex", "maxindex", "lexmin", "lexmax", "mincutoff", "maxcutoff", "random",
              "minpairs", "maxpairs"]

# Files no order finishes in a minute here; they would only spend the time limit.
TOO_HARD = ["perm10.ine", "zfw91.ine", "zfw91nn.ine", "mit71-61.ine", "c40-20.ext", "cp6.ine",
            "cp7.ext", "zcp6.ine", "kkd38_6.ine", "metric80_16.ine", "m6.ine"]


def _unit_leading(row):
    lead = next((q for q in row if q != 0), Fraction(1))
    return tuple(q / abs(lead) for q in row)


def _zeros(row):
    return sum(1 for q in row if q == 0)


# name -> key of a row (a tuple of Fractions); rows are sorted by it, stably.
ROW_RULES = {
    "lex-file": lambda r: tuple(r),  # the tool's default rule, run through --file-order
    "revlex": None,  # descending: handled below
    "lex-unit": _unit_leading,
    "lex-prim": polyfiles.primitive,
    "zeros-lex": lambda r: (-_zeros(r), tuple(r)),
    "fewzeros-lex": lambda r: (_zeros(r), tuple(r)),
    "colrev-lex": lambda r: tuple(reversed(r)),
    "tail-lex": lambda r: tuple(r[1:]) + (r[0],),
    "norm-lex": lambda r: (sum(q * q for q in _unit_leading(r)), tuple(r)),
}


def permuted_file(pf, rule):
    """pf with its rows in the order of rule (linearity rows renumbered)."""
    rows = pf.rows
    idx = list(range(len(rows)))
    if rule == "revlex":
        idx.sort(key=lambda k: tuple(rows[k]), reverse=True)
    else:
        key = ROW_RULES[rule]
        idx.sort(key=lambda k: key(rows[k]))
    where = {old: new for new, old in enumerate(idx)}
    return polyfiles.PolyFile(is_h=pf.is_h, rows=[rows[k] for k in idx],
                              linearity=sorted(where[k] for k in pf.linearity), ncols=pf.ncols,
                              number_type=pf.number_type)


def problems(args):
    """[(name, path of an exact file as the tool reads it)]."""
    out = []
    gen = os.path.join(args.work, "families")
    os.makedirs(gen, exist_ok=True)
    wanted = {"cube-H": (8, 10, 12), "cube-V": (8, 10, 12), "cross-V": (8, 10, 12),
              "cross-H": (8, 10, 12), "cyclic-V d6": (20, 48), "cyclic-V d8": (20, 26, 34),
              "rand01-V": (40, 52, 64), "sphere-V d4": (200, 800), "sphere-H d4": (200, 800),
              "points-V": (3, 4, 5, 6)}
    for family, members in families.families():
        for name, size, pf in members:
            if size in wanted.get(family, ()):
                path = os.path.join(gen, name + (".ine" if pf.is_h else ".ext"))
                polyfiles.write_file(path, pf)
                out.append((name, path))
    found = []
    for root, _, files in os.walk(args.problems):
        for f in sorted(files):
            if (f.endswith(".ine") or f.endswith(".ext")) and f not in TOO_HARD:
                found.append(os.path.join(root, f))
    seen = set()
    for path in sorted(found):
        base = os.path.basename(path)
        if base in seen:  # the same file in two folders
            continue
        seen.add(base)
        out.append((os.path.relpath(path, args.problems), path))
    return out


TOTAL = re.compile(r"Total number of rays =\s+(\d+)")


def run(cmd, limit, log_path):
    start = time.perf_counter()
    with open(log_path, "w") as log:
        try:
            proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=log, timeout=limit,
                                  text=True)
        except subprocess.TimeoutExpired:
            return {"status": "T/O", "seconds": limit}
    seconds = time.perf_counter() - start
    largest = 0
    with open(log_path, errors="replace") as log:
        for line in log:
            m = TOTAL.search(line)
            if m:
                largest = max(largest, int(m.group(1)))
    os.unlink(log_path)
    if proc.returncode != 0:
        return {"status": f"exit {proc.returncode}", "seconds": seconds}
    doc = json.loads(proc.stdout)
    rays = len(doc["rays"])
    return {"status": "ok", "seconds": seconds, "rays": rays, "lineality": len(doc["lineality"]),
            "largest": max(largest, rays)}


def study(args):
    orders = ["default"] + DOCUMENTED + list(ROW_RULES)
    if args.orders:
        orders = [o for o in orders if o in args.orders.split(",")]
    todo = problems(args)
    if args.only:
        todo = [(n, p) for n, p in todo if any(w in n for w in args.only.split(","))]
    results = {}
    counter = itertools.count()

    def one(name, path, order, arithmetic):
        serial = next(counter)
        file = path
        flags = []
        if order in ROW_RULES:
            pf = polyfiles.normalized(polyfiles.read_file(path))
            file = os.path.join(args.work, f"{serial}-{os.path.basename(path)}")
            polyfiles.write_file(file, permuted_file(pf, order))
            flags = ["--file-order"]
        elif order != "default":
            flags = ["--" + order]
        arith = ["--exact"] if arithmetic == "exact" else ["--double", "--no-check"]
        cmd = [args.vorlith, "--format", "json", "--log", "--threads", "1"] + arith + flags + [file]
        runs = []
        for _ in range(args.repeat):
            runs.append(run(cmd, args.timeout, os.path.join(args.work, f"log-{serial}")))
            if runs[-1]["status"] != "ok" or runs[-1]["seconds"] < 0.1:
                break
        r = sorted(runs, key=lambda each: each["seconds"])[len(runs) // 2]
        if file != path:
            os.unlink(file)
        return r

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for name, path in todo:
            # The default's exact run first: it decides whether the problem is in
            # the suite and gives the reference answer.
            ref = one(name, path, "default", "exact")
            if ref["status"] != "ok" or ref["seconds"] < args.min_seconds:
                print(f"{name}: default exact {ref['status']} in {ref['seconds']:.3g} s, left out",
                      flush=True)
                continue
            res = {("default", "exact"): ref}
            doubles = {o: pool.submit(one, name, path, o, "double") for o in orders}
            exacts = {}
            for o, fut in doubles.items():
                res[(o, "double")] = fut.result()
                if o != "default" and res[(o, "double")]["status"] != "T/O":
                    exacts[o] = pool.submit(one, name, path, o, "exact")
            for o, fut in exacts.items():
                res[(o, "exact")] = fut.result()
            for (o, a), r in res.items():
                if r["status"] == "ok":
                    r["right"] = r["rays"] == ref["rays"] and r["lineality"] == ref["lineality"]
            results[name] = res
            print(f"{name}: " + " ".join(
                f"{o}={res[(o, 'exact')]['seconds']:.3g}" for o in orders
                if (o, "exact") in res), flush=True)
    return orders, results


def cell(r):
    if r is None:
        return "–"
    if r["status"] != "ok":
        return r["status"]
    mark = "" if r.get("right", True) else " ✗"
    return f"{r['seconds']:.3g} / {r['largest']}{mark}"


def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else float("nan")


def report(args, orders, results):
    floor = 0.01  # below it, process start-up decides the time
    md = ["# Insertion orders on the suite", "",
          f"{time.strftime('%Y-%m-%d %H:%M')}; one thread, {args.jobs} runs at once, time limit "
          f"{args.timeout:g} s, median of {args.repeat} run(s) (runs under 0.1 s once). Cells: wall seconds / largest ray set between iterations; "
          "✗ = not the exact answer's ray count (double runs are without the answer check); "
          "T/O = timed out (a double T/O skips the exact run).", ""]
    for arithmetic in ("exact", "double"):
        md += [f"## {arithmetic}", "", "| order | geo. mean time (T/O = limit) | vs default | "
               "geo. mean largest set | T/O | wrong | worst ratio to default (problem) |",
               "|---|---|---|---|---|---|---|"]
        base = {n: max(floor, res[("default", arithmetic)]["seconds"])
                for n, res in results.items() if ("default", arithmetic) in res}
        for o in orders:
            times, sizes, timeouts, wrong, worst = [], [], 0, 0, (0, "")
            for n, res in results.items():
                r = res.get((o, arithmetic)) or {"status": "T/O", "seconds": args.timeout}
                t = max(floor, r["seconds"])
                times.append(t)
                timeouts += r["status"] == "T/O"
                wrong += r["status"] == "ok" and not r.get("right", True)
                if r["status"] == "ok":
                    sizes.append(max(1, r["largest"]))
                if n in base and t / base[n] > worst[0]:
                    worst = (t / base[n], n)
            g = geomean(times)
            md.append(f"| {o} | {g:.4g} | {g / geomean(list(base.values())):.3f} | "
                      f"{geomean(sizes):.4g} | {timeouts} | {wrong} | {worst[0]:.2f} ({worst[1]}) |")
        md.append("")
    md += ["## Per problem", "", "| problem | arith. | " + " | ".join(orders) + " |",
           "|---|---|" + "---|" * len(orders)]
    for n, res in results.items():
        for arithmetic in ("exact", "double"):
            md.append(f"| {n} | {arithmetic} | " +
                      " | ".join(cell(res.get((o, arithmetic))) for o in orders) + " |")
    text = "\n".join(md) + "\n"
    with open(args.out + ".md", "w") as f:
        f.write(text)
    with open(args.out + ".json", "w") as f:
        json.dump({n: {f"{o}/{a}": r for (o, a), r in res.items()} for n, res in results.items()},
                  f, indent=1)
    print(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--vorlith", default=os.path.join(REPO, "build", "cli", "vorlith"))
    ap.add_argument("--problems", default=PROBLEMS_DIR)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--timeout", type=float, default=15.0)
    ap.add_argument("--repeat", type=int, default=1,
                    help="runs of each order, the median taken (runs under 0.1 s once)")
    ap.add_argument("--min-seconds", type=float, default=0.0,
                    help="leave out problems whose default exact run takes less")
    ap.add_argument("--orders", help="comma-separated subset of the orders")
    ap.add_argument("--only", help="comma-separated parts of problem names to keep")
    ap.add_argument("--out", default=os.path.join(HERE, "results", "order_study"))
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as work:
        args.work = work
        orders, results = study(args)
        report(args, orders, results)


if __name__ == "__main__":
    main()
