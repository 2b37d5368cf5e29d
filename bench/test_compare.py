"""Checks of the benchmark's judge: the comparison of answers and of edges.
A fault here would hide a wrong answer or invent one, so the smoke run runs
these first. The readers of the peers' files are tested with the package
polyfiles (tests/scripts/test_polyfiles.py).

    python3 bench/test_compare.py
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts"))

import polyfiles  # noqa: E402
from polyfiles import judge  # noqa: E402

SQUARE_V = """V-representation
begin
 4 3 integer
 1 1 1
 1 -1 1
 1 1 -1
 1 -1 -1
end
"""


def answer(text, cone_input=False):
    return judge.answer_of(polyfiles.parse_text(text, polyfiles.float_number), cone_input)


def v_text(rows, linearity=(), is_h=False):
    head = "H-representation" if is_h else "V-representation"
    lin = f"linearity {len(linearity)} {' '.join(str(i) for i in linearity)}\n" if linearity else ""
    body = "\n".join(" ".join(str(x) for x in r) for r in rows)
    return f"{head}\n{lin}begin\n {len(rows)} {len(rows[0])} rational\n{body}\nend\n"


class CompareAnswers(unittest.TestCase):
    # (what, reference rows, tool rows, reference linearity, tool linearity, is_h, same)
    CASES = [
        ("order and positive scale do not matter",
         [[1, 1, 1], [1, -1, 1], [1, 1, -1], [1, -1, -1]],
         [["3", "-3", "-3"], ["1/2", "1/2", "-1/2"], [1, -1, 1], [2, 2, 2]], (), (), False, True),
        ("decimals within the tolerance match",
         [[1, "1/3", 0]], [["1", "0.33333333333", "1e-13"]], (), (), False, True),
        ("a negative scale is another ray",
         [[0, 1, 0]], [[0, -1, 0]], (), (), False, False),
        ("a missing vertex is found",
         [[1, 1, 1], [1, -1, 1], [1, 1, -1]], [[1, 1, 1], [1, -1, 1]], (), (), False, False),
        ("a duplicated vertex is found",
         [[1, 1, 1], [1, -1, 1]], [[1, 1, 1], [1, -1, 1], [1, 1, 1]], (), (), False, False),
        ("rays are compared modulo the lines",
         [[0, 0, 1], [1, 1, 0], [1, 0, 0]], [[0, 0, -2], [1, 1, 5], [1, 0, -3]], (1,), (1,), False, True),
        ("a lineality of another dimension differs",
         [[0, 0, 1], [1, 0, 0]], [[1, 0, 0], [0, 0, 1]], (1,), (), False, False),
        ("the facet t >= 0 of the homogenised cone is left out",
         [[0, 1, 0], [0, 0, 1]], [[0, 1, 0], [1, 0, 0], [0, 0, 1]], (), (), True, True),
        ("but the origin is a vertex like any other",
         [[1, 1, 0], [1, 0, 1]], [[1, 1, 0], [1, 0, 0], [1, 0, 1]], (), (), False, False),
    ]

    def test_table(self):
        for what, ref, got, ref_lin, got_lin, is_h, same in self.CASES:
            with self.subTest(what):
                a = answer(v_text(ref, ref_lin, is_h))
                b = answer(v_text(got, got_lin, is_h))
                self.assertEqual(judge.compare(a, b).same, same)

    def test_apex_of_a_cone_is_left_out_when_asked(self):
        with_apex = answer(v_text([[1, 0, 0], [0, 1, 0], [0, 0, 1]]), cone_input=True)
        without = answer(v_text([[0, 1, 0], [0, 0, 1]]), cone_input=True)
        self.assertTrue(judge.compare(with_apex, without).same)
        self.assertEqual(with_apex.count, 2)

    def test_rows_near_a_grid_line_still_match(self):
        # 0.5e-6 rounds to different hash keys on either side of the tolerance match.
        a = answer(v_text([[1, "0.0000004999999", 1]]))
        b = answer(v_text([[1, "0.0000005000001", 1]]))
        self.assertTrue(judge.compare(a, b).same)


class Edges(unittest.TestCase):
    def test_edges_map_through_each_tools_row_order(self):
        ref = answer(SQUARE_V)
        got = answer(v_text([[1, -1, -1], [1, 1, 1], [1, -1, 1], [1, 1, -1]]))
        ref_edges = [(0, 1), (0, 2), (1, 3), (2, 3)]
        # The same square in the tool's own row numbers.
        good = [(1, 2), (1, 3), (0, 2), (0, 3)]
        diagonal = [(1, 2), (1, 3), (0, 2), (0, 1)]
        self.assertTrue(judge.compare_edges(ref, ref_edges, got, good).same)
        self.assertFalse(judge.compare_edges(ref, ref_edges, got, diagonal).same)
        self.assertFalse(judge.compare_edges(ref, ref_edges, got, good + [(2, 1)]).same)


if __name__ == "__main__":
    unittest.main()
