#!/usr/bin/env python3
"""Problems of a folder solved by the tool in each mode a user can ask for,
against lrs's exact answer: the default and every order, engine and thread
count, the three output formats read back exactly, --values (each the
exact product of an input row and an output row), --edges (the pairs of
output rows whose common tight rows no third row's contain, computed here
from the input), and --double, whose answer is lrs's rounded. An answer of
--double --no-check may be wrong, but must say that it is unproven.

    python3 tests/cli/modes_against_lrs.py --vorlith build/cli/vorlith FOLDER

Prints one line per fault and exits 1 when there is any.
"""

import argparse
import concurrent.futures
import copy
import json
import os
import sys
import tempfile
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts"))
sys.path.insert(0, HERE)
import polyfiles  # noqa: E402
import sweep_against_lrs  # noqa: E402

ORDERS = ["--minindex", "--maxindex", "--lexmin", "--lexmax", "--mincutoff", "--maxcutoff",
          "--random", "--minpairs", "--maxpairs", "--file-order"]

# Each mode: (name, options, how the output reads).
EXACT_MODES = ([("default", [], "cdd"), ("exact", ["--exact"], "cdd")] + [(o[2:], [o], "cdd") for o in ORDERS] +
               [("threads %s" % n, ["--threads", n], "cdd") for n in ("1", "3", "8")] +
               [("engine edges", ["--engine", "edges"], "cdd"),
                ("json", ["--format", "json"], "json"),
                ("plain", ["--format", "plain"], "plain"),
                ("values", ["--values", "--format", "json"], "json"),
                ("edges", ["--edges", "--format", "json"], "json"),
                ("edges, engine edges, 3 threads",
                 ["--edges", "--engine", "edges", "--threads", "3", "--format", "json"], "json"),
                ("edges maxcutoff", ["--edges", "--maxcutoff", "--format", "json"], "json")])
DOUBLE_MODES = ([("double", ["--double"], "cdd"),
                 ("arithmetic double", ["--arithmetic", "double", "--threads", "3"], "cdd"),
                 ("double threads 8", ["--double", "--threads", "8"], "cdd"),
                 ("double json", ["--double", "--format", "json"], "json"),
                 ("double edges", ["--double", "--edges", "--values", "--format", "json"],
                  "json")] +
                [("double " + o[2:], ["--double", o], "cdd") for o in ORDERS])


def representation_of(text, form, exact):
    """The output as a Representation, and its JSON object (or None)."""
    number = Fraction if exact else float
    if form == "cdd":
        return polyfiles.parse_cdd(text, exact), None
    if form == "json":
        obj = json.loads(text)
        kind = {"H-representation": "H", "V-representation": "V"}.get(obj["representation"],
                                                                      "cone")
        rows = [[number(x) for x in r] for r in obj["rays"]]
        lin = [[number(x) for x in r] for r in obj["lineality"]]
        return polyfiles.Representation(kind, obj["columns"], rows, lin), obj
    sections, current, ncols = {}, None, 0
    for line in text.splitlines():
        if line.startswith("#"):
            words = line[1:].split()
            if len(words) == 3 and words[0] in ("rays", "lineality"):
                current = sections.setdefault(words[0], [])
                ncols = int(words[2])
            else:
                current = None
        elif current is not None and line.strip():
            current.append([number(x) for x in line.split()])
    return polyfiles.Representation("?", ncols, sections.get("rays", []),
                                    sections.get("lineality", [])), None


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def constraint_rows(input_pf):
    """Rows whose zero sets decide adjacency of the output rows: the input's,
    with x0 >= 0 for an H-file and the apex for a V-file of no point."""
    rows = [list(r) for r in input_pf.rows]
    if input_pf.is_h:
        rows.append([Fraction(1)] + [Fraction(0)] * (input_pf.ncols - 1))
    elif not any(r[0] for r in rows):
        rows.append([Fraction(1)] + [Fraction(0)] * (input_pf.ncols - 1))
    return rows


def expected_edges(rows, constraints):
    zero = [frozenset(k for k, c in enumerate(constraints) if dot(r, c) == 0) for r in rows]
    pairs = set()
    for i in range(len(rows)):
        for j in range(i + 1, len(rows)):
            common = zero[i] & zero[j]
            if not any(common <= zero[k] for k in range(len(rows)) if k not in (i, j)):
                pairs.add((i + 1, j + 1))
    return pairs


def check_extras(obj, rep, input_pf, exact, exact_rows=None):
    """Faults of the values and edges of a JSON answer; exact_rows maps a
    rounded row to the exact row it rounds (rounded_rows), where known."""
    faults = []
    if "values" in obj:
        value_rows = obj["value_rows"]
        for k, (row, values) in enumerate(zip(rep.rows, obj["values"])):
            # A rounded row's entries below the doubles' range are 0, but
            # count in the product with a huge input entry: the exact row's.
            row = (exact_rows or {}).get(tuple(row), row)
            for i, v in zip(value_rows, values):
                want = dot(input_pf.rows[i - 1], row)
                got = Fraction(v) if exact else float(v)
                # A rounded answer's values are those of the exact rows,
                # rounded: close to the product within its terms' size.
                size = sum(abs(x * y) for x, y in zip(input_pf.rows[i - 1], row))
                if got != want if exact else abs(got - float(want)) > 1e-7 * float(size):
                    faults.append("value of input row %d at output row %d: %s, not %s" %
                                  (i, k + 1, got, want))
                if faults:
                    return faults
    # The test here is cubic in the rows: large answers are left to the peers' sweeps.
    if "edges" in obj and exact and len(rep.rows) <= 400:
        got = {tuple(e) for e in obj["edges"]}
        want = expected_edges(rep.rows, constraint_rows(input_pf))
        if got != want:
            faults.append("edges: %d given, %d expected; extra %s, missing %s" % (
                len(got), len(want), sorted(got - want)[:3], sorted(want - got)[:3]))
    return faults


def reference_of(path, timeout):
    """lrs's exact answer for the file (scdd_gmp's where lrs restarted and they differ)."""
    args = argparse.Namespace(problems=os.path.dirname(path), timeout=timeout,
                              vorlith="true", tool_args=[])
    exact_file = polyfiles.normalized(polyfiles.read_file(path))
    exact_text = polyfiles.format_text(exact_file)
    with tempfile.TemporaryDirectory() as folder:
        lrs_input = os.path.join(folder, "lrs" + (".ine" if exact_file.is_h else ".ext"))
        with open(lrs_input, "w") as f:
            f.write(exact_text)
        status, out, err, _ = sweep_against_lrs.run(["lrs", lrs_input], args.timeout)
        if status == "ok" and "no feasible solution" in out.lower():
            return polyfiles.Representation("V", exact_file.ncols, [], [])
        if status != "ok" or "begin" not in out:
            return None
        reference = sweep_against_lrs.answer(out)
        if "restart" in (out + err).lower():
            gmp, _ = sweep_against_lrs.scdd_gmp_answer(exact_text, exact_file.is_h, folder,
                                                       args.timeout)
            if gmp is not None and polyfiles.exact_differences(gmp, reference):
                reference = gmp
    return reference


def in_doubles(reference):
    """The reference rounded to doubles, rows other than vertices scaled to a
    largest entry of 1 first; None when a vertex is beyond doubles' range."""
    def rounded_row(r, is_vertex):
        if not is_vertex:
            largest = max(abs(x) for x in r) or 1
            r = [x / largest for x in r]
        return [float(x) for x in r]

    rounded = copy.copy(reference)
    try:
        rounded.rows = [rounded_row(r, reference.kind == "V" and r[0] != 0)
                        for r in sweep_against_lrs.once_each(reference)]
    except OverflowError:
        return None
    rounded.lineality = [rounded_row(r, False) for r in reference.lineality]
    return rounded


def rounded_rows(reference):
    """The reference's rows as the tool rounds an exact answer: vertices with
    leading 1, other rows divided by the magnitude of their first nonzero
    entry, each entry then the nearest double, each mapped to the exact row
    so divided; None beyond doubles' range."""
    rows = {}
    for r in reference.rows:
        first = next(x for x in r if x)
        divisor = r[0] if reference.kind == "V" and r[0] else abs(first)
        scaled = [x / divisor for x in r]
        try:
            rows[tuple(float(x) for x in scaled)] = scaled
        except OverflowError:
            return None
    return rows


def nearest_differences(rep, nearest):
    """Rows of rep that are not nearest doubles of a reference row, and
    reference rows whose nearest doubles rep lacks."""
    got = {tuple(r) for r in rep.rows}
    return (["unexpected row %s" % list(r) for r in sorted(got - set(nearest))] +
            ["missing row %s" % list(r) for r in sorted(set(nearest) - got)])


def faults_of(path, vorlith, timeout, modes, round_trip=True):
    """Lines 'file | mode | fault' for one problem (and of its answer read
    back, unless round_trip is False)."""
    name = os.path.basename(path)
    reference = reference_of(path, timeout)
    if reference is None:
        return ["%s | lrs | no answer from lrs" % name]
    input_pf = polyfiles.normalized(polyfiles.read_file(path))
    faults = []
    for mode, options, form in modes:
        exact = "--double" not in options and "double" not in options
        status, out, err, _ = sweep_against_lrs.run([vorlith, "--quiet"] + options + [path],
                                                    timeout)
        rounded = None if exact else in_doubles(reference)
        if not exact and rounded is None:
            if status == "ok":
                faults.append("%s | %s | exit 0 with a vertex beyond doubles" % (name, mode))
            continue
        if status != "ok":
            if exact or "beyond the range of doubles" not in err:
                faults.append("%s | %s | %s: %s" % (name, mode, status, err.strip()[-120:]))
            continue
        try:
            rep, obj = representation_of(out, form, exact)
        except (ValueError, KeyError) as e:
            faults.append("%s | %s | unreadable output: %s" % (name, mode, str(e)[:80]))
            continue
        if form != "cdd":
            rep.kind = reference.kind
        nearest = None if exact else rounded_rows(reference)
        if exact:
            diff = polyfiles.exact_differences(rep, reference)
        elif not reference.lineality and nearest is not None:
            # Exactly the reference's nearest doubles, as the tool promises:
            # a digit too few or too many in the writing is a fault too.
            diff = nearest_differences(rep, nearest)
        else:
            diff = polyfiles.strict_differences(rep, rounded)
        if diff:
            faults.append("%s | %s | %d differences, first %s" % (name, mode, len(diff),
                                                                  diff[0][:100]))
            continue
        if obj is not None:
            faults += ["%s | %s | %s" % (name, mode, f)
                       for f in check_extras(obj, rep, input_pf, exact, nearest)]
    faults += plain_cone_faults(path, reference, vorlith, timeout)
    return faults + round_trip_faults(path, reference, vorlith, timeout) if round_trip else faults


ROUND_TRIP_LIMIT = 5  # seconds


def round_trip_faults(path, reference, vorlith, timeout):
    """The tool's exact output read back by the tool: the same polyhedron as
    lrs's answer read back by lrs."""
    name = os.path.basename(path)
    if not reference.rows:
        return []
    with tempfile.TemporaryDirectory() as folder:
        there = os.path.join(folder, "there" + (".ext" if reference.kind == "V" else ".ine"))
        status, out, err, _ = sweep_against_lrs.run([vorlith, "-q", "-o", there, path], timeout)
        if status != "ok":
            return ["%s | round trip | %s: %s" % (name, status, err.strip()[-120:])]
        # The round trip is checked where lrs reads the tool's answer back
        # quickly; its facets of large rationals can take lrs minutes.
        back = reference_of(there, min(timeout, ROUND_TRIP_LIMIT))
        status, out, err, _ = sweep_against_lrs.run([vorlith, "-q", there], timeout)
    if back is None:
        return []
    if status != "ok":
        return ["%s | round trip | %s: %s" % (name, status, err.strip()[-120:])]
    diff = polyfiles.exact_differences(polyfiles.parse_cdd(out, True), back)
    return ["%s | round trip | %d differences, first %s" % (name, len(diff), diff[0][:100])] \
        if diff else []


def plain_cone_faults(path, reference, vorlith, timeout):
    """An H-file whose rows all have b = 0 is the cone {x : A x >= 0, E x = 0}
    of a plain matrix and --eqs: its rays and lineality must be lrs's rays
    and lines, in both arithmetics."""
    pf = polyfiles.normalized(polyfiles.read_file(path))
    if not pf.is_h or any(r[0] for r in pf.rows):
        return []
    name = os.path.basename(path)
    lin = set(pf.linearity)
    a = [r[1:] for i, r in enumerate(pf.rows) if i not in lin]
    e = [r[1:] for i, r in enumerate(pf.rows) if i in lin]
    want = polyfiles.Representation("cone", pf.ncols - 1,
                                    [r[1:] for r in reference.rows if r[0] == 0],
                                    [r[1:] for r in reference.lineality])
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        files = []
        for rows, file_name in ((a or [[0] * (pf.ncols - 1)], "a.txt"), (e, "e.txt")):
            with open(os.path.join(folder, file_name), "w") as f:
                f.write("".join(" ".join(str(x) for x in r) + "\n" for r in rows))
            files.append(os.path.join(folder, file_name))
        eqs = ["--eqs", files[1]] if e else []
        for arithmetic in ([], ["--double"]):
            status, out, err, _ = sweep_against_lrs.run(
                [vorlith, "-q", "--plain"] + arithmetic + eqs + [files[0]], timeout)
            mode = "plain cone " + " ".join(arithmetic)
            if status != "ok":
                faults.append("%s | %s | %s: %s" % (name, mode, status, err.strip()[-120:]))
                continue
            rep, _ = representation_of(out, "plain", not arithmetic)
            rep.kind = "cone"
            if arithmetic:
                rounded = in_doubles(want)
                diff = polyfiles.strict_differences(rep, rounded) if rounded else []
            else:
                diff = polyfiles.exact_differences(rep, want)
            if diff:
                faults.append("%s | %s | %d differences, first %s" % (name, mode, len(diff),
                                                                      diff[0][:100]))
    return faults


def unproven_said(path, vorlith, timeout):
    """A fault line unless --double --no-check says its answer is unproven."""
    status, out, err, _ = sweep_against_lrs.run([vorlith, "--double", "--no-check", path],
                                                timeout)
    if status == "ok" and "unproven" not in (out + err):
        return ["%s | double no-check | answer not said to be unproven" % os.path.basename(path)]
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorlith", default="vorlith")
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--modes", default="all", choices=["all", "exact", "double"])
    parser.add_argument("--only", default="", help="modes whose name contains this text")
    parser.add_argument("folder")
    args = parser.parse_args()
    vorlith = os.path.abspath(args.vorlith) if os.sep in args.vorlith else args.vorlith
    modes = {"all": EXACT_MODES + DOUBLE_MODES, "exact": EXACT_MODES,
             "double": DOUBLE_MODES}[args.modes]
    modes = [m for m in modes if args.only in m[0]]
    paths = sorted(os.path.join(args.folder, n) for n in os.listdir(args.folder)
                   if n.endswith((".ine", ".ext")))
    faults = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for found in pool.map(lambda p: faults_of(p, vorlith, args.timeout, modes) +
                              unproven_said(p, vorlith, args.timeout), paths):
            for line in found:
                print(line, flush=True)
            faults += found
    print("%d problems, %d modes each: %d faults" % (len(paths), len(modes) + 1, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
