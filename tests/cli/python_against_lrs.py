#!/usr/bin/env python3
"""The Python package's vertices and facets on the problems of a folder,
in both arithmetics, against lrs's exact answer: exact, the answer of the
file's numbers; double, the nearest doubles of the exact answer of the
numbers as doubles (lrs solving those doubles' exact values).

    PYTHONPATH=build/python python3 tests/cli/python_against_lrs.py FOLDER

Prints one line per fault and exits 1 when there is any.
"""

import argparse
import concurrent.futures
import os
import sys
import tempfile
from fractions import Fraction

import numpy as np
import vorlith

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts"))
sys.path.insert(0, HERE)
import modes_against_lrs  # noqa: E402
import polyfiles  # noqa: E402


def answer_of(pf, exact, threads):
    """The package's answer for the file pf as a Representation."""
    number = (lambda x: x) if exact else float
    arithmetic = "exact" if exact else "double"
    lin = set(pf.linearity)
    n = pf.ncols - 1
    if pf.is_h:
        a = [[-number(x) for x in r[1:]] for i, r in enumerate(pf.rows) if i not in lin]
        b = [number(r[0]) for i, r in enumerate(pf.rows) if i not in lin]
        c = [[-number(x) for x in r[1:]] for i, r in enumerate(pf.rows) if i in lin]
        d = [number(r[0]) for i, r in enumerate(pf.rows) if i in lin]
        args = (np.array(a, dtype=object if exact else float).reshape(len(a), n), b)
        if c:
            args += (np.array(c, dtype=object if exact else float), d)
        v, r, l = vorlith.vertices(*args, arithmetic=arithmetic, threads=threads)
        rows = [[1] + list(p) for p in v] + [[0] + list(x) for x in r]
        return polyfiles.Representation("V", pf.ncols, rows, [[0] + list(x) for x in l])
    points = [[number(x / r[0]) for x in r[1:]] for i, r in enumerate(pf.rows)
              if r[0] and i not in lin]
    rays = [[number(x) for x in r[1:]] for i, r in enumerate(pf.rows) if not r[0] and i not in lin]
    lines = [[number(x) for x in r[1:]] for i, r in enumerate(pf.rows) if i in lin]

    def array(rows):
        return np.array(rows, dtype=object if exact else float).reshape(len(rows), n)
    hull = vorlith.facets(array(points), array(rays) if rays else None,
                          array(lines) if lines else None, arithmetic=arithmetic,
                          threads=threads)
    rows = [[b] + [-x for x in a] for a, b in zip(hull.A, hull.b)]
    eqs = [[d] + [-x for x in c] for c, d in zip(hull.C, hull.d)]
    return polyfiles.Representation("H", pf.ncols, rows, eqs)


def as_doubles(pf):
    """pf with every entry its nearest double's exact value (points divided
    by their leading entry first, as the package receives them)."""
    rows = []
    for r in pf.rows:
        lead = r[0] if not pf.is_h and r[0] else 1
        rows.append([Fraction(float(x / lead)) for x in r])
    return polyfiles.PolyFile(is_h=pf.is_h, rows=rows, linearity=pf.linearity, ncols=pf.ncols,
                              number_type="rational")


def faults_of(path, timeout, threads):
    name = os.path.basename(path)
    pf = polyfiles.normalized(polyfiles.read_file(path))
    faults = []
    reference = modes_against_lrs.reference_of(path, timeout)
    if reference is None:
        return ["%s | lrs | no answer" % name]
    try:
        got = answer_of(pf, True, threads)
        diff = polyfiles.exact_differences(got, reference) if reference.rows or got.rows else []
        if diff:
            faults.append("%s | python exact | %d differences, first %s" % (name, len(diff),
                                                                           diff[0][:100]))
    except Exception as e:  # noqa: BLE001 - every failure is a fault here
        faults.append("%s | python exact | %s: %s" % (name, type(e).__name__, str(e)[:100]))
    doubles = as_doubles(pf)
    with tempfile.TemporaryDirectory() as folder:
        there = os.path.join(folder, "doubles" + (".ine" if pf.is_h else ".ext"))
        with open(there, "w") as f:
            f.write(polyfiles.format_text(doubles))
        reference = modes_against_lrs.reference_of(there, timeout)
    if reference is None:
        return faults + ["%s | lrs of doubles | no answer" % name]
    want = modes_against_lrs.rounded_rows(reference)
    want = None if want is None else set(want)
    try:
        got = answer_of(pf, False, threads)
        rows = {tuple(float(x) for x in r) for r in got.rows}
        if want is not None and not reference.lineality and not got.lineality and rows != want:
            faults.append("%s | python double | %d rows, %d expected; %d extra" % (
                name, len(rows), len(want), len(rows - want)))
    except vorlith.CheckError:
        pass
    except Exception as e:  # noqa: BLE001
        faults.append("%s | python double | %s: %s" % (name, type(e).__name__, str(e)[:100]))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--threads", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("folder")
    args = parser.parse_args()
    paths = sorted(os.path.join(args.folder, n) for n in os.listdir(args.folder)
                   if n.endswith((".ine", ".ext")))
    faults = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        found_each = list(pool.map(lambda p: faults_of(p, args.timeout, args.threads), paths))
    for found in found_each:
        for line in found:
            print(line, flush=True)
        faults += found
    print("%d problems, 2 arithmetics each: %d faults" % (len(paths), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
