#!/usr/bin/env python3
"""Held-out problems (held_out_problems.py, a fixed seed) solved in the
tool's modes and compared with lrs as modes_against_lrs.py does: big
integers, extreme scales, decimals, degenerate and low-dimensional
polyhedra, cones, equations and lines. Every problem runs the default,
--double and --edges --values; the other modes take turns. The tool is
named by the environment variable VORLITH."""

import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import held_out_problems  # noqa: E402
import modes_against_lrs  # noqa: E402

VORLITH = os.environ.get("VORLITH", "vorlith")
if os.sep in VORLITH:
    VORLITH = os.path.abspath(VORLITH)

ALWAYS = ["default", "double", "edges", "values", "double edges"]


@unittest.skipUnless(shutil.which("lrs"), "lrs (lrslib) not installed; make check installs it")
class HeldOutAgainstLrs(unittest.TestCase):
    def test_every_mode_gives_lrs_answer(self):
        modes = modes_against_lrs.EXACT_MODES + modes_against_lrs.DOUBLE_MODES
        always = [m for m in modes if m[0] in ALWAYS]
        turns = [m for m in modes if m[0] not in ALWAYS]
        with tempfile.TemporaryDirectory() as folder:
            for k, (name, text) in enumerate(held_out_problems.problems(32, 2031)):
                path = os.path.join(folder, name)
                with open(path, "w") as f:
                    f.write(text)
                chosen = always + [turns[(2 * k + j) % len(turns)] for j in range(2)]
                with self.subTest(name=name, modes=[m[0] for m in chosen]):
                    faults = modes_against_lrs.faults_of(path, VORLITH, 60, chosen)
                    if k % 6 == 0:
                        faults += modes_against_lrs.unproven_said(path, VORLITH, 60)
                    self.assertEqual(faults, [], text)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=1)
