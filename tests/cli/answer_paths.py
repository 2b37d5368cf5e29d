#!/usr/bin/env python3
"""How many problems each path of the tool answered: the double attempt
proven by the certificate (every ray simple, or with degenerate rays), or the
exact engine and why the attempt did not answer, as --stats names them.

    python3 tests/cli/answer_paths.py --vorlith build/cli/vorlith [--double] FOLDER...

A FOLDER may also be one of the held-out generators (degenerate_hulls,
held_out_problems, rounding_problems, hunt_problems), whose
problems are written to a temporary folder first.
"""

import argparse
import collections
import concurrent.futures
import importlib
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import sweep_against_lrs  # noqa: E402

# The phrase after "answered by:"; the number of degenerate rays is dropped
# from the key.
ANSWERED = re.compile(r"^\* answered by: (.*)$", re.M)


def path_of(vorlith, options, path, timeout):
    status, out, err, _ = sweep_against_lrs.run([vorlith, "-q", "--stats"] + options + [path],
                                                timeout)
    if status != "ok":
        return status
    found = ANSWERED.search(out)
    if not found:
        return "not said"
    return re.sub(r"with \d+ degenerate rays?", "with degenerate rays", found.group(1))


def problem_files(source, folder):
    if os.path.isdir(source):
        return sorted(os.path.join(source, n) for n in os.listdir(source)
                      if n.endswith((".ine", ".ext")))
    module = importlib.import_module(source)
    out = os.path.join(folder, source)
    os.makedirs(out, exist_ok=True)
    argv, sys.argv = sys.argv, [source, out]
    try:
        module.main()
    finally:
        sys.argv = argv
    return problem_files(out, folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorlith", default="vorlith")
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--double", action="store_true", help="count --double's paths")
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()
    vorlith = os.path.abspath(args.vorlith) if os.sep in args.vorlith else args.vorlith
    options = ["--double"] if args.double else []
    with tempfile.TemporaryDirectory() as folder:
        for source in args.sources:
            paths = problem_files(source, folder)
            with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
                found = list(pool.map(lambda p: path_of(vorlith, options, p, args.timeout),
                                      paths))
            counts = collections.Counter(found)
            print("%s (%d problems%s):" % (os.path.basename(source.rstrip("/")), len(paths),
                                           ", --double" if args.double else ""))
            for what, n in counts.most_common():
                print("  %5d  %s" % (n, what))
            for p, what in zip(paths, found):
                if os.environ.get("ANSWER_PATHS_LIST"):
                    print("    %s: %s" % (os.path.basename(p), what))
    return 0


if __name__ == "__main__":
    sys.exit(main())
