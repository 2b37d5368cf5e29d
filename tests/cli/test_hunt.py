#!/usr/bin/env python3
"""The quick form of the held-out hunt (hunt_problems.py and
number_spellings.py, fixed seeds): integers at the edges of 64- and 128-bit
words and minors beyond them, rows of very different sizes, hyperplanes
that leave few rays outside, each solved in the default, --double and
--edges --values against lrs with the other modes in turn and the same
bytes from 1, 2 and 8 threads; numbers in every spelling the files allow
read exactly, and malformed tokens refused with their line. The tool is
named by the environment variable VORLITH."""

import os
import random
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import held_out_problems  # noqa: E402
import hunt_problems  # noqa: E402
import modes_against_lrs  # noqa: E402
import number_spellings  # noqa: E402
import threads_identical  # noqa: E402
from problems_against_lrs import VORLITH, ModesInTurn, needs_lrs, written  # noqa: E402

MODES = ModesInTurn(("default", "double", "edges", "double edges"), 2)


def flat_facets(count, seed):
    """Problems whose degenerate facet's tight rows sit at the bound of the
    certificate's elimination in words."""
    rng = random.Random(seed)
    for k in range(count):
        kind, rows = hunt_problems.words_problem(rng, "flat facet")
        yield "flat%d.ext" % k, held_out_problems.file_text(kind, rows, rng)


@needs_lrs
class HuntAgainstLrs(unittest.TestCase):
    def test_every_family_in_every_mode(self):
        with tempfile.TemporaryDirectory() as folder:
            problems = list(hunt_problems.problems(8, 1)) + list(flat_facets(4, 3))
            for k, (name, text, path) in enumerate(written(folder, problems)):
                chosen = MODES.of(k)
                with self.subTest(name=name, modes=[m[0] for m in chosen]):
                    faults = modes_against_lrs.faults_of(path, VORLITH, 60, chosen, k % 3 == 0)
                    if k % 4 == 0:
                        faults += threads_identical.faults_of(VORLITH, path, 60,
                                                              threads_identical.MODES[:4])
                    self.assertEqual(faults, [], text)


class Spellings(unittest.TestCase):
    def test_numbers_at_word_edges_are_read_exactly(self):
        self.assertEqual(number_spellings.reading_faults(VORLITH, 60, 400, 7), [])

    def test_spellings_give_the_same_bytes_and_bad_tokens_their_line(self):
        with tempfile.TemporaryDirectory() as folder:
            problems = hunt_problems.problems(3, 77)
            for name, text, path in written(folder, problems):
                with self.subTest(name=name):
                    self.assertEqual(number_spellings.faults_of(VORLITH, path, 60, 1, 1), [])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=1)
