#!/usr/bin/env python3
"""Measures what scaling and the answer check do to vorlith's double engine:
for each problem file, lrs's exact answer against vorlith's under each
--scale mode, as a verdict per mode: right (the same rows as lrs after
canonical scaling, every entry compared to its own size), WRONG (exit 0 with
another answer), refused (exit 4, the answer check), time (over the limit).

    python3 tests/cli/measure_scaling.py [--modes up,equilibrate] [--timeout S]
        [--cache DIR] VORLITH FILE... [-- VORLITH-OPTION...]

Files whose exact answer lrs does not find within the time limit are left
out; --cache keeps lrs's answers between runs.
"""

import argparse
import hashlib
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts"))
import polyfiles  # noqa: E402
from regenerate_expected import lrs_input, expected_text  # noqa: E402


def exact_answer(path, timeout, cache):
    with open(path) as f:
        text = f.read()
    cached = None
    if cache:
        os.makedirs(cache, exist_ok=True)
        cached = os.path.join(cache, hashlib.sha1(text.encode()).hexdigest() + ".expected")
        if os.path.exists(cached):
            with open(cached) as f:
                body = f.read()
            return None if body == "timeout\n" else polyfiles.parse_cdd(body)
    with tempfile.NamedTemporaryFile("w", suffix=".in", delete=False) as tmp:
        tmp.write(lrs_input(text))
    try:
        out = subprocess.run(["lrs", tmp.name], capture_output=True, text=True,
                             timeout=timeout).stdout
    except subprocess.TimeoutExpired:
        out = None
    finally:
        os.unlink(tmp.name)
    if out is None:
        body = "timeout\n"
    else:
        body = expected_text(path, text, out)
    if cached:
        with open(cached, "w") as f:
            f.write(body)
    return None if out is None else polyfiles.parse_cdd(body)


def verdict(vorlith, path, options, exact, timeout):
    start = time.monotonic()
    try:
        out = subprocess.run([vorlith, "--quiet"] + options + [path], capture_output=True,
                             text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "time", None, timeout
    seconds = time.monotonic() - start
    if out.returncode == 4:
        return "refused", None, seconds
    if out.returncode != 0:
        return "exit %d" % out.returncode, None, seconds
    ours = polyfiles.parse_cdd(out.stdout)
    wrong = polyfiles.strict_differences(ours, exact)
    return ("WRONG" if wrong else "right"), len(ours.rows), seconds


def main(argv):
    extra = []
    if "--" in argv:
        cut = argv.index("--")
        argv, extra = argv[:cut], argv[cut + 1:]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--modes", default="up,equilibrate")
    parser.add_argument("--timeout", type=float, default=20.0)
    parser.add_argument("--cache")
    parser.add_argument("vorlith")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args(argv[1:])
    modes = args.modes.split(",")
    print("| file | lrs rows | " + " | ".join("--scale %s | s" % m for m in modes) + " |")
    print("|---|---|" + "---|---|" * len(modes))
    for path in args.files:
        exact = exact_answer(path, 3 * args.timeout, args.cache)
        if exact is None:
            print("| %s | lrs over %gs |" % (path, 3 * args.timeout), flush=True)
            continue
        cells = [path, str(len(exact.rows))]
        for mode in modes:
            what, rows, seconds = verdict(args.vorlith, path, ["--scale", mode] + extra, exact,
                                          args.timeout)
            cells.append(what if rows is None or what == "right" else "%s (%d rows)" % (what, rows))
            cells.append("%.2f" % seconds)
        print("| " + " | ".join(cells) + " |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
