#!/usr/bin/env python3
"""Checks of the package polyfiles that the tests, the benchmark and the
sweep read and compare the field's files with: a fault here would hide a
wrong answer or invent one.

    python3 tests/scripts/test_polyfiles.py
"""

import os
import sys
import unittest
from fractions import Fraction as F

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "scripts"))
import polyfiles  # noqa: E402

LRS_OUTPUT = """*lrs:lrslib (64bit)
*Input taken from cube.ine
cube
V-representation
begin
***** 4 rational
F#1 B#1 h=0 vertices/rays  4 6 7* 8 I#4 det= 8
 1  1/2  0  0
 0  0  1  0
end
*Totals: vertices=1 rays=1
"""

LRS_RESTART = """*lrs:lrslib (64bit)
V-representation
linearity 1 2
begin
***** 3 rational
 1 0 0
*lrs: overflow possible: restarting with 128 bit arithmetic
*lrs:lrslib (128bit)
V-representation
linearity 1 1
begin
***** 3 rational
 0 0 1
 1 1/2 0
 1 0 0
end
"""


class Reading(unittest.TestCase):
    # (what, text, strict, (is_h, rows as exact numbers, linearity, number type)
    #  or the start of the error message)
    CASES = [
        ("an H-representation with equations named before 'begin'",
         "H-representation\nlinearity 1 2\nbegin\n2 3 integer\n1 -1 0\n0 1 -1\nend\n", True,
         (True, [[1, -1, 0], [0, 1, -1]], [1], "integer")),
        ("a file without a keyword is an H-representation; comments and a name are skipped",
         "* a comment\nsquare\nbegin\n* inside too\n1 3 integer\n1 -1 0\nend\n", True,
         (True, [[1, -1, 0]], [], "integer")),
        ("keywords in any case",
         "v-representation\nBEGIN\n1 3 Real\n1 0.5 2e-1\nEND\n", True,
         (False, [[1, F(1, 2), F(1, 5)]], [], "real")),
        ("lrs' output: stars for the row count, cobasis lines, totals",
         LRS_OUTPUT, True, (False, [[1, F(1, 2), 0, 0], [0, 0, 1, 0]], [], "rational")),
        ("after lrs starts over, the last block is the answer",
         LRS_RESTART, True, (False, [[0, 0, 1], [1, F(1, 2), 0], [1, 0, 0]], [0], "rational")),
        ("'linearity' after 'end' names equations too",
         "begin\n2 2 integer\n1 0\n0 1\nend\nlinearity 1 2\nadjacency\n", True,
         (True, [[1, 0], [0, 1]], [1], "integer")),
        ("rows may span lines",
         "begin\n2 3 rational\n1 2\n3 4 5 6\nend\n", False,
         (True, [[1, 2, 3], [4, 5, 6]], [], "rational")),
        ("but not in a program's output",
         "begin\n2 3 rational\n1 2\n3 4 5 6\nend\n", True, "row of 2 numbers"),
        ("rows beyond the announced count are ignored",
         "begin\n1 2 integer\n1 0\n0 1\nend\n", False, (True, [[1, 0]], [], "integer")),
        ("but not in a program's output",
         "begin\n1 2 integer\n1 0\n0 1\nend\n", True, "size line says 1 rows, found 2"),
        ("fewer rows than announced",
         "begin\n3 3 integer\n1 0 0\nend\n", False, "size line says 3 rows, found 1"),
        ("stars and entries that do not fill the rows",
         "begin\n***** 3 rational\n1 0\nend\n", False, "2 entries do not fill rows of 3"),
        ("no 'begin'", "H-representation\n1 0\n", False, "no 'begin' line"),
        ("no 'end'", "begin\n1 2 integer\n1 0\n", False, "no 'end' line"),
        ("no size line", "begin\nend\n", False, "bad size line"),
        ("linearity beyond the rows",
         "linearity 1 3\nbegin\n2 2 integer\n1 0\n0 1\nend\n", False,
         "linearity names row 3 of 2"),
        ("linearity row 0",
         "linearity 1 0\nbegin\n1 2 integer\n1 0\nend\n", False, "linearity names row 0 of 1"),
    ]

    def test_table(self):
        for what, text, strict, want in self.CASES:
            with self.subTest(what):
                if isinstance(want, str):
                    with self.assertRaises(polyfiles.FormatError) as caught:
                        polyfiles.parse_text(text, strict=strict)
                    self.assertTrue(str(caught.exception).startswith(want), caught.exception)
                    continue
                pf = polyfiles.parse_text(text, strict=strict)
                self.assertEqual((pf.is_h, pf.rows, pf.linearity, pf.number_type), want)
                self.assertEqual(pf.ncols, len(want[1][0]))

    def test_number_forms(self):
        text = "begin\n1 4 rational\n1/3 0.1 -2e-3 7\nend\n"
        exact = polyfiles.parse_text(text).rows[0]
        self.assertEqual(exact, [F(1, 3), F(1, 10), F(-2, 1000), 7])
        floats = polyfiles.parse_text(text, polyfiles.float_number).rows[0]
        self.assertEqual(floats, [1 / 3, 0.1, -0.002, 7.0])
        # p/q beyond the range of double is rounded once, not overflowed.
        huge = polyfiles.float_number("%d/%d" % (10 ** 400, 3 * 10 ** 399))
        self.assertEqual(huge, 10 / 3)
        self.assertEqual(polyfiles.parse_text(text, str).rows[0], ["1/3", "0.1", "-2e-3", "7"])
        self.assertEqual(polyfiles.number_type(LRS_OUTPUT), "rational")
        self.assertIsNone(polyfiles.number_type("rays 2 3\n"))

    def test_representation_splits_off_the_linearity_rows(self):
        rep = polyfiles.parse_cdd(LRS_RESTART, exact=True)
        self.assertEqual((rep.kind, rep.ncols), ("V", 3))
        self.assertEqual(rep.lineality, [[0, 0, 1]])
        self.assertEqual(rep.rows, [[1, F(1, 2), 0], [1, 0, 0]])

    def test_options_before_and_after_end(self):
        pf = polyfiles.parse_text("H-representation\nnonnegative\nbegin\n1 2 integer\n1 -1\n"
                                  "end\nmaxdepth 3\n")
        self.assertEqual((pf.options_before, pf.options_after), (["nonnegative"], ["maxdepth 3"]))


class Writing(unittest.TestCase):
    def test_normalized_makes_options_rows_and_drops_the_rest(self):
        # lrs' 'nonnegative' becomes x >= 0; rows after the announced count
        # are not part of the problem; other options are dropped.
        text = "H-representation\nnonnegative\nbegin\n1 3 integer\n1 -1 -1\n0 1 0\nend\nmaxdepth 3\n"
        pf = polyfiles.normalized(polyfiles.parse_text(text))
        self.assertEqual(pf.rows, [[1, -1, -1], [0, 1, 0], [0, 0, 1]])
        self.assertEqual(polyfiles.format_text(pf),
                         "H-representation\nbegin\n3 3 integer\n1 -1 -1\n0 1 0\n0 0 1\nend\n")

    def test_written_text_reads_back_as_the_same_file(self):
        text = "V-representation\nlinearity 1 2\nbegin\n2 3 real\n1 0.5 0\n0 0 1\nend\n"
        pf = polyfiles.normalized(polyfiles.parse_text(text))
        self.assertEqual(pf.number_type, "rational")
        out = polyfiles.format_text(pf, extra_options=("adjacency",))
        self.assertEqual(out, "V-representation\nlinearity 1 2\nbegin\n2 3 rational\n"
                              "1 1/2 0\n0 0 1\nend\nadjacency\n")
        back = polyfiles.parse_text(out)
        self.assertEqual((back.rows, back.linearity, back.options_after),
                         (pf.rows, pf.linearity, ["adjacency"]))

    def test_a_file_without_a_number_type_is_written_with_one(self):
        for rows, kind in [("1 1/2", "rational"), ("2 1", "integer")]:
            with self.subTest(kind):
                pf = polyfiles.parse_text("begin\n1 2\n%s\nend\n" % rows)
                self.assertIsNone(pf.number_type)
                self.assertIn("\n1 2 %s\n" % kind, polyfiles.format_text(pf))


def rep(kind, rows, lineality=(), exact=True):
    number = F if exact else float
    return polyfiles.Representation(kind, len(rows[0]) if rows else len(lineality[0]),
                                    [[number(x) for x in r] for r in rows],
                                    [[number(x) for x in r] for r in lineality])


class CanonicalForms(unittest.TestCase):
    def test_primitive(self):
        for row, want in [([F(1, 2), F(-3, 4), 0], (2, -3, 0)), ([6, 4], (3, 2)),
                          ([0, 0], (0, 0)), ([F(-5, 7)], (-1,))]:
            with self.subTest(row=row):
                self.assertEqual(polyfiles.primitive(row), want)

    def test_exact_rows(self):
        # Vertices to leading 1, rays and facets to primitive integers, each
        # projected off the lineality space first.
        self.assertEqual(polyfiles.exact_canonical_rows(rep("V", [[2, 1, 4], [0, 2, 6]])),
                         {(1, F(1, 2), 2), (0, 1, 3)})
        self.assertEqual(polyfiles.exact_canonical_rows(rep("H", [[2, 1, 4]])), {(2, 1, 4)})
        self.assertEqual(polyfiles.exact_canonical_rows(rep("V", [[1, 5, 7]], [[0, 0, 1]])),
                         {(1, 5, 0)})

    def test_float_rows(self):
        self.assertEqual(polyfiles.canonical_rows(rep("V", [[2, 1, 4], [0, 2, -6]], exact=False)),
                         [[1.0, 0.5, 2.0], [0.0, 1 / 3, -1.0]])
        self.assertEqual(polyfiles.canonical_rows(rep("H", [[2, 1, -4]], exact=False)),
                         [[0.5, 0.25, -1.0]])


SQUARE = [[1, 0, 0], [1, 1, 0], [1, 0, 1], [1, 1, 1]]


class SetDifferences(unittest.TestCase):
    # (what, ours, theirs, differences in exact arithmetic)
    CASES = [
        ("order and positive scale do not matter",
         rep("V", SQUARE), rep("V", [[2, 2, 2], [3, 0, 3], [1, 0, 0], [F(1, 2), F(1, 2), 0]]), []),
        ("a row printed twice counts once",
         rep("V", SQUARE + [[2, 0, 0]]), rep("V", SQUARE), []),
        ("a missing and an unexpected row are named",
         rep("V", SQUARE[:3] + [[1, 2, 2]]), rep("V", SQUARE),
         ["unexpected row (Fraction(1, 1), Fraction(2, 1), Fraction(2, 1))",
          "missing row (Fraction(1, 1), Fraction(1, 1), Fraction(1, 1))"]),
        ("a negative scale is another ray",
         rep("V", [[0, 1, 0]]), rep("V", [[0, -1, 0]]),
         ["unexpected row (0, 1, 0)", "missing row (0, -1, 0)"]),
        ("rows compare modulo the lines, lines by their span",
         rep("V", [[1, 0, 5], [0, 1, -2]], [[0, 0, 3]]), rep("V", [[1, 0, 0], [0, 1, 0]], [[0, 0, -1]]),
         []),
        ("another lineality space",
         rep("V", [[1, 0, 0]], [[0, 0, 1]]), rep("V", [[1, 0, 0]], [[0, 1, 1]]),
         ["lineality spaces differ: [[Fraction(0, 1), Fraction(0, 1), Fraction(1, 1)]] vs "
          "[[Fraction(0, 1), Fraction(1, 1), Fraction(1, 1)]]"]),
        ("another kind", rep("H", SQUARE), rep("V", SQUARE),
         ["H with 3 columns, expected V with 3"]),
    ]

    def test_exact_table(self):
        for what, ours, theirs, want in self.CASES:
            with self.subTest(what):
                self.assertEqual(polyfiles.exact_differences(ours, theirs), want)

    def test_float_comparison_agrees_on_the_table(self):
        for what, ours, theirs, want in self.CASES:
            with self.subTest(what):
                as_float = [polyfiles.Representation(r.kind, r.ncols,
                                                     [[float(x) for x in row] for row in r.rows],
                                                     [[float(x) for x in row] for row in r.lineality])
                            for r in (ours, theirs)]
                if what == "a row printed twice counts once":
                    # Rounded rows are matched one to one: the copy is unexpected.
                    self.assertEqual(polyfiles.differences(*as_float),
                                     ["unexpected row [1.0, 0.0, 0.0]"])
                    continue
                self.assertEqual(polyfiles.differences(*as_float) == [], want == [])

    def test_float_tolerances(self):
        third = rep("V", [[1, F(1, 3), 0]], exact=False)
        rounded = rep("V", [[1, 0.333333333, 1e-13]], exact=False)
        self.assertEqual(polyfiles.differences(rounded, third), [])
        self.assertEqual(polyfiles.counts_of_matches(rounded, third), (1, 0, 0))
        # An entry 1e-8 times the row's largest is no 0 to the strict comparison.
        small = rep("H", [[1, 1e-8, -1]], exact=False)
        zero = rep("H", [[1, 0, -1]], exact=False)
        self.assertEqual(polyfiles.differences(small, zero), [])
        self.assertEqual(polyfiles.strict_differences(small, zero),
                         ["unexpected row [1.0, 1e-08, -1.0]", "missing row [1.0, 0.0, -1.0]"])
        self.assertEqual(polyfiles.strict_differences(small, small), [])

    def test_spans(self):
        self.assertTrue(polyfiles.same_span([[1, 1, 0], [1, -1, 0]], [[1, 0, 0], [0, 2, 0]]))
        self.assertFalse(polyfiles.same_span([[1, 1, 0]], [[1, 0, 0]]))
        self.assertTrue(polyfiles.exact_same_span([[F(1), 1, 0], [1, -1, 0]], [[2, 0, 0], [0, 1, 0]]))
        self.assertFalse(polyfiles.exact_same_span([[F(1), 1, 0]], [[F(1), 1, 0], [0, 0, 1]]))


class Adjacency(unittest.TestCase):
    def test_cdd_adjacency_with_a_complemented_row(self):
        text = "begin\n  4    4\n 1 -3 : 1 \n 2 3 : 1 3 4\n 3 3 : 1 2 4\n 4 -3 : 4\nend\n"
        self.assertEqual(sorted(polyfiles.parse_adjacency(text)),
                         [(0, 1), (0, 2), (0, 3), (1, 2), (1, 3), (2, 3)])

    def test_each_pair_once_and_no_file_is_an_error(self):
        self.assertEqual(polyfiles.parse_adjacency("*cdd\nbegin\n3 3\n1 1 : 2\n2 1 : 1\n3 0 :\nend\n"),
                         [(0, 1)])
        with self.assertRaises(polyfiles.FormatError):
            polyfiles.parse_adjacency("no adjacency here\n")


if __name__ == "__main__":
    unittest.main()
