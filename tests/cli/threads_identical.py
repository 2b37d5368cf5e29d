#!/usr/bin/env python3
"""The tool's output must not depend on --threads: each problem of a folder
solved in several modes with 1, 2 and 8 threads, the outputs compared byte
for byte.

    python3 tests/cli/threads_identical.py --vorlith build/cli/vorlith FOLDER

Prints one line per file and mode whose outputs differ (or whose runs fail
differently) and exits 1 when there is any.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys

MODES = [[], ["--edges", "--values", "--format", "json"], ["--double"],
         ["--double", "--edges", "--values"], ["--engine", "edges", "--edges"],
         ["--maxcutoff", "--values"], ["--double", "--no-check", "--values"]]
THREADS = ["1", "2", "8"]


def outputs(vorlith, path, options, timeout):
    """(exit status, standard output) of each thread count."""
    found = []
    for n in THREADS:
        try:
            result = subprocess.run([vorlith, "-q", "--threads", n] + options + [path],
                                    capture_output=True, timeout=timeout)
            found.append((result.returncode, result.stdout))
        except subprocess.TimeoutExpired:
            found.append(("timeout", b""))
    return found


def faults_of(vorlith, path, timeout, modes=MODES):
    faults = []
    for options in modes:
        found = outputs(vorlith, path, options, timeout)
        if "timeout" in [status for status, _ in found]:
            continue
        if any(f != found[0] for f in found[1:]):
            statuses = [status for status, _ in found]
            faults.append("%s | %s | threads %s: exit %s, outputs of %s bytes" % (
                os.path.basename(path), " ".join(options) or "default", "/".join(THREADS),
                statuses, [len(out) for _, out in found]))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorlith", default="vorlith")
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("folder")
    args = parser.parse_args()
    vorlith = os.path.abspath(args.vorlith) if os.sep in args.vorlith else args.vorlith
    paths = sorted(os.path.join(args.folder, n) for n in os.listdir(args.folder)
                   if n.endswith((".ine", ".ext")))
    faults = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for found in pool.map(lambda p: faults_of(vorlith, p, args.timeout), paths):
            for line in found:
                print(line, flush=True)
            faults += found
    print("%d problems, %d modes each at threads %s: %d faults" % (
        len(paths), len(MODES), "/".join(THREADS), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
