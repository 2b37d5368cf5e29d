#!/usr/bin/env python3
"""End-to-end tests of the tool's double arithmetic on magnitudes far from 1
and on numbers that doubles do not hold: each answer is right (lrs's, every
entry compared to its own size), proven or solved exactly. The tool is named
by the environment variable VORLITH; a test class name on the command line
runs that group only."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts"))
import polyfiles  # noqa: E402
import rounding_problems  # noqa: E402
import sweep_against_lrs  # noqa: E402

CASES = os.path.join(HERE, "data", "magnitudes")
EXPECTED = os.path.join(HERE, "expected", "magnitudes")
ROUNDING = os.path.join(HERE, "data", "rounding")
ROUNDING_EXPECTED = os.path.join(HERE, "expected", "rounding")
VORLITH = os.environ.get("VORLITH", "vorlith")
if os.sep in VORLITH:
    VORLITH = os.path.abspath(VORLITH)

ORDERS = ["--minindex", "--maxindex", "--lexmin", "--lexmax", "--mincutoff",
          "--maxcutoff", "--random", "--minpairs", "--maxpairs"]


def double_engine():
    """The option that selects the double engine, where the tool has a choice."""
    help_text = subprocess.run([VORLITH, "--help"], capture_output=True, text=True).stdout
    return ["--double"] if "--double" in help_text else []


DOUBLE = double_engine()


def run(args, stdin=None):
    return subprocess.run([VORLITH, "--quiet"] + DOUBLE + args, input=stdin,
                          capture_output=True, text=True, timeout=120)


def case_names(folder=CASES):
    return sorted(n for n in os.listdir(folder) if n.endswith((".ine", ".ext")))


def expected(name, folder=EXPECTED):
    with open(os.path.join(folder, name + ".expected")) as f:
        return polyfiles.parse_cdd(f.read())


def assert_right(test, result, name, folder=EXPECTED):
    test.assertEqual(result.returncode, 0, result.stderr)
    ours = polyfiles.parse_cdd(result.stdout)
    test.assertEqual(polyfiles.strict_differences(ours, expected(name, folder)), [])


class MagnitudeCases(unittest.TestCase):
    def test_the_default_scaling_gets_every_case_right_in_every_order(self):
        for name in case_names():
            for order in ORDERS:
                with self.subTest(name=name, order=order):
                    assert_right(self, run([order, os.path.join(CASES, name)]), name)

    def test_without_equilibration_every_answer_is_right(self):
        # Rows scaled up only, or not at all: the check stops the answers it
        # can see are wrong, the proof those that lack rays, and the exact
        # engine solves instead.
        for name in case_names():
            for scaling in ("up", "none"):
                with self.subTest(name=name, scaling=scaling):
                    assert_right(self, run(["--scale", scaling, os.path.join(CASES, name)]), name)


# Problems of the held-out sweep whose checked double answer was wrong with
# exit 0, and how the right one comes: "proven", the double engine's rays
# recomputed exactly, or "exact", the exact engine's.
ROUNDING_CASES = [
    # 2^53 + k: the points collapse onto a line in doubles, so the check saw
    # a line's lineality instead of a triangle's facets.
    ("points_offset_2e53.ext", "exact"),
    ("points_offset_1e15.ext", "exact"),
    # Points near 1e9 with tenths: facets whose doubles are off by 1e-7; the
    # double answer had a facet that is none.
    ("points_offset_1e9.ext", "proven"),
    # Decimals near 1e18 that are not doubles: two vertices missing.
    ("rows_1e18_decimals.ine", "exact"),
    # Rows of 2^60 beside small entries: every vertex was missing.
    ("rows_2e60.ine", "exact"),
]


class RoundingCases(unittest.TestCase):
    def test_each_answer_is_the_exact_one_rounded(self):
        # The default order takes the exact engine's own attempt in doubles;
        # another order takes the double engine's answer where it is proven
        # (the route in the table), else the exact engine's.
        for name, route in ROUNDING_CASES:
            for threads, order in (("1", []), ("3", []), ("1", ["--minindex"]),
                                   ("3", ["--minindex"])):
                with self.subTest(name=name, threads=threads, order=order):
                    result = subprocess.run(
                        [VORLITH, "--double", "--threads", threads] + order +
                        [os.path.join(ROUNDING, name)],
                        capture_output=True, text=True, timeout=120)
                    assert_right(self, result, name, ROUNDING_EXPECTED)
                    self.assertEqual("solved exactly" in result.stderr,
                                     bool(order) and route == "exact", result.stderr)
                    self.assertIn(" real\n", result.stdout)


@unittest.skipUnless(shutil.which("lrs"), "lrs (lrslib) not installed; make check installs it")
class GeneratedAgainstLrs(unittest.TestCase):
    def test_random_problems_of_rounded_numbers_match_lrs(self):
        # Problems of the held-out kind but another seed, against lrs as the
        # sweep compares them: every answer right, none refused.
        with tempfile.TemporaryDirectory() as folder:
            for name, text in rounding_problems.problems(40, 2027):
                with open(os.path.join(folder, name), "w") as f:
                    f.write(text)
            args = argparse.Namespace(problems=folder, timeout=60.0, vorlith=VORLITH,
                                      tool_args=["--double"] + (["--threads", "2"]))
            for name in sorted(os.listdir(folder)):
                with self.subTest(name=name):
                    row = sweep_against_lrs.sweep_one(os.path.join(folder, name), args)
                    self.assertEqual(row[3], "match", row)


# Plain cones whose rows hold subnormal, tiny, huge and mixed magnitudes, with
# their extreme rays; None: the double engine may refuse.
SCALE_CASES = [
    ("subnormal row", "1e-310 0\n", [[1, 0]], [[0, 1]]),
    ("two subnormal rows", "1e-310 0\n0 4e-320\n", [[1, 0], [0, 1]], []),
    ("tiny rows", "1e-200 3e-200\n-1e-200 5e-200\n", [[1, 0.2], [-1, 1 / 3]], []),
    ("huge rows", "1e300 -1e300\n1e300 1e300\n", [[1, -1], [1, 1]], []),
    ("subnormal and huge", "1e-310 0\n0 1e300\n", [[1, 0], [0, 1]], []),
    ("subnormal beside 1", "4e-320 1\n-1 1\n", None, None),
    # Rows near 1e300 with a column near 1e-300: undoing a row's factor
    # before the column's passed the range of doubles, and the default
    # order's integer rows of an infinity killed the process (SIGFPE).
    ("huge rows, a tiny column", "1 -4e300 -4e300\n1 4e300 1e-300\n", None, None),
]


class ScaleFactors(unittest.TestCase):
    def test_rows_of_any_finite_magnitude_give_finite_rays(self):
        for name, text, rays, lineality in SCALE_CASES:
            for scaling in ("equilibrate", "up", "all", "none"):
                with self.subTest(name=name, scaling=scaling):
                    checked = run(["--plain", "--scale", scaling, "-"], text)
                    unchecked = run(["--plain", "--no-check", "--scale", scaling, "-"], text)
                    for result in (checked, unchecked):
                        self.assertIn(result.returncode, (0, 4), result.stderr)
                        self.assertNotIn("nan", result.stdout + result.stderr)
                        self.assertNotIn("inf", result.stdout)
                    if scaling != "equilibrate" or rays is None:
                        continue
                    self.assertEqual(checked.returncode, 0, checked.stderr)
                    sections = {}
                    for line in checked.stdout.splitlines():
                        if line.startswith("# "):
                            current = sections.setdefault(line.split()[1], [])
                        else:
                            current.append([float(t) for t in line.split()])
                    ours = polyfiles.Representation("P", 2, sections["rays"],
                                                    sections["lineality"])
                    self.assertEqual(polyfiles.differences(
                        ours, polyfiles.Representation("P", 2, rays, lineality)), [])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=1)
