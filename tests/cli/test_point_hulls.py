#!/usr/bin/env python3
"""Hulls of many points, where the tool takes the points in its own order and
sets aside those strictly inside the hull of a probe (at 100 points per column
and more): the facets must be those of the input's own order, of the other
arithmetic and, where lrs is installed, lrs's; values come for every input row.
The point sets are drawn with fixed seeds; the tool is named by VORLITH."""

import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts"))
import polyfiles  # noqa: E402

VORLITH = os.path.abspath(os.environ.get("VORLITH", "vorlith"))


def v_file(points, rays=(), lines=()):
    """A V-representation; lines are written as linearity rows at the end."""
    rows = [[1] + list(p) for p in points] + [[0] + list(r) for r in rays] + \
        [[0] + list(r) for r in lines]
    head = ""
    if lines:
        first = len(rows) - len(lines) + 1
        head = "linearity %d %s\n" % (len(lines), " ".join(
            str(k) for k in range(first, len(rows) + 1)))
    return "V-representation\n%sbegin\n%d %d rational\n%s\nend\n" % (
        head, len(rows), len(rows[0]), "\n".join(" ".join(str(x) for x in r) for r in rows))


def cube_cloud(seed, dim, count, size=50):
    rng = random.Random(seed)
    return [tuple(rng.randint(-size, size) for _ in range(dim)) for _ in range(count)]


def simplex_with_inner_points(seed, dim, count):
    # Corners 0 and 1000 e_i; inner points strictly positive combinations.
    rng = random.Random(seed)
    corners = [tuple(0 for _ in range(dim))] + [
        tuple(1000 if j == i else 0 for j in range(dim)) for i in range(dim)]
    inner = []
    for _ in range(count):
        weights = [Fraction(rng.randint(1, 20)) for _ in corners]
        total = sum(weights)
        inner.append(tuple(sum(w * c[j] for w, c in zip(weights, corners)) / total
                           for j in range(dim)))
    return corners + inner


def grid(side, dim):
    points = [()]
    for _ in range(dim):
        points = [p + (x,) for p in points for x in range(side)]
    return points


def in_hyperplane(seed, count):
    # 4-D points with x1 + x2 + x3 + x4 = 10: a 3-dimensional set.
    rng = random.Random(seed)
    points = []
    for _ in range(count):
        x = [rng.randint(-20, 20) for _ in range(3)]
        points.append(tuple(x + [10 - sum(x)]))
    return points


CASES = {
    # name: the V-representation
    "cloud3": v_file(cube_cloud(1, 3, 600)),
    "cloud4": v_file(cube_cloud(2, 4, 520)),
    "cloud6 (order only)": v_file(cube_cloud(3, 6, 60)),
    "repeated points": v_file(cube_cloud(4, 3, 160) * 3),
    "points on facets": v_file(grid(8, 3)),
    "lower-dimensional": v_file(in_hyperplane(5, 520)),
    "simplex": v_file(simplex_with_inner_points(6, 3, 500)),
    "rays and a line": v_file(cube_cloud(7, 3, 500), rays=[(1, 1, 0), (0, 1, 2)],
                              lines=[(1, -1, 1)]),
}


def run(args, text, environment=None):
    result = subprocess.run([VORLITH] + args + ["-"], input=text, capture_output=True,
                            text=True, timeout=300, env=environment)
    if result.returncode != 0:
        raise AssertionError("vorlith %s failed (%d): %s" % (args, result.returncode,
                                                            result.stderr))
    return result.stdout


def lrs_answer(text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "points.ext")
        with open(path, "w") as f:
            f.write(text)
        result = subprocess.run(["lrs", path], capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise AssertionError("lrs failed: " + result.stderr)
    return polyfiles.parse_cdd(result.stdout, True)


class PointHulls(unittest.TestCase):
    def test_facets_are_those_of_the_input_order_and_of_the_peer(self):
        use_lrs = shutil.which("lrs") is not None
        for name, text in CASES.items():
            with self.subTest(case=name):
                ours = polyfiles.parse_cdd(run([], text), True)
                in_file_order = polyfiles.parse_cdd(run(["--file-order"], text), True)
                self.assertEqual(polyfiles.exact_differences(ours, in_file_order), [])
                in_double = polyfiles.parse_cdd(run(["--double"], text))
                self.assertEqual(polyfiles.differences(in_double, polyfiles.parse_cdd(
                    run(["--double", "--file-order"], text))), [])
                self.assertEqual(polyfiles.differences(in_double, polyfiles.parse_cdd(
                    run([], text))), [])
                if use_lrs:
                    self.assertEqual(polyfiles.exact_differences(ours, lrs_answer(text)), [])

    def test_the_raw_double_mode_checks_its_probe_against_the_answer(self):
        # The raw mode's probe is solved in doubles and its rows set aside are
        # checked against the final facets: a probe that set aside vertices
        # (forced here by a margin that sets aside every point after the
        # probe) must lead to a second run with every point, not to the
        # probe's hull.
        forced = dict(os.environ, VORLITH_DOUBLE_PROBE_MARGIN_FOR_TESTS="-1e300")
        for name in ("cloud3", "cloud4", "points on facets", "simplex", "rays and a line"):
            text = CASES[name]
            proven = polyfiles.parse_cdd(run(["--double"], text))
            for environment in (None, forced):
                with self.subTest(case=name, forced=environment is not None):
                    raw = polyfiles.parse_cdd(run(["--double", "--no-check", "--threads", "1"],
                                                  text, environment))
                    self.assertEqual(polyfiles.differences(raw, proven), [])

    def test_the_simplex_and_the_grid_have_their_facets_only(self):
        self.assertEqual(len(polyfiles.parse_cdd(run([], CASES["simplex"]), True).rows), 4)
        self.assertEqual(len(polyfiles.parse_cdd(run([], CASES["points on facets"]),
                                                 True).rows), 6)

    def test_values_come_for_every_input_row(self):
        # Rows set aside inside get their values too: exactly in exact arithmetic,
        # zero for the grid's points on a facet.
        for name in ("cloud3", "points on facets", "rays and a line"):
            text = CASES[name]
            given = polyfiles.parse_cdd(text, True)
            regular = given.rows
            for arithmetic in ([], ["--double"]):
                with self.subTest(case=name, arithmetic=arithmetic):
                    output = json.loads(run(arithmetic + ["--values", "--format", "json"],
                                            text))
                    self.assertEqual(output["value_rows"], list(range(1, len(regular) + 1)))
                    for ray, values in zip(output["rays"], output["values"]):
                        ray = [Fraction(x) for x in ray]
                        for row, value in zip(regular, values):
                            at_ray = sum(a * b for a, b in zip(row, ray))
                            if arithmetic:
                                self.assertAlmostEqual(value, float(at_ray),
                                                       delta=1e-9 * max(1.0, abs(at_ray)))
                            else:
                                self.assertEqual(Fraction(value), at_ray)
                    if name == "points on facets":
                        zeros = sum(1 for values in output["values"] for v in values
                                    if Fraction(v) == 0)
                        self.assertEqual(zeros, 6 * 64)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=1)
