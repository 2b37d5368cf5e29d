#!/usr/bin/env python3
"""Hulls of points whose integers sit at the limits of machine words, against
lrs: the exact integers stay in checked 64/128-bit words while they fit
(numeric/word_fmpz.hpp) and go to FLINT past them; either way the default
and --double give lrs's answer. With --deferred (a tool built to load FLINT
after its start), the hulls whose integers stay words do not load FLINT at
all. The tool is named by the environment variable VORLITH."""

import os
import random
import shutil
import sys
import tempfile
import unittest
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import modes_against_lrs  # noqa: E402
import test_deferred_flint  # noqa: E402

DEFERRED = "--deferred" in sys.argv
if DEFERRED:
    sys.argv.remove("--deferred")

MODES = [m for m in modes_against_lrs.EXACT_MODES + modes_against_lrs.DOUBLE_MODES
         if m[0] in ("default", "double")]


def points(dim, count, seed, scale, offset=0, decimals=False, midpoints=True):
    """count points of a cube of side 2 * 1000 (dim coordinates), times
    scale, plus offset; with midpoints, a few on the segment between two
    others (degenerate rays where they land on a facet's boundary). As
    decimals of three digits where asked."""
    rng = random.Random(seed)
    rows = [[rng.randint(-1000, 1000) for _ in range(dim)] for _ in range(count)]
    for k in range(0, count // 10 if midpoints else 0):
        a, b = rows[2 * k], rows[2 * k + 1]
        rows.append([(x + y) // 2 if (x + y) % 2 == 0 else x for x, y in zip(a, b)])
    if decimals:
        return [[Fraction(x, 1000) for x in row] for row in rows]
    return [[x * scale + offset for x in row] for row in rows]


def ext_file(rows):
    kind = "rational" if any(isinstance(x, Fraction) for r in rows for x in r) else "integer"
    lines = ["V-representation", "begin", "%d %d %s" % (len(rows), len(rows[0]) + 1, kind)]
    lines += ["1 " + " ".join(str(x) for x in row) for row in rows]
    lines += ["end", ""]
    return "\n".join(lines)


# name, dimension, points, scale, offset, decimals, whether the integers stay
# words. The midpoints make most of these degenerate; general4 has none.
CASES = [
    ("small3", 3, 500, 1, 0, False, True),
    ("small4", 4, 600, 1, 0, False, False),
    ("general4", 4, 600, 1, 0, False, True),
    ("decimals3", 3, 500, 1, 0, True, True),
    ("decimals4", 4, 300, 1, 0, True, True),
    ("times2^31", 3, 450, 2**31, 0, False, False),
    ("times2^31_4", 4, 120, 2**31, 1, False, False),
    ("times2^53", 3, 120, 2**53, 1, False, False),
    ("near2^62", 3, 120, 2**52, 2**62 - 2**51 * 1000, False, False),
    ("times2^62", 3, 450, 2**62, 0, False, False),
    ("past2^63", 4, 80, 2**63 + 1, -(2**62), False, False),
]


@unittest.skipUnless(shutil.which("lrs"), "lrs (lrslib) not installed; make check installs it")
class WordLimitHulls(unittest.TestCase):
    def test_answers_are_lrs_and_words_need_no_flint(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, dim, count, scale, offset, decimals, words in CASES:
                with self.subTest(name=name):
                    path = os.path.join(folder, name + ".ext")
                    with open(path, "w") as f:
                        f.write(ext_file(points(dim, count, len(name), scale, offset,
                                                decimals, name != "general4")))
                    self.assertEqual(
                        modes_against_lrs.faults_of(path, test_deferred_flint.VORLITH, 60, MODES,
                                                    round_trip=False), [])
                    if not (DEFERRED and words):
                        continue
                    for options in [[], ["--double"]]:
                        result = test_deferred_flint.run_reporting_libraries(
                            ["--threads", "1"] + options + [path])
                        self.assertEqual(result.returncode, 0, result.stderr[-2000:])
                        self.assertFalse(test_deferred_flint.loads_flint(result),
                                         "%s %s loaded FLINT" % (name, options))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=1)
