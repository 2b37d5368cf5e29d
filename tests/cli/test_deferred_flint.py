#!/usr/bin/env python3
"""The tool built to load FLINT after its start (cli/deferred_flint.hpp): runs
that need no exact arithmetic never load it, and the runs that do get right
answers from it on every thread. The dynamic loader's own report (LD_DEBUG)
tells which libraries a run loaded."""

import os
import random
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import test_cli  # noqa: E402

VORLITH = test_cli.VORLITH


def run_reporting_libraries(args, stdin=None):
    environment = dict(os.environ, LD_DEBUG="files")
    return subprocess.run([VORLITH] + args, input=stdin, capture_output=True, text=True,
                          timeout=120, env=environment)


def loads_flint(result):
    return any("libflint" in line and "file=" in line for line in result.stderr.splitlines())


MISSING_STAND_IN = ("FLINT was loaded at start: the tool calls a FLINT function that has no "
                    "stand-in in cli/deferred_flint.cpp (the tool's undefined symbols from "
                    "`nm -D --undefined-only` that FLINT defines name it)")


class DeferredFlint(unittest.TestCase):
    def test_runs_without_exact_arithmetic_do_not_load_flint(self):
        for args, status in [(["--version"], 0), (["--help"], 0), (["--no-such-option"], 2)]:
            with self.subTest(args=args):
                result = run_reporting_libraries(args)
                self.assertEqual(result.returncode, status, result.stderr[-2000:])
                self.assertFalse(loads_flint(result), MISSING_STAND_IN)

    def test_exact_runs_load_flint_where_needed_and_agree_with_the_peer(self):
        # One thread and several: the workers' integers come from the library
        # the loading thread brought in, and their caches go back to it. The
        # cyclic polytope's integers all stay words: it needs no FLINT.
        for name, loads in [("cube.ine", True), ("perm4.ine", True), ("cyclic10-4.ext", False)]:
            for threads in ["1", "4"]:
                with self.subTest(name=name, threads=threads):
                    result = run_reporting_libraries(
                        ["--threads", threads, test_cli.data(name)])
                    self.assertEqual(result.returncode, 0, result.stderr[-2000:])
                    self.assertEqual(loads_flint(result), loads)
                    test_cli.agrees_with_expected(self, result.stdout, name, [])

    def test_fraction_vertices_of_a_solve_in_words_are_written_without_flint(self):
        # The cross-polytope |x1| + ... + |x4| <= 1/2: degenerate, so the
        # exact engine answers, in words; its vertices +-1/2 e_i are fractions,
        # whose test for an integer row once loaded FLINT at the output.
        signs = [[1 - 2 * ((k >> j) & 1) for j in range(4)] for k in range(16)]
        rows = ["1/2 " + " ".join(str(-s) for s in row) for row in signs]
        text = "H-representation\nbegin\n16 5 rational\n%s\nend\n" % "\n".join(rows)
        for threads in ["1", "4"]:
            with self.subTest(threads=threads):
                result = run_reporting_libraries(["--threads", threads, "-"], stdin=text)
                self.assertEqual(result.returncode, 0, result.stderr[-2000:])
                self.assertFalse(loads_flint(result))
                vertices = sorted(line.split() for line in result.stdout.splitlines()
                                  if line.startswith(" 1 "))
                expected = sorted(["1"] + ["0"] * j + [v] + ["0"] * (3 - j)
                                  for j in range(4) for v in ["1/2", "-1/2"])
                self.assertEqual(vertices, expected)
                self.assertIn(" 8 5 rational", result.stdout)

    def test_the_raw_double_mode_probes_point_hulls_without_flint(self):
        # 600 points of 4 entries: the probe of the points inside runs, in
        # doubles.
        rng = random.Random(8)
        rows = ["1 %.17g %.17g %.17g" % tuple(rng.uniform(-1, 1) for _ in range(3))
                for _ in range(600)]
        text = "V-representation\nbegin\n600 4 real\n%s\nend\n" % "\n".join(rows)
        result = run_reporting_libraries(["--double", "--no-check", "--threads", "1", "-"],
                                         stdin=text)
        self.assertEqual(result.returncode, 0, result.stderr[-2000:])
        self.assertFalse(loads_flint(result))
        self.assertIn("facets", result.stdout)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=1)
