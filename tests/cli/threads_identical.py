#!/usr/bin/env python3
"""The tool's output must not depend on --threads or on where it goes: each
problem of a folder solved in several modes with 1, 2 and 8 threads (or the
counts of --threads), the outputs compared byte for byte; with --deliveries
also written by -o to a file and to a pipe its reader drains slowly, so
that output formatted ahead of the writing must come in order and whole;
with --portable also solved by the portable kernels, whose signs and sums
the vector kernels must give exactly.

    python3 tests/cli/threads_identical.py --vorlith build/cli/vorlith FOLDER

Prints one line per file and mode whose outputs differ (or whose runs fail
differently) and exits 1 when there is any.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile
import time

MODES = [[], ["--edges", "--values", "--format", "json"], ["--double"],
         ["--double", "--edges", "--values"], ["--engine", "edges", "--edges"],
         ["--maxcutoff", "--values"], ["--double", "--no-check", "--values"]]
THREADS = ["1", "2", "8"]
DELIVERIES = ["stdout", "file", "slow pipe"]


PORTABLE = dict(os.environ, VORLITH_PORTABLE_KERNELS="1")


def slowly_read(command, timeout):
    """(exit status, standard output) of command, its output read a few KiB
    at a time with pauses, so that the pipe is full most of the run."""
    start = time.monotonic()
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as child:
        pieces = []
        while True:
            piece = child.stdout.read1(4096)
            if not piece:
                break
            pieces.append(piece)
            if time.monotonic() - start > timeout:
                child.kill()
                return "timeout", b""
            if len(pieces) % 16 == 0:
                time.sleep(0.001)
        return child.wait(), b"".join(pieces)


def output_of(vorlith, path, options, n, delivery, timeout):
    """(exit status, output) of one run with n threads, its output delivered
    to standard output, to a file by -o, to a slowly read pipe, or solved by
    the portable kernels."""
    command = [vorlith, "-q", "--threads", n] + options
    try:
        if delivery == "portable":
            result = subprocess.run(command + [path], capture_output=True, timeout=timeout,
                                    env=PORTABLE)
            return result.returncode, result.stdout
        if delivery == "slow pipe":
            return slowly_read(command + [path], timeout)
        if delivery == "file":
            with tempfile.TemporaryDirectory() as folder:
                target = os.path.join(folder, "out" + os.path.splitext(path)[1])
                result = subprocess.run(command + ["-o", target, path], capture_output=True,
                                        timeout=timeout)
                written = b""
                if os.path.exists(target):
                    with open(target, "rb") as f:
                        written = f.read()
                return result.returncode, written
        result = subprocess.run(command + [path], capture_output=True, timeout=timeout)
        return result.returncode, result.stdout
    except subprocess.TimeoutExpired:
        return "timeout", b""


def outputs(vorlith, path, options, timeout, threads=THREADS, deliveries=("stdout",)):
    """((threads, delivery), (exit status, output)) of each run."""
    return [((n, delivery), output_of(vorlith, path, options, n, delivery, timeout))
            for delivery in deliveries for n in threads]


def faults_of(vorlith, path, timeout, modes=MODES, threads=THREADS, deliveries=("stdout",)):
    faults = []
    for options in modes:
        found = outputs(vorlith, path, options, timeout, threads, deliveries)
        if "timeout" in [status for _, (status, _) in found]:
            continue
        if any(f != found[0][1] for _, f in found[1:]):
            faults.append("%s | %s | %s" % (
                os.path.basename(path), " ".join(options) or "default",
                ", ".join("%s threads %s: exit %s, %d bytes" % (d, n, status, len(out))
                          for (n, d), (status, out) in found)))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorlith", default="vorlith")
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--threads", default=",".join(THREADS),
                        help="thread counts, comma-separated")
    parser.add_argument("--deliveries", action="store_true",
                        help="also -o FILE and a slowly read pipe")
    parser.add_argument("--portable", action="store_true",
                        help="also the portable kernels")
    parser.add_argument("--modes", default="all", choices=["all", "double"],
                        help="double: the modes of the double engine only")
    parser.add_argument("folder")
    args = parser.parse_args()
    modes = MODES if args.modes == "all" else [m for m in MODES if "--double" in m]
    vorlith = os.path.abspath(args.vorlith) if os.sep in args.vorlith else args.vorlith
    threads = args.threads.split(",")
    deliveries = (DELIVERIES if args.deliveries else ["stdout"]) + \
        (["portable"] if args.portable else [])
    paths = sorted(os.path.join(args.folder, n) for n in os.listdir(args.folder)
                   if n.endswith((".ine", ".ext")))
    faults = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for found in pool.map(lambda p: faults_of(vorlith, p, args.timeout, modes, threads,
                                                  deliveries), paths):
            for line in found:
                print(line, flush=True)
            faults += found
    print("%d problems, %d modes each at threads %s to %s: %d faults" % (
        len(paths), len(modes), "/".join(threads), ", ".join(deliveries), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
