#!/usr/bin/env python3
"""Held-out problems (held_out_problems.py, a fixed seed) solved in the
tool's modes and compared with lrs as modes_against_lrs.py does: big
integers, extreme scales, decimals, degenerate and low-dimensional
polyhedra, cones, equations and lines. Every problem runs the default,
--double and --edges --values; the other modes take turns. The tool is
named by the environment variable VORLITH."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import held_out_problems  # noqa: E402
import modes_against_lrs  # noqa: E402
from problems_against_lrs import VORLITH, ModesInTurn, needs_lrs, written  # noqa: E402

MODES = ModesInTurn(("default", "double", "edges", "values", "double edges"), 2)


@needs_lrs
class HeldOutAgainstLrs(unittest.TestCase):
    def test_every_mode_gives_lrs_answer(self):
        with tempfile.TemporaryDirectory() as folder:
            problems = held_out_problems.problems(32, 2031)
            for k, (name, text, path) in enumerate(written(folder, problems)):
                chosen = MODES.of(k)
                with self.subTest(name=name, modes=[m[0] for m in chosen]):
                    faults = modes_against_lrs.faults_of(path, VORLITH, 60, chosen)
                    if k % 6 == 0:
                        faults += modes_against_lrs.unproven_said(path, VORLITH, 60)
                    self.assertEqual(faults, [], text)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=1)
