#!/usr/bin/env python3
"""Measures what row scaling does to the answers of vorlith: for each problem
file, the exact answer of lrs against vorlith's under --scale up, all and none,
as rows found, rows matching the exact answer, extra rows and missing rows.

    python3 tests/cli/measure_scaling.py VORLITH FILE... [-- VORLITH-OPTION...]
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import polyhedra  # noqa: E402
from regenerate_expected import lrs_input, lrs_rows, expected_text  # noqa: E402


MODES = ("up", "all", "none")


def exact_answer(path):
    with open(path) as f:
        text = f.read()
    with tempfile.NamedTemporaryFile("w", suffix=".in", delete=False) as tmp:
        tmp.write(lrs_input(text))
    try:
        out = subprocess.run(["lrs", tmp.name], capture_output=True, text=True, check=True).stdout
    finally:
        os.unlink(tmp.name)
    kind, regular, lines_rows, ncols = lrs_rows(out)
    return polyhedra.parse_cdd(expected_text(path, kind, regular, lines_rows, ncols or 1))


def run(vorlith, path, options):
    start = time.monotonic()
    out = subprocess.run([vorlith, "--quiet"] + options + [path], capture_output=True, text=True)
    seconds = time.monotonic() - start
    if out.returncode != 0:
        raise RuntimeError("%s failed: %s" % (path, out.stderr))
    return polyhedra.parse_cdd(out.stdout), seconds



def main(argv):
    if "--" in argv:
        cut = argv.index("--")
        argv, extra = argv[:cut], argv[cut + 1:]
    else:
        extra = []
    vorlith, files = argv[1], argv[2:]
    print("| file | exact rows | " + " | ".join(
        "--scale %s: rows / matched / extra / missing | s" % m for m in MODES) + " |")
    print("|---|---|" + "---|---|" * len(MODES))
    for path in files:
        exact = exact_answer(path)
        cells = [os.path.basename(path), str(len(exact.rows))]
        for mode in MODES:
            ours, seconds = run(vorlith, path, ["--scale", mode] + extra)
            matched, surplus, missing = polyhedra.counts_of_matches(ours, exact)
            cells.append("%d / %d / %d / %d" % (len(ours.rows), matched, surplus, missing))
            cells.append("%.2f" % seconds)
        print("| " + " | ".join(cells) + " |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
