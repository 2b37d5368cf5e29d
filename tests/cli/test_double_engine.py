#!/usr/bin/env python3
"""End-to-end tests of the tool's double engine on magnitudes far from 1: each
answer is right (lrs's, every entry compared to its own size) or refused with
exit 4. The tool is named by the environment variable VORLITH; a test class
name on the command line runs that group only."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts"))
import polyfiles  # noqa: E402

CASES = os.path.join(HERE, "data", "magnitudes")
EXPECTED = os.path.join(HERE, "expected", "magnitudes")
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


def case_names():
    return sorted(n for n in os.listdir(CASES) if n.endswith((".ine", ".ext")))


def expected(name):
    with open(os.path.join(EXPECTED, name + ".expected")) as f:
        return polyfiles.parse_cdd(f.read())


class MagnitudeCases(unittest.TestCase):
    def assert_right_or_refused(self, result, name):
        if result.returncode == 4:
            self.assertEqual(result.stdout, "")
            self.assertIn("failed its check", result.stderr)
            self.assertIn("without --double", result.stderr)
            return "refused"
        self.assertEqual(result.returncode, 0, result.stderr)
        ours = polyfiles.parse_cdd(result.stdout)
        self.assertEqual(polyfiles.strict_differences(ours, expected(name)), [])
        return "right"

    def test_the_default_scaling_gets_every_case_right_in_every_order(self):
        # Rays nearly parallel, near 1e7: past what doubles can tell apart.
        may_refuse = {"near_parallel_rays.ine"}
        for name in case_names():
            for order in ORDERS:
                with self.subTest(name=name, order=order):
                    result = run([order, os.path.join(CASES, name)])
                    verdict = self.assert_right_or_refused(result, name)
                    if name not in may_refuse:
                        self.assertEqual(verdict, "right")

    def test_without_equilibration_each_answer_is_right_or_refused(self):
        # Rows scaled up only, or not at all: the check alone must stop the
        # wrong answers, except those that only lack rays, which it cannot see.
        lacking_rays = {"dependent_equation.ine", "degenerate_scaled.ine"}
        for name in case_names():
            if name in lacking_rays:
                continue
            for scaling in ("up", "none"):
                with self.subTest(name=name, scaling=scaling):
                    result = run(["--scale", scaling, os.path.join(CASES, name)])
                    self.assert_right_or_refused(result, name)


# Plain cones whose rows hold subnormal, tiny, huge and mixed magnitudes, with
# their extreme rays; None: the double engine may refuse.
SCALE_CASES = [
    ("subnormal row", "1e-310 0\n", [[1, 0]], [[0, 1]]),
    ("two subnormal rows", "1e-310 0\n0 4e-320\n", [[1, 0], [0, 1]], []),
    ("tiny rows", "1e-200 3e-200\n-1e-200 5e-200\n", [[1, 0.2], [-1, 1 / 3]], []),
    ("huge rows", "1e300 -1e300\n1e300 1e300\n", [[1, -1], [1, 1]], []),
    ("subnormal and huge", "1e-310 0\n0 1e300\n", [[1, 0], [0, 1]], []),
    ("subnormal beside 1", "4e-320 1\n-1 1\n", None, None),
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
