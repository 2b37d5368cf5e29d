#!/usr/bin/env python3
"""End-to-end tests of the vorlith tool. The tool is named by the environment
variable VORLITH; a test class name on the command line runs that group only.
Expected answers come from expected/, computed once by an exact peer."""

import json
import math
import os
import resource
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
import unittest
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts"))
sys.path.insert(0, HERE)
import polyfiles  # noqa: E402
import threads_identical  # noqa: E402

DATA = os.path.join(HERE, "data")
EXPECTED = os.path.join(HERE, "expected")
VORLITH = os.environ.get("VORLITH", "vorlith")
if os.sep in VORLITH:
    VORLITH = os.path.abspath(VORLITH)

# The tool's default first: exact integers; then doubles with a tolerance.
ARITHMETICS = [[], ["--double"]]
# The default engine pairs rays across each new hyperplane; edges is the module's.
ENGINES = [["--engine", "pairs"], ["--engine", "edges"]]

ORDERS = ["--minindex", "--maxindex", "--lexmin", "--lexmax", "--mincutoff",
          "--maxcutoff", "--random", "--minpairs", "--maxpairs", "--file-order"]

# The cone {x : A x >= 0} of a worked example: four rays, four edges.
EXAMPLE_CONE = "-1 0 1\n1 0 1\n0 -1 1\n0 1 1\n"


def run(args, stdin=None):
    return subprocess.run([VORLITH] + args, input=stdin, capture_output=True, text=True,
                          timeout=120)


def data(name):
    return os.path.join(DATA, name)


def expected(name, exact=False):
    with open(os.path.join(EXPECTED, name + ".expected")) as f:
        return polyfiles.parse_cdd(f.read(), exact)


def agrees_with_expected(test, text, name, arithmetic):
    """Exact output must be lrs's answer exactly; double output up to rounding."""
    if arithmetic:
        test.assertEqual(polyfiles.differences(polyfiles.parse_cdd(text), expected(name)), [])
    else:
        test.assertEqual(polyfiles.exact_differences(polyfiles.parse_cdd(text, True),
                                                     expected(name, True)), [])


def solve(args, stdin=None):
    result = run(args, stdin)
    if result.returncode != 0:
        raise AssertionError("vorlith %s failed (%d): %s" % (args, result.returncode,
                                                            result.stderr))
    return result


def read_input(name):
    with open(data(name)) as f:
        return polyfiles.parse_cdd(f.read())


class RoundTrips(unittest.TestCase):
    def test_every_file_matches_the_exact_answer(self):
        for name in sorted(os.listdir(DATA)):
            if not name.endswith((".ine", ".ext")):
                continue
            for arithmetic in ARITHMETICS:
                for engine in ENGINES:
                    with self.subTest(name=name, arithmetic=arithmetic, engine=engine):
                        agrees_with_expected(self, solve(arithmetic + engine + [data(name)]).stdout,
                                             name, arithmetic)

    def test_converting_back_gives_the_input_again(self):
        # H -> V -> H and V -> H -> V, through the tool's own output format.
        # A --double answer is the exact one rounded, and read back it is
        # the numbers it spells: the cyclic polytope's rounded facets and the
        # dodecahedron's rounded vertices cut out other, nearby polytopes.
        rounded_away = {"cyclic10-4.ext", "dodeca.ine"}
        for name in ["cube.ine", "cross4.ine", "cube.ext", "cyclic10-4.ext", "dodeca.ine"]:
            for arithmetic in ARITHMETICS:
                if arithmetic and name in rounded_away:
                    continue
                with self.subTest(name=name, arithmetic=arithmetic):
                    there = solve(arithmetic + [data(name)]).stdout
                    back = solve(arithmetic + ["-"], stdin=there).stdout
                    if arithmetic:
                        self.assertEqual(polyfiles.differences(polyfiles.parse_cdd(back),
                                                               read_input(name)), [])
                    else:
                        with open(data(name)) as f:
                            given = polyfiles.parse_cdd(f.read(), True)
                        self.assertEqual(polyfiles.exact_differences(
                            polyfiles.parse_cdd(back, True), given), [])

    def test_standard_input_is_read_when_file_is_absent_or_dash(self):
        with open(data("cube.ine")) as f:
            text = f.read()
        for args in ([], ["-"]):
            with self.subTest(args=args):
                ours = polyfiles.parse_cdd(solve(args, stdin=text).stdout)
                self.assertEqual(polyfiles.differences(ours, expected("cube.ine")), [])


class Options(unittest.TestCase):
    def test_every_solver_option_gives_the_same_polyhedron(self):
        # --scale, --no-scale and --eps mean nothing in exact arithmetic and are ignored there.
        variants = [[o] for o in ORDERS] + [
            ["--pairwise"], ["--no-filter-edges"], ["--filter-all-later"], ["--threads", "4"],
            ["--scale", "all"], ["--no-scale"], ["--eps", "1e-10"], ["--log"]]
        for name in ["cross4.ine", "cyclic10-4.ext", "perm4.ine", "sampleh1.ine"]:
            for arithmetic in ARITHMETICS:
                for engine in ENGINES:
                    for variant in variants:
                        with self.subTest(name=name, arithmetic=arithmetic, engine=engine,
                                          variant=variant):
                            text = solve(arithmetic + engine + variant +
                                         ["--edges", data(name)]).stdout
                            agrees_with_expected(self, text, name, arithmetic)

    def test_log_goes_to_standard_error_only(self):
        quiet = solve([data("cross4.ine")])
        logged = solve(["--log", data("cross4.ine")])
        self.assertEqual(logged.stdout, quiet.stdout)
        self.assertNotEqual(logged.stderr, "")

    def test_help_and_version(self):
        result = solve(["--help"])
        for option in ORDERS + ["--edges", "--values", "--eps", "--pairwise", "--no-filter-edges",
                                "--filter-all-later", "--stats", "--log", "--format",
                                "--threads", "--quiet", "--hrep", "--vrep", "--plain", "--eqs",
                                "--scale", "--no-scale", "--arithmetic", "--exact", "--double",
                                "EXIT STATUS"]:
            self.assertIn(option, result.stdout)
        self.assertRegex(solve(["--version"]).stdout, r"^vorlith \d+\.\d+\.\d+\n$")


def cyclic_polytope(n, d):
    """C(n, d) by the points (1, t, ..., t^d), t = -n/2 .. n/2 - 1, in a V-representation."""
    rows = [" ".join(str((i - n // 2) ** k) for k in range(d + 1)) for i in range(n)]
    return "V-representation\nbegin\n%d %d integer\n%s\nend\n" % (n, d + 1, "\n".join(rows))


class DefaultOrder(unittest.TestCase):
    # Entries up to 1e16, beyond what doubles hold.
    exact_only = {"kkd18_4.ine"}

    def test_every_fixture_gets_the_peer_answer_in_both_arithmetics(self):
        # Doubles without the check, so that a wrong answer is not refused or retried.
        for name in sorted(n for n in os.listdir(EXPECTED) if n.endswith(".expected")):
            name = name[:-len(".expected")]
            for arithmetic in ([], ["--double", "--no-check"]):
                if arithmetic and name in self.exact_only:
                    continue
                with self.subTest(name=name, arithmetic=arithmetic):
                    text = solve(arithmetic + [data(name)]).stdout
                    agrees_with_expected(self, text, name, arithmetic)

    def test_multiples_of_the_rows_give_the_same_output(self):
        # The rows sort as primitive integer rows: the factors a file writes
        # them with change neither the answer nor the order of its rows.
        with open(data("cross4.ine")) as f:
            lines = f.read().split("\n")
        first = lines.index("begin") + 2
        count = int(lines[first - 1].split()[0])
        scaled = list(lines)
        for k in range(first, first + count):
            scaled[k] = " ".join(str(int(x) * (k % 3 + 1)) for x in lines[k].split())
        for arithmetic in ([], ["--double"]):
            with self.subTest(arithmetic=arithmetic):
                self.assertEqual(solve(arithmetic + ["-"], stdin="\n".join(scaled)).stdout,
                                 solve(arithmetic + [data("cross4.ine")]).stdout)

    def test_points_close_together_start_no_facet_short(self):
        # The first points of the sorted rows are the closest together: kept
        # as the start basis in doubles, they lost 23 of the 31059 facets.
        m = 4
        facets = 34 * math.comb(34 - m, m) // (34 - m)
        for arithmetic in ([], ["--double", "--no-check"]):
            with self.subTest(arithmetic=arithmetic):
                result = solve(arithmetic + ["--format", "json", "-"],
                               stdin=cyclic_polytope(34, 2 * m))
                self.assertEqual(len(json.loads(result.stdout)["rays"]), facets)


class SpecialPolyhedra(unittest.TestCase):
    def test_empty_polyhedron(self):
        result = solve([data("inf.ine")])
        ours = polyfiles.parse_cdd(result.stdout)
        self.assertEqual((ours.kind, ours.rows, ours.lineality), ("V", [], []))
        self.assertIn("empty", result.stdout.splitlines()[0])
        self.assertIn("the polyhedron is empty", result.stderr)
        self.assertEqual(solve(["--quiet", data("inf.ine")]).stderr, "")
        # No generators at all: equations that nothing satisfies, 1 = 0 among them.
        none = solve(["--format", "json", "-"], stdin="V-representation\nbegin\n0 3 integer\nend\n")
        document = json.loads(none.stdout)
        self.assertTrue(document["empty"])
        self.assertEqual(document["rays"], [])
        self.assertTrue(polyfiles.same_span(document["lineality"], [[1, 0, 0], [0, 1, 0], [0, 0, 1]]))
        self.assertIn("the polyhedron is empty", none.stderr)

    def test_unbounded_with_a_line(self):
        # sampleh3: {x : x1 + x2 >= 0, x2 >= 0}, x3 free: the origin, two rays, a line.
        ours = polyfiles.parse_cdd(solve([data("sampleh3.ine")]).stdout)
        self.assertEqual(len(ours.lineality), 1)
        self.assertEqual(sorted(r[0] for r in ours.rows), [0.0, 0.0, 1.0])

    def test_not_full_dimensional_v_input_gives_equations(self):
        # The cube.ext points put into the plane x3 = 1 of R^4.
        text = ("V-representation\nbegin\n4 5 integer\n"
                "1 0 0 1 1\n1 1 0 1 1\n1 0 1 1 1\n1 1 1 1 1\nend\n")
        ours = polyfiles.parse_cdd(solve(["-"], stdin=text).stdout)
        self.assertEqual(ours.kind, "H")
        self.assertTrue(polyfiles.same_span(ours.lineality,
                                            [[1, 0, 0, -1, 0], [0, 0, 0, 1, -1]]))
        self.assertEqual(len(ours.rows), 4)

    def test_generators_without_a_point_are_a_cone_at_the_origin(self):
        text = "V-representation\nbegin\n2 3 integer\n0 1 0\n0 1 1\nend\n"
        ours = polyfiles.parse_cdd(solve(["-"], stdin=text).stdout)
        self.assertEqual(polyfiles.differences(
            ours, polyfiles.Representation("H", 3, [[0, 1, -1], [0, 0, 1]], [])), [])

    def test_nonnegative_option_adds_the_orthant(self):
        text = "H-representation\nbegin\n1 3 integer\n2 -1 -1\nend\nnonnegative\n"
        ours = polyfiles.parse_cdd(solve(["-"], stdin=text).stdout)
        triangle = polyfiles.Representation("V", 3, [[1, 0, 0], [1, 2, 0], [1, 0, 2]], [])
        self.assertEqual(polyfiles.differences(ours, triangle), [])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def json_exact(x):
    """An exact entry of the JSON output: an integer or the string "p/q"."""
    if isinstance(x, str):
        return Fraction(x)
    if not isinstance(x, int):
        raise AssertionError("exact output holds the non-integer number %r" % x)
    return Fraction(x)


class Values(unittest.TestCase):
    def check_values(self, name, args=(), stdin=None):
        source = [data(name)] if stdin is None else ["-"]
        output = json.loads(solve(list(args) + ["--values", "--format", "json"] + source,
                                  stdin=stdin).stdout)
        exact = output["arithmetic"] == "exact"
        if stdin is None:
            with open(data(name)) as f:
                stdin = f.read()
        given = polyfiles.parse_cdd(stdin, exact)
        # Rows of the input in file order: the regular rows and the linearity rows.
        all_rows = []
        lines = stdin.splitlines()
        linear = set()
        for line in lines:
            tokens = line.split()
            if tokens and tokens[0] == "linearity":
                linear.update(int(t) for t in tokens[2:])
        regular, lineal = iter(given.rows), iter(given.lineality)
        for k in range(1, len(given.rows) + len(given.lineality) + 1):
            all_rows.append(next(lineal) if k in linear else next(regular))
        self.assertEqual(output["value_rows"],
                         [k for k in range(1, len(all_rows) + 1) if k not in linear])
        for ray, values in zip(output["rays"], output["values"]):
            if exact:
                ray, values = list(map(json_exact, ray)), list(map(json_exact, values))
            for k, value in zip(output["value_rows"], values):
                at_ray = dot(all_rows[k - 1], ray)
                if exact:
                    self.assertEqual(value, at_ray)
                else:
                    self.assertAlmostEqual(value, at_ray, delta=1e-9 * max(1.0, abs(at_ray)))
        return output

    def test_values_are_those_of_the_input_rows_at_the_output_rows(self):
        for name in ["cube.ine", "cube.ext", "perm4.ine", "cyclic10-4.ext", "diamond.ine",
                     "dodeca.ine"]:
            for variant in ([], ["--double", "--scale", "up"], ["--double", "--scale", "all"],
                            ["--double", "--no-scale"]):
                with self.subTest(name=name, variant=variant):
                    self.check_values(name, variant)

    def test_without_values_the_rows_are_those_with_values(self):
        # The solver is then asked for x0 >= 0's values alone, which tell the
        # vertices of an H-input from its rays (sampleh3 has both, inf is
        # empty, perm4's linearity rows are solved as equations).
        for name in ["sampleh3.ine", "inf.ine", "perm4.ine", "cyclic10-4.ext"]:
            for arithmetic in ARITHMETICS:
                for engine in ENGINES:
                    with self.subTest(name=name, arithmetic=arithmetic, engine=engine):
                        common = arithmetic + engine + ["--edges", "--format", "json", data(name)]
                        bare = json.loads(solve(common).stdout)
                        full = json.loads(solve(["--values"] + common).stdout)
                        self.assertNotIn("values", bare)
                        del full["values"], full["value_rows"]
                        self.assertEqual(bare, full)

    def test_rows_of_small_entries_keep_their_own_scale(self):
        # Scaled before solving, the rows' values must come back in 1e-9 units:
        # exactly 2/10^9 in exact arithmetic.
        tiny = "H-representation\nbegin\n4 3 real\n" + "".join(
            "1e-9 %s\n" % r for r in ["-1e-9 0", "1e-9 0", "0 -1e-9", "0 1e-9"]) + "end\n"
        exact = self.check_values("", stdin=tiny)
        self.assertEqual(max(max(map(json_exact, v)) for v in exact["values"]),
                         Fraction(2, 10 ** 9))
        output = self.check_values("", ["--double"], stdin=tiny)
        self.assertEqual(len(output["rays"]), 4)
        self.assertAlmostEqual(max(max(v) for v in output["values"]), 2e-9, delta=1e-18)


class Edges(unittest.TestCase):
    def test_cube_edges_join_vertices_that_differ_in_one_coordinate(self):
        output = json.loads(solve(["--edges", "--format", "json", data("cube.ine")]).stdout)
        rays = output["rays"]
        expected_pairs = sorted(
            [i + 1, j + 1] for i in range(len(rays)) for j in range(i + 1, len(rays))
            if sum(a != b for a, b in zip(rays[i], rays[j])) == 1)
        self.assertEqual(len(expected_pairs), 12)
        self.assertEqual(output["edges"], expected_pairs)

    def test_facets_of_a_cube_are_adjacent_unless_opposite(self):
        output = json.loads(solve(["--edges", "--format", "json", data("cube.ext")]).stdout)
        rows = output["rays"]
        opposite = {(i + 1, j + 1) for i in range(6) for j in range(i + 1, 6)
                    if all(abs(a + b) < 1e-12 for a, b in zip(rows[i][1:], rows[j][1:]))}
        self.assertEqual(len(opposite), 3)
        pairs = {(i, j) for i in range(1, 7) for j in range(i + 1, 7)} - opposite
        self.assertEqual(sorted(map(tuple, output["edges"])), sorted(pairs))

    def test_edges_are_the_same_with_every_adjacency_variant(self):
        # The same rows and edges in the same order: each engine has its own order.
        variants = {"edges": (["--pairwise"], ["--no-filter-edges"], ["--filter-all-later"],
                              ["--threads", "3"]),
                    "pairs": (["--threads", "3"], ["--threads", "1"])}
        for engine, engine_variants in variants.items():
            reference = solve(["--engine", engine, "--threads", "2", "--edges", "--format",
                               "json", data("perm4.ine")]).stdout
            for variant in engine_variants:
                with self.subTest(engine=engine, variant=variant):
                    self.assertEqual(
                        solve(["--engine", engine] + variant +
                              ["--edges", "--format", "json", data("perm4.ine")]).stdout,
                        reference)


ERROR_CASES = [
    # (arguments, standard input, fragment of standard error, exit status)
    (["-"], "begin\n2 3 integer\n1 2\n1 2 3\nend\n", "<stdin>:3: row 1 has 2 numbers, expected 3", 2),
    (["-"], "begin\n2 3 integer\n1 2 3 4\n1 2 3\nend\n", "<stdin>:3: row 1 has 4 numbers", 2),
    (["-"], "begin\n1 3 integer\n1 2 z\nend\n", "<stdin>:3: bad number 'z'", 2),
    (["-"], "begin\n3 3 integer\n1 2 3\nend\n", "<stdin>:4: found 1 rows, but the size line", 2),
    (["-"], "linearity 1 4\nbegin\n1 3 integer\n1 2 3\nend\n",
     "<stdin>:1: linearity row 4 is out of range 1..1", 2),
    (["--hrep", "-"], "1 2 3\n", "<stdin>:1: missing 'begin'", 2),
    (["-"], "begin\n1 3 integer\n1 2 3\n", "<stdin>:3: missing 'end'", 2),
    (["-"], "begin\n1 3 real\n1 NaN 3\nend\n", "<stdin>:3: entry 'NaN' is not a finite number", 2),
    (["-"], "begin\n1 3 real\n1 inf 3\nend\n", "<stdin>:3: entry 'inf' is not a finite number", 2),
    (["--double", "-"], "begin\n1 3 real\n1 2e308 3\nend\n",
     "<stdin>:3: number '2e308' is beyond", 2),
    (["-"], "1 2\n3\n", "<stdin>:2: row 2 has 1 numbers, expected 2", 2),
    (["-"], "", "no rows", 2),
    (["no-such-file.ine"], None, "cannot open 'no-such-file.ine'", 2),
    (["--eps", "-1", "-"], "", "--eps needs a number >= 0 and below 1", 2),
    (["--eps", "nan", "-"], "", "--eps needs a number >= 0 and below 1", 2),
    (["--eps", "1e-8x", "-"], "", "--eps needs a number >= 0 and below 1", 2),
    (["--threads", "0", "-"], "", "--threads needs a whole number", 2),
    (["--engine", "fast", "-"], "", "--engine needs pairs or edges, not 'fast'", 2),
    (["--format", "xml", "-"], "", "--format needs cdd, plain or json", 2),
    (["--scale", "some", "-"], "", "--scale needs equilibrate, up, all or none", 2),
    (["--lexmin", "--random", "-"], "", "choose one processing order", 2),
    (["--file-order", "--lexmin", "-"], "", "not --file-order and --lexmin", 2),
    (["--maxpairs", "--file-order", "-"], "", "not --maxpairs and --file-order", 2),
    (["--hrep", "--vrep", "-"], "", "choose one of --hrep, --vrep and --plain", 2),
    (["--bogus"], "", "unknown option '--bogus'", 2),
    (["-x"], "", "unknown option '-x'", 2),
    (["--eps"], "", "needs a value", 2),
    (["a.ine", "b.ine"], "", "one input FILE only", 2),
    (["--format", "cdd", "-"], EXAMPLE_CONE, "--format cdd needs an H- or V-representation", 2),
    (["--eqs", "x.txt", "-"], "begin\n1 2 integer\n1 0\nend\n", "--eqs applies to plain", 2),
    (["--eqs", "-", "-"], "", "--eqs and the input cannot both be standard input", 2),
    (["-o", "no-such-folder/out.ext", "-"], "begin\n1 2 integer\n1 0\nend\n",
     "cannot write 'no-such-folder/out.ext'", 1),
]


class Errors(unittest.TestCase):
    def test_every_error_has_its_message_and_status(self):
        for args, stdin, fragment, status in ERROR_CASES:
            with self.subTest(args=args, stdin=stdin):
                result = run(args, stdin if stdin is not None else "")
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(fragment, result.stderr)
                self.assertEqual(result.stdout, "")
                # Only a bad command line points to --help.
                file_error = "<stdin>:" in result.stderr or fragment.startswith("cannot")
                self.assertEqual("Try 'vorlith --help'" in result.stderr, not file_error,
                                 result.stderr)

    def test_a_file_error_names_the_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "broken.ine")
            with open(path, "w") as f:
                f.write("H-representation\nbegin\n1 3 integer\n1 2\nend\n")
            result = run([path])
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr, path + ":4: row 1 has only 2 of 3 numbers\n")

    def test_equations_with_other_columns(self):
        with tempfile.TemporaryDirectory() as folder:
            eqs = os.path.join(folder, "eqs.txt")
            with open(eqs, "w") as f:
                f.write("1 1\n")
            result = run(["--eqs", eqs, "-"], EXAMPLE_CONE)
            self.assertEqual(result.returncode, 2)
            self.assertIn("eqs.txt:1: the equations have 2 columns, the inequalities 3",
                          result.stderr)

    @unittest.skipUnless(os.path.exists("/dev/full"), "no /dev/full")
    def test_standard_output_that_cannot_be_written(self):
        with open("/dev/full", "w") as full:
            result = subprocess.run([VORLITH, data("cube.ine")], stdout=full,
                                    stderr=subprocess.PIPE, text=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot write standard output", result.stderr)


SQUARE_POINTS = "begin\n4 3 integer\n1 0 0\n1 1 0\n1 0 1\n1 1 1\nend\n"
SQUARE_FACETS = "begin\n4 3 integer\n0 1 0\n1 -1 0\n0 0 1\n1 0 -1\nend\n"
BYTE_ORDER_MARK = "\ufeff"

# Files that the field's tools write or that users save, each read as the problem
# it states: (name, input, kind of the output, fragment the warnings hold, or None
# for no warning about options).
READING_CASES = [
    ("byte-order mark before a V-representation",
     BYTE_ORDER_MARK + "V-representation\n" + SQUARE_POINTS, "H", None),
    ("byte-order mark before a name line",
     BYTE_ORDER_MARK + "square\nV-representation\n" + SQUARE_POINTS, "H", None),
    ("misspelt option before begin",
     "H-representation\nlinearty 1 1\n" + SQUARE_FACETS, "V",
     "<stdin>:2: unknown option 'linearty'; ignored"),
    ("misspelt option after end",
     "H-representation\n" + SQUARE_FACETS + "linearty 1 1\n", "V",
     "<stdin>:9: unknown option 'linearty'; ignored"),
    # Options that vorlith does not carry out: a warning each, not silence.
    ("options of the field's tools with their arguments",
     "H-representation\n" + SQUARE_FACETS + "incidence\nmaximize\n0 1 1\nredund 1 2\n", "V",
     "<stdin>:10: option 'maximize' is not carried out by vorlith; ignored (no linear "
     "programming)"),
    ("description lines before begin",
     "square\nUnit square, 4 facets\nfrom 1993 7 6\nH-representation\n" + SQUARE_FACETS, "V",
     None),
    ("fraction in an integer file",
     "H-representation\nbegin\n4 3 integer\n0 1 0\n3/2 -1 0\n0 0 1\n1 0 -1\nend\n", "V",
     "<stdin>:5: fraction '3/2' in a file whose size line (line 3) says integer"),
]


class Reading(unittest.TestCase):
    def test_each_file_is_read_as_the_problem_it_states(self):
        for name, text, kind, warning in READING_CASES:
            with self.subTest(name):
                result = solve(["-"], stdin=text)
                self.assertEqual(polyfiles.parse_cdd(result.stdout).kind, kind)
                if warning is None:
                    self.assertNotIn("unknown option", result.stderr)
                else:
                    self.assertIn("vorlith: warning: " + warning, result.stderr)
                self.assertEqual(solve(["-q", "-"], stdin=text).stderr, "")


def h_text(rows, number_type="integer", after=""):
    ncols = len(rows[0].split())
    return "H-representation\nbegin\n%d %d %s\n%s\nend\n%s" % (
        len(rows), ncols, number_type, "\n".join(rows), after)


def v_text(rows, number_type="integer"):
    return h_text(rows, number_type).replace("H-representation", "V-representation")


def exact_answer(args, stdin=None):
    return polyfiles.parse_cdd(solve(args, stdin).stdout, True)


def representation(kind, rows, lineality=()):
    exact_rows = [[Fraction(x) for x in r] for r in rows]
    return polyfiles.Representation(kind, len(exact_rows[0]) if exact_rows else 0, exact_rows,
                                    [[Fraction(x) for x in r] for r in lineality])


class ExactArithmetic(unittest.TestCase):
    def test_inputs_that_doubles_get_wrong_are_solved_exactly(self):
        cases = [
            # A vertex at 1e8: with doubles the segment [0, 1e8] becomes the half-line x >= 0.
            ("segment to 1e8", h_text(["0 1", "100000000 -1"]),
             representation("V", [[1, 0], [1, 100000000]])),
            # The segment [1e8, 1e8 + 1], reported empty with doubles.
            ("segment at 1e8", h_text(["-100000000 1", "100000001 -1"]),
             representation("V", [[1, 100000000], [1, 100000001]])),
            # Three points on the parabola y = x^2 near x = 1e4: the facets' small
            # coefficients are no rounding noise.
            ("points near 1e8", v_text(["1 10000 100000000", "1 10001 100020001",
                                        "1 10002 100040004"]),
             representation("H", [[100010000, -20001, 1], [100030002, -20003, 1],
                                  [-100020000, 20002, -1]])),
            # Decimals are the numbers they spell: 0.1 is 1/10, not the double near it.
            ("decimals", h_text(["0.3 -1", "-0.1 1"], "real"),
             representation("V", [["1", "1/10"], ["1", "3/10"]])),
        ]
        for name, text, answer in cases:
            with self.subTest(name):
                self.assertEqual(polyfiles.exact_differences(exact_answer(["-"], text), answer),
                                 [])

    def test_output_types_and_forms_are_those_the_exact_peers_write(self):
        # Vertices with leading 1 and p/q coordinates; rays, facets and
        # equations as primitive integer rows.
        diamond = solve([data("diamond.ine")]).stdout
        self.assertEqual(polyfiles.number_type(diamond), "rational")
        self.assertIn(" 1 1/2 0\n", diamond)
        cube = solve([data("cube.ine")]).stdout
        self.assertEqual(polyfiles.number_type(cube), "integer")
        self.assertEqual(polyfiles.number_type(solve(["--double", data("cube.ine")]).stdout),
                         "real")
        vertices = solve([data("dodeca.ine")]).stdout
        for row in polyfiles.parse_cdd(vertices, True).rows:
            self.assertEqual(row[0], 1)
        facets = polyfiles.parse_cdd(solve(["-"], stdin=vertices).stdout, True)
        for row in facets.rows + facets.lineality:
            self.assertEqual(polyfiles.primitive(row), tuple(row))
        # A ray and a line of an unbounded polyhedron: integers, x0 = 0.
        lines = polyfiles.parse_cdd(solve([data("sampleh3.ine")]).stdout, True)
        for row in lines.lineality + [r for r in lines.rows if r[0] == 0]:
            self.assertEqual(row[0], 0)
            self.assertEqual(polyfiles.primitive(row), tuple(row))

    def test_options_of_the_double_arithmetic_change_nothing(self):
        plain = solve([data("cyclic10-4.ext")]).stdout
        for variant in (["--eps", "0.5"], ["--scale", "all"], ["--no-scale"], ["--no-check"],
                        ["--exact"], ["--arithmetic", "exact"]):
            with self.subTest(variant):
                self.assertEqual(solve(variant + [data("cyclic10-4.ext")]).stdout, plain)

    def test_numbers_beyond_the_range_of_double(self):
        text = h_text(["0 1", "1e400 -1"], "real")
        answer = exact_answer(["-"], text)
        self.assertEqual(polyfiles.exact_differences(
            answer, representation("V", [[1, 0], [1, 10 ** 400]])), [])
        refused = run(["--double", "-"], text)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("<stdin>:5: number '1e400' is beyond the range of double", refused.stderr)

    def test_plain_output_and_json_keep_fractions(self):
        # The cone over a triangle with a vertex at (1/3, 1/2).
        cone = "1 0 0\n0 1 0\n-3 -2 6\n"
        plain = solve(["--plain", "--values", "-"], stdin=cone).stdout
        self.assertIn("# rays 3 3\n", plain)
        document = json.loads(solve(["--plain", "--format", "json", "--values", "-"],
                                    stdin=cone).stdout)
        for row in document["rays"] + document["values"]:
            self.assertTrue(all(isinstance(x, int) for x in row), row)
        vertices = json.loads(solve(["--format", "json", "-"], stdin=h_text(
            ["0 1 0", "0 0 1", "1 -3 -2"])).stdout)
        self.assertIn([1, "1/3", 0], vertices["rays"])
        self.assertIn([1, 0, "1/2"], vertices["rays"])


def run_peer(command, name, text, folder):
    """The answer of an exact peer on text, written as the file name in folder."""
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    if command == "lrs":
        result = subprocess.run(["lrs", path], capture_output=True, text=True, timeout=120)
        output = result.stdout
    else:
        result = subprocess.run([command, path], capture_output=True, text=True, timeout=120,
                                cwd=folder)
        # cddlib names its output after the input with or without its suffix.
        suffix = ".ext" if name.endswith(".ine") else ".ine"
        out_path = next((p for p in (path[:-4] + suffix, path + suffix) if os.path.exists(p)),
                        path[:-4] + suffix)
        with open(out_path) as f:
            output = f.read()
    if result.returncode != 0:
        raise AssertionError("%s failed on vorlith's output: %s" % (command, result.stderr))
    return polyfiles.parse_cdd(output, True)


PEERS = [p for p in ("lrs", "scdd_gmp") if shutil.which(p)]


@unittest.skipUnless(PEERS, "no exact peer (lrs, scdd_gmp) installed; make check installs them")
class PeersReadTheOutput(unittest.TestCase):
    def test_round_trips_through_the_exact_peers(self):
        # H -> V by vorlith -> H by the peer, and V -> H -> V: the peer reads
        # vorlith's output and its answer is vorlith's own answer on that output.
        for name in ["cube.ine", "diamond.ine", "dodeca.ine", "sampleh3.ine", "lcube.ine",
                     "nonfull.ine", "cube.ext", "cyclic10-4.ext", "ccc4.ext"]:
            there = solve([data(name)]).stdout
            ours = polyfiles.parse_cdd(solve(["-"], stdin=there).stdout, True)
            other = ".ext" if name.endswith(".ine") else ".ine"
            for peer in PEERS:
                with self.subTest(name=name, peer=peer), \
                        tempfile.TemporaryDirectory() as folder:
                    theirs = run_peer(peer, "answer" + other, there, folder)
                    if theirs.kind == "V" and not any(r[0] for r in theirs.rows):
                        # cddlib writes the cone of a system with b = 0 by its
                        # rays alone; lrs and vorlith add its apex, the origin.
                        theirs.rows.append([Fraction(1)] + [Fraction(0)] * (theirs.ncols - 1))
                    self.assertEqual(polyfiles.exact_differences(ours, theirs), [])



class ConsistencyCheck(unittest.TestCase):
    def test_answers_of_ill_conditioned_but_solvable_files_pass_the_check(self):
        # Entries up to 16^10: the facets' products cancel far below the
        # rows' size, yet they are lrs's 660 facets.
        result = solve(["--double", data("check/cyclic16-10.ext")])
        self.assertEqual(len(polyfiles.parse_cdd(result.stdout).rows), 660)

    def test_no_check_prints_the_same_answer(self):
        # Exactly the same in exact arithmetic, which ignores --no-check; the
        # same up to rounding under --double, whose checked answer is the
        # exact one rounded and whose unchecked one the double engine's.
        for name in ["cube.ine", "cyclic10-4.ext", "sampleh3.ine", "lcube.ine", "nonfull.ine"]:
            checked = solve([data(name)]).stdout
            self.assertEqual(checked, solve(["--no-check", data(name)]).stdout, name)
            checked = solve(["--double", data(name)]).stdout
            unchecked = solve(["--double", "--no-check", data(name)]).stdout
            self.assertEqual(polyfiles.differences(polyfiles.parse_cdd(checked),
                                                   polyfiles.parse_cdd(unchecked)), [], name)

    def test_only_the_unchecked_answer_says_it_is_unproven(self):
        # It may be wrong: the output says so in every format (a file kept
        # for later too), and standard error unless -q. Before, nothing told
        # it from a proven answer.
        for fmt in ("cdd", "plain", "json"):
            for name in ("cube.ine", "cyclic10-4.ext"):
                with self.subTest(fmt=fmt, name=name):
                    unchecked = solve(["--double", "--no-check", "--format", fmt, data(name)])
                    checked = solve(["--double", "--format", fmt, data(name)])
                    self.assertIn("unproven", unchecked.stderr)
                    self.assertNotIn("unproven", checked.stdout + checked.stderr)
                    if fmt == "json":
                        self.assertIs(json.loads(unchecked.stdout)["proven"], False)
                        self.assertNotIn("proven", json.loads(checked.stdout))
                    else:
                        self.assertIn("unproven", unchecked.stdout)
        quiet = solve(["-q", "--double", "--no-check", data("cube.ine")])
        self.assertEqual(quiet.stderr, "")


class OutputFiles(unittest.TestCase):
    def test_output_file_is_written_whole_and_replaces_the_old_one(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "cube.ext")
            with open(target, "w") as f:
                f.write("old contents\n")
            result = solve(["-o", target, data("cube.ine")])
            self.assertEqual(result.stdout, "")
            with open(target) as f:
                ours = polyfiles.parse_cdd(f.read())
            self.assertEqual(polyfiles.differences(ours, expected("cube.ine")), [])
            self.assertEqual(os.listdir(folder), ["cube.ext"])
            mask = os.umask(0)
            os.umask(mask)
            self.assertEqual(os.stat(target).st_mode & 0o777, 0o666 & ~mask)

    def test_failed_run_leaves_the_old_output_and_no_temporary_file(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "out.ext")
            with open(target, "w") as f:
                f.write("old contents\n")
            result = run(["-o", target, "-"], "begin\n1 3 integer\n1 2\nend\n")
            self.assertEqual(result.returncode, 2)
            with open(target) as f:
                self.assertEqual(f.read(), "old contents\n")
            # A folder in place of the file: the rename fails after the write.
            blocked = os.path.join(folder, "blocked")
            os.mkdir(blocked)
            result = run(["-o", blocked, data("cube.ine")])
            self.assertEqual(result.returncode, 1)
            self.assertIn("cannot write", result.stderr)
            self.assertEqual(sorted(os.listdir(folder)), ["blocked", "out.ext"])

    def test_the_file_holds_the_bytes_of_standard_output_at_any_thread_count(self):
        # 3.6 MB of vertices and values: blocks of rows formatted ahead on 8
        # threads, the disk asked to take the file every 2 MB as it is
        # written, the answer let go on a thread of its own while it syncs.
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "cube15.ine")
            with open(path, "w") as f:
                f.write(cube_text(15))
            for options in (["--values"], ["--double", "--values"]):
                want = threads_identical.output_of(VORLITH, path, options, "1", "stdout", 120)
                self.assertEqual(want[0], 0)
                for threads, delivery in (("1", "file"), ("8", "file"), ("8", "slow pipe")):
                    with self.subTest(options=options, threads=threads, delivery=delivery):
                        status, got = threads_identical.output_of(VORLITH, path, options,
                                                                  threads, delivery, 120)
                        self.assertEqual(status, 0)
                        self.assertTrue(got == want[1], "%d bytes, not the %d of standard "
                                        "output" % (len(got), len(want[1])))

    def test_output_in_the_current_folder(self):
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([VORLITH, "-o", "cube.ext", data("cube.ine")], cwd=folder,
                           check=True, timeout=60)
            self.assertEqual(os.listdir(folder), ["cube.ext"])


    def test_devices_and_pipes_are_written_to_not_replaced(self):
        with tempfile.TemporaryDirectory() as folder:
            pipe = os.path.join(folder, "pipe")
            os.mkfifo(pipe)
            received = []
            reader = threading.Thread(target=lambda: received.append(open(pipe).read()))
            reader.start()
            solve(["-o", pipe, data("cube.ine")])
            reader.join(timeout=60)
            self.assertTrue(stat.S_ISFIFO(os.stat(pipe).st_mode))
            ours = polyfiles.parse_cdd(received[0])
            self.assertEqual(polyfiles.differences(ours, expected("cube.ine")), [])

    def test_a_symbolic_link_stays_and_its_file_is_replaced(self):
        with tempfile.TemporaryDirectory() as folder:
            real = os.path.join(folder, "real.ext")
            link = os.path.join(folder, "link.ext")
            with open(real, "w") as f:
                f.write("old contents\n")
            os.symlink("real.ext", link)
            solve(["-o", link, data("cube.ine")])
            self.assertTrue(os.path.islink(link))
            with open(real) as f:
                ours = polyfiles.parse_cdd(f.read())
            self.assertEqual(polyfiles.differences(ours, expected("cube.ine")), [])
            self.assertEqual(sorted(os.listdir(folder)), ["link.ext", "real.ext"])

    def test_the_replaced_file_keeps_its_mode_and_owner(self):
        cases = [(0o600, None), (0o640, None), (0o755, None)]
        if os.geteuid() == 0:
            cases.append((0o640, (65534, 65534)))  # another user's file, given back to its owner
        for mode, owner in cases:
            with self.subTest(mode=oct(mode), owner=owner), \
                    tempfile.TemporaryDirectory() as folder:
                target = os.path.join(folder, "out.ext")
                with open(target, "w") as f:
                    f.write("old contents\n")
                os.chmod(target, mode)
                if owner:
                    os.chown(target, *owner)
                solve(["-o", target, data("cube.ine")])
                status = os.stat(target)
                self.assertEqual(stat.S_IMODE(status.st_mode), mode)
                if owner:
                    self.assertEqual((status.st_uid, status.st_gid), owner)
                with open(target) as f:
                    self.assertIn("V-representation", f.read())

    def test_a_hard_link_of_the_target_keeps_the_old_contents(self):
        # The new file is renamed onto the name it was asked for; as --help says,
        # another name of the old file goes on naming the old file.
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "out.ext")
            other = os.path.join(folder, "other.ext")
            with open(target, "w") as f:
                f.write("old contents\n")
            os.link(target, other)
            solve(["-o", target, data("cube.ine")])
            with open(other) as f:
                self.assertEqual(f.read(), "old contents\n")
            with open(target) as f:
                self.assertIn("V-representation", f.read())

    def test_output_onto_the_file_standard_input_reads_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "cube.ine")
            with open(data("cube.ine")) as f:
                text = f.read()
            with open(target, "w") as f:
                f.write(text)
            with open(target) as f:
                result = subprocess.run([VORLITH, "-o", target, "-"], stdin=f,
                                        capture_output=True, text=True, timeout=60)
            self.assertEqual(result.returncode, 2, result.stderr)
            self.assertIn("is the file that standard input reads", result.stderr)
            with open(target) as f:
                self.assertEqual(f.read(), text)
            self.assertEqual(os.listdir(folder), ["cube.ine"])


def cube_text(d):
    rows = []
    for j in range(d):
        for sign in (1, -1):
            row = [0] * (d + 1)
            row[0], row[1 + j] = 1, -sign
            rows.append(" ".join(map(str, row)))
    return "H-representation\nbegin\n%d %d integer\n%s\nend\n" % (2 * d, d + 1, "\n".join(rows))


class OutOfMemory(unittest.TestCase):
    """Run without sanitizers: they reserve more address space than the limit."""

    def test_exhausted_memory_is_reported_and_leaves_no_output(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "cube16.ext")
            limit = 50 * 1024 * 1024
            result = subprocess.run(
                [VORLITH, "-o", target, "-"], input=cube_text(16), capture_output=True,
                text=True, timeout=120,
                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
            self.assertEqual(result.returncode, 3, result.stderr)
            self.assertEqual(result.stderr, "vorlith: out of memory\n")
            self.assertEqual(os.listdir(folder), [])


class Json(unittest.TestCase):
    def test_json_holds_the_numbers_of_the_cdd_output(self):
        for name in ["cube.ine", "perm4.ine", "sampleh1.ine", "lcube.ine", "cyclic10-4.ext",
                     "inf.ine", "diamond.ine"]:
            for arithmetic in ARITHMETICS:
                with self.subTest(name=name, arithmetic=arithmetic):
                    exact = not arithmetic
                    number = json_exact if exact else float
                    common = arithmetic + ["--edges", "--values", data(name)]
                    cdd = solve(common).stdout
                    document = json.loads(solve(["--format", "json", "--stats"] + common).stdout)
                    block = polyfiles.parse_cdd(cdd, exact)
                    self.assertEqual(document["arithmetic"], "exact" if exact else "double")
                    self.assertEqual(document["stats"]["arithmetic"], document["arithmetic"])
                    self.assertEqual([list(map(number, r)) for r in document["rays"]], block.rows)
                    self.assertEqual([list(map(number, r)) for r in document["lineality"]],
                                     block.lineality)
                    self.assertEqual(document["columns"], block.ncols)
                    self.assertEqual(document["representation"],
                                     block.kind + "-representation")
                    self.assertEqual(document["empty"], name == "inf.ine")
                    edges = [[int(t) for t in line.split()[1:]] for line in cdd.splitlines()
                             if line.startswith("* ") and len(line.split()) == 3
                             and line.split()[1].isdigit()]
                    self.assertEqual(document["edges"], edges)
                    parse = polyfiles.exact_number if exact else float
                    values = [[parse(t) for t in line.split()[2:]] for line in cdd.splitlines()
                              if line.startswith("* ") and line.split()[1].endswith(":")
                              and line.split()[1][:-1].isdigit()]
                    self.assertEqual([list(map(number, r)) for r in document.get("values", [])],
                                     values)
                    stats = document["stats"]
                    self.assertGreaterEqual(stats["rays_constructed"], len(block.rows))
                    self.assertGreaterEqual(stats["edges_constructed"], len(document["edges"]))
                    self.assertGreaterEqual(stats["seconds"], 0.0)


class AnsweredBy(unittest.TestCase):
    # --stats names the path that answered, so that a run shows whether the
    # default's double attempt was proven or the exact engine solved, and why.
    CASES = [
        ("cube.ine", [], "double attempt, proven"),
        ("sampleh6.ine", [], "double attempt, proven with 2 degenerate rays"),
        ("cross4.ine", [], "exact engine (stopped)"),
        ("inf.ine", [], "exact engine (unproven)"),
        ("cube.ine", ["--edges"], "exact engine (edges)"),
        ("cube.ine", ["--maxindex"], "exact engine (order)"),
        ("cube.ine", ["--double"], "double attempt, proven"),
        ("cube.ine", ["--double", "--maxindex"], "double engine, proven"),
        ("cube.ine", ["--double", "--no-check", "-q"], "double engine, unproven"),
    ]

    def test_stats_name_the_path_in_every_format(self):
        for name, options, path in self.CASES:
            with self.subTest(name=name, options=options):
                cdd = solve(["--stats"] + options + [data(name)]).stdout
                self.assertIn("* answered by: %s\n" % path, cdd)
                document = json.loads(solve(["--stats", "--format", "json"] + options +
                                            [data(name)]).stdout)
                self.assertEqual(document["stats"]["answered_by"], path)


class Plain(unittest.TestCase):
    def test_cone_of_a_plain_matrix(self):
        result = solve(["--edges", "--values", "-"], stdin=EXAMPLE_CONE)
        sections = {}
        current = None
        for line in result.stdout.splitlines():
            if line.startswith("# "):
                current = line.split()[1]
                sections[current] = []
            else:
                sections[current].append([float(t) for t in line.split()])
        rays = polyfiles.Representation("P", 3, sections["rays"], sections["lineality"])
        self.assertEqual(polyfiles.differences(rays, polyfiles.Representation(
            "P", 3, [[-1, -1, 1], [1, -1, 1], [-1, 1, 1], [1, 1, 1]], [])), [])
        self.assertEqual(len(sections["edges"]), 4)
        rows = [[float(t) for t in line.split()] for line in EXAMPLE_CONE.splitlines()]
        for ray, values in zip(sections["rays"], sections["values"]):
            self.assertEqual(values, [dot(r, ray) for r in rows])

    def test_equations_cut_the_cone(self):
        with tempfile.TemporaryDirectory() as folder:
            eqs = os.path.join(folder, "eqs.txt")
            with open(eqs, "w") as f:
                f.write("# x1 = x2\n1 -1 0\n")
            document = json.loads(solve(["--eqs", eqs, "--format", "json", "-"],
                                        stdin=EXAMPLE_CONE).stdout)
        rays = polyfiles.Representation("P", 3, document["rays"], document["lineality"])
        self.assertEqual(polyfiles.differences(rays, polyfiles.Representation(
            "P", 3, [[-1, -1, 1], [1, 1, 1]], [])), [])

    def test_forced_plain_reading_and_lineality(self):
        # One inequality in R^3: a half-space with a two-dimensional lineality.
        result = solve(["--plain", "--format", "json", "-"], stdin="0 0 1\n")
        document = json.loads(result.stdout)
        self.assertEqual(document["rays"], [[0, 0, 1]])
        self.assertTrue(polyfiles.same_span(document["lineality"], [[1, 0, 0], [0, 1, 0]]))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=1)
