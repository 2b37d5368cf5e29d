#!/usr/bin/env python3
"""Degenerate problems (degenerate_hulls.py, a fixed seed) against lrs: the
default, --double and --edges --values in each, and the other modes in
turn; the answers of 4,095 to 4,097 rays, a chunk of ray records and one
more or less; and the same bytes from 1, 2 and 8 threads. The tool is named
by the environment variable VORLITH."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import degenerate_hulls  # noqa: E402
import modes_against_lrs  # noqa: E402
import threads_identical  # noqa: E402
from problems_against_lrs import MODES, VORLITH, ModesInTurn, needs_lrs, written  # noqa: E402

IN_TURN = ModesInTurn(("default", "double", "values", "double edges"), 3)


def small(problems, count):
    """The first count problems of at most 60 rows in 3 or 4 dimensions (5
    for integers: lattices, spheres), whose answers of at most a few hundred
    rows the modes and lrs give and compare within a second."""
    def small(text):
        lines = text.splitlines()
        rows, cols, number = lines[lines.index("begin") + 1].split()[:3]
        return int(rows) <= 60 and int(cols) <= (6 if number == "integer" else 5)
    return [(n, t) for n, t in problems if small(t)][:count]


@needs_lrs
class DegenerateHullsAgainstLrs(unittest.TestCase):
    def test_every_mode_gives_lrs_answer(self):
        chosen_problems = small(degenerate_hulls.problems(80, 3), 12)
        with tempfile.TemporaryDirectory() as folder:
            for k, (name, text, path) in enumerate(written(folder, chosen_problems)):
                chosen = IN_TURN.of(k)
                with self.subTest(name=name, modes=[m[0] for m in chosen]):
                    self.assertEqual(modes_against_lrs.faults_of(path, VORLITH, 60, chosen), [],
                                     text)

    def test_a_chunk_of_rays_and_one_more_or_less(self):
        chosen = [m for m in MODES if m[0] in ("default", "double")]
        problems = [p for p in degenerate_hulls.chunk_problems()
                    if p[0] in ("cube12-corner.ine", "cube12-pyramid.ine")]
        with tempfile.TemporaryDirectory() as folder:
            for name, text, path in written(folder, problems):
                with self.subTest(name=name):
                    # lrs takes long to read 4,096 rays back in 12 dimensions
                    faults = modes_against_lrs.faults_of(path, VORLITH, 60, chosen, False)
                    faults += threads_identical.faults_of(VORLITH, path, 60, [[]])
                    self.assertEqual(faults, [])

    def test_threads_give_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as folder:
            problems = small(degenerate_hulls.problems(40, 8), 5)
            for name, text, path in written(folder, problems):
                with self.subTest(name=name):
                    self.assertEqual(threads_identical.faults_of(VORLITH, path, 60), [])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=1)
