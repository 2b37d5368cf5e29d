#!/usr/bin/env python3
"""The tool's default run on every problem file of a folder, against lrs.

For each *.ine and *.ext file under the folder (default: the field's real
problems in ../shared/problems beside the repository), lrs computes the other
representation with a time limit; where it finishes, vorlith runs on the
file as a user would run it (no options) with the same limit, and the two
answers are compared exactly: rows as sets after canonical scaling (each row
projected off the lineality space, vertices to leading 1, other rows to
primitive integers), lineality spaces by their span. Where lrs says it
restarted in 128-bit or GMP arithmetic, scdd_gmp answers too and is the
reference when the two peers disagree (lrs 7.1 once printed a wrong integer
in its 128-bit mode).

A vorlith run that exits with an error is a refusal, not a wrong answer; the
script exits 1 when any answer is wrong.

    python3 tests/cli/sweep_against_lrs.py --vorlith build/cli/vorlith --jobs 4
"""

import argparse
import concurrent.futures
import copy
import os
import subprocess
import sys
import tempfile
import time
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "scripts"))
import polyfiles  # noqa: E402


def run(cmd, limit, cwd=None):
    """(status, stdout, stderr, seconds) with status ok | error | timeout."""
    start = time.perf_counter()
    try:
        result = subprocess.run(cmd, capture_output=True, text=True, timeout=limit, cwd=cwd,
                                errors="replace")
    except subprocess.TimeoutExpired:
        return "timeout", "", "", limit
    seconds = time.perf_counter() - start
    return ("ok" if result.returncode == 0 else "error"), result.stdout, result.stderr, seconds


def answer(text, apex_dropped=False):
    rep = polyfiles.parse_cdd(text, True)
    if apex_dropped and rep.kind == "V" and not any(r[0] for r in rep.rows):
        # cddlib writes the cone of a system with b = 0 by its rays alone;
        # lrs and vorlith add its apex, the origin.
        rep.rows.append([Fraction(1)] + [Fraction(0)] * (rep.ncols - 1))
    return rep


def once_each(rep):
    """rep's rows less those equal to an earlier one after canonical scaling:
    lrs prints some rays twice (nonfull), which the exact comparison counts once."""
    seen, rows = set(), []
    for row in rep.rows:
        key = frozenset(polyfiles.exact_canonical_rows(
            polyfiles.Representation(rep.kind, rep.ncols, [row], rep.lineality)))
        if key not in seen:
            seen.add(key)
            rows.append(row)
    return rows


def count(rep):
    rows = len(polyfiles.exact_canonical_rows(rep))
    return "%d" % rows + (" +%dL" % len(rep.lineality) if rep.lineality else "")


def scdd_gmp_answer(exact_text, is_h, folder, limit):
    name = "problem" + (".ine" if is_h else ".ext")
    with open(os.path.join(folder, name), "w") as f:
        f.write(exact_text)
    status, _, _, _ = run(["scdd_gmp", name], limit, cwd=folder)
    if status != "ok":
        return None, status
    suffix = ".ext" if is_h else ".ine"
    for candidate in (name[:-4] + suffix, name + suffix):
        path = os.path.join(folder, candidate)
        if os.path.exists(path):
            with open(path) as f:
                text = f.read()
            try:
                return answer(text, apex_dropped=True), "ok"
            except ValueError:
                return None, "unreadable output"
    return None, "no output"


def sweep_one(path, args):
    """One table row: (file, lrs count, vorlith count, verdict, note)."""
    name = os.path.relpath(path, args.problems)
    try:
        exact_file = polyfiles.normalized(polyfiles.read_file(path))
    except (ValueError, ZeroDivisionError) as e:
        return name, "-", "-", "unreadable", str(e)[:60]
    # The peers get the rows alone: options after 'end' (LP objectives,
    # redundancy removal) would change what lrs computes.
    exact_text = polyfiles.format_text(exact_file)
    with tempfile.TemporaryDirectory() as folder:
        lrs_input = os.path.join(folder, "lrs" + (".ine" if exact_file.is_h else ".ext"))
        with open(lrs_input, "w") as f:
            f.write(exact_text)
        lrs_status, lrs_out, lrs_err, lrs_seconds = run(["lrs", lrs_input], args.timeout)
        if lrs_status != "ok" or "begin" not in lrs_out:
            return name, "lrs " + lrs_status, "-", "not solved by lrs", ""
        restarted = "restart" in (lrs_out + lrs_err).lower()
        try:
            reference = answer(lrs_out)
        except ValueError as e:
            return name, "lrs unreadable", "-", "not solved by lrs", str(e)[:60]
        note = "lrs %.1fs" % lrs_seconds
        if restarted:
            gmp, gmp_status = scdd_gmp_answer(exact_text, exact_file.is_h, folder, args.timeout)
            if gmp is None:
                note += "; lrs restarted, scdd_gmp " + gmp_status
            elif polyfiles.exact_differences(gmp, reference):
                note += "; lrs restarted and disagrees with scdd_gmp, which is the reference"
                reference = gmp
            else:
                note += "; lrs restarted, scdd_gmp agrees"

        status, out, err, seconds = run([args.vorlith] + args.tool_args + [path], args.timeout)
        if status == "timeout":
            return name, count(reference), "-", "timeout", note
        if status == "error":
            said = err.strip().splitlines()[-1] if err.strip() else "no message"
            return name, count(reference), "-", "refused", note + "; " + said[:80]
        note += "; vorlith %.1fs" % seconds
        try:
            ours = answer(out)
        except ValueError as e:
            # Exit 0 with an answer that is not a representation is a wrong answer.
            return name, count(reference), "-", "mismatch", note + "; unreadable output: " + str(e)[:60]
        nearest = None
        if "--double" in args.tool_args and "--no-check" not in args.tool_args and \
                not reference.lineality:
            import modes_against_lrs  # noqa: E402 - it imports this module
            nearest = modes_against_lrs.rounded_rows(reference)
        if nearest is not None:
            # A proven answer is the exact one rounded to the nearest doubles.
            differences = modes_against_lrs.nearest_differences(polyfiles.parse_cdd(out),
                                                                nearest)
        elif "--double" in args.tool_args:
            # Every entry against its own size, as the double engine's tests compare.
            in_doubles = copy.copy(reference)
            in_doubles.rows = [[float(x) for x in row] for row in once_each(reference)]
            in_doubles.lineality = [[float(x) for x in row] for row in reference.lineality]
            differences = polyfiles.strict_differences(polyfiles.parse_cdd(out),
                                                       in_doubles)
        else:
            differences = polyfiles.exact_differences(ours, reference)
        verdict = "mismatch" if differences else "match"
        if differences:
            note += "; %d differences, first: %s" % (len(differences), differences[0][:80])
        return name, count(reference), count(ours), verdict, note


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorlith", default=os.path.join(REPO, "build", "cli", "vorlith"))
    parser.add_argument("--problems",
                        default=os.path.join(os.path.dirname(REPO), "shared", "problems"))
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds per file per tool")
    parser.add_argument("--jobs", type=int, default=4, help="files at once")
    parser.add_argument("--only", default="", help="files whose path contains this text")
    parser.add_argument("--tool-args", default="",
                        help="options for vorlith, e.g. '--double --no-check' (default: none, "
                             "as a user runs it); answers under --double are compared entry by "
                             "entry within a tolerance relative to each entry")
    args = parser.parse_args()
    args.tool_args = args.tool_args.split()
    args.vorlith = os.path.abspath(args.vorlith)
    paths = sorted(os.path.join(root, f) for root, _, files in os.walk(args.problems)
                   for f in files if f.endswith((".ine", ".ext")) and args.only in
                   os.path.join(root, f))
    if not paths:
        print("sweep: no *.ine or *.ext files under %s" % args.problems, file=sys.stderr)
        return 2
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = {pool.submit(sweep_one, p, args): p for p in paths}
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            print("[%d/%d] %s" % (done, len(paths), " | ".join(future.result())),
                  file=sys.stderr, flush=True)
        rows = [future.result() for future in futures]

    print("| file | lrs | vorlith | verdict | note |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    tally = {}
    for row in rows:
        tally[row[3]] = tally.get(row[3], 0) + 1
    print("\n" + ", ".join("%s: %d" % item for item in sorted(tally.items())))
    return 1 if tally.get("mismatch") else 0


if __name__ == "__main__":
    sys.exit(main())
