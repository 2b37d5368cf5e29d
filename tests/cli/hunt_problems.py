#!/usr/bin/env python3
"""Held-out problems aimed at the fixed-width arithmetic, the reading of
numbers and the scans by ray:

  words     small hulls in general position (so that the double attempt and
            its certificate answer) and with a degenerate vertex or facet,
            whose integers lie near 2^31, 2^53, 2^62, 2^63, 2^64 and 2^127,
            are exactly -2^63, 2^63 - 1 or 2^64 - 1, or are of 2^20 to 2^45
            in 4 to 6 dimensions, where the minors of the tight rows
            overflow 64 and 128 bits; rows of 50 to 64 bits beside twins
            that differ by 1 in one entry; points with a degenerate facet
            whose minors reach 2^61;
  spread    huge and tiny rows together (1e300 beside 1e-300, 2^70 beside
            2^-70), decimals of 20 to 40 digits and points scaled by 10^k;
  cutoff    polytopes with a hyperplane that cuts off one or two vertices,
            passes through vertices, or leaves only a few rays outside;
            cones in 3 to 7 dimensions with a few rays outside a hyperplane.

    python3 tests/cli/hunt_problems.py FOLDER [COUNT [SEED]]

The spellings of numbers are in number_spellings.py.
"""

import itertools
import math
import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import held_out_problems  # noqa: E402
import rounding_problems  # noqa: E402

# Magnitudes of the integers in words: the bounds of the fixed-width paths.
WORD_BOUNDS = [2 ** 31, 2 ** 32, 2 ** 53, 2 ** 62, 2 ** 63, 2 ** 64, 2 ** 127, 2 ** 128]
EDGE_VALUES = [-2 ** 63, 2 ** 63 - 1, -(2 ** 63 - 1), 2 ** 64 - 1, 2 ** 63, -2 ** 64,
               2 ** 127 - 1, -2 ** 127]


def near(rng, bound):
    """An integer within a few of +-bound, or anywhere in [-bound, bound]."""
    how = rng.random()
    if how < 0.4:
        return rng.choice([-1, 1]) * (bound + rng.randint(-3, 3))
    if how < 0.5:
        return rng.choice(EDGE_VALUES)
    return rng.randint(-bound, bound)


def simplex_like(rng, d, entry, extra):
    """d + 1 + extra points in general position (for entry's random values)
    as V-rows, or as many H-rows around a box of the same magnitude."""
    return [[1] + [entry() for _ in range(d)] for _ in range(d + 1 + extra)]


WORD_SHAPES = ["points", "halfspaces", "minors", "minors", "minors", "pyramid", "offset box",
               "twins", "flat facet", "flat facet"]


def words_problem(rng, shape=None):
    d = rng.randint(2, 5)
    shape = shape or rng.choice(WORD_SHAPES)
    if shape == "minors":
        # Entries of 2^20 to 2^64 in 2 to 6 dimensions: the minors of d tight
        # rows reach d * 45 bits and more. Half-spaces around the origin, or
        # a cone of rays at the origin, so that every column is of the same
        # size and the double attempt answers (points far from the origin
        # are degenerate to its tolerance).
        d = rng.randint(3, 6)
        # Entries across 2^31, 2^62 (the largest integer held in a word) and
        # 2^63 too, in fewer dimensions.
        bits = rng.choice([rng.randint(20, 45), 31, 32, 62, 63, 64])
        if bits > 45:
            d = rng.randint(2, 4)
        big = 2 ** bits

        def entry():
            return rng.choice([-1, 1]) * rng.randint(big // 2, big)

        if rng.random() < 0.5:
            rows = [[rng.randint(big // 2, big)] + [entry() for _ in range(d)]
                    for _ in range(rng.randint(d + 1, 3 * d))]
            return "H", rows
        rays = [[0] + [abs(entry())] + [entry() for _ in range(d - 1)]
                for _ in range(rng.randint(d, 3 * d))]
        return "V", [[1] + [0] * d] + rays
    bound = rng.choice(WORD_BOUNDS)
    if shape == "flat facet":
        # Points of b bits in 3 to 5 dimensions, several of them on the facet
        # x_1 = -2^b: a degenerate facet whose tight rows hold entries of b
        # bits, with b about where the minors of d tight rows reach 2^61.
        dim = rng.randint(3, 5)
        top = int(61 / dim - 0.5 * math.log2(dim + 1))
        bits = max(2, top + rng.randint(-1, 2))
        big = 2 ** bits
        rows = [[1] + [rng.randint(-big + 1, big) for _ in range(dim)]
                for _ in range(rng.randint(dim + 2, 4 * dim))]
        rows += [[1, -big] + [rng.randint(-big, big) for _ in range(dim - 1)]
                 for _ in range(rng.randint(dim + 1, dim + 4))]
        return "V", rows
    if shape == "twins":
        # Half-spaces of 50- to 64-bit entries and twins of some of them that
        # differ by 1 in one entry: the same rows in doubles, not exactly,
        # so that a twin cuts a vertex off by a hair or passes beside it.
        d = rng.randint(2, 4)
        big = 2 ** rng.randint(50, 64)
        rows = [[rng.randint(big // 2, big)] + [rng.choice([-1, 1]) * rng.randint(big // 2, big)
                                                for _ in range(d)]
                for _ in range(rng.randint(d + 2, 3 * d))]
        for r in rng.sample(rows, rng.randint(1, min(3, len(rows)))):
            twin = list(r)
            twin[rng.randrange(d + 1)] += rng.choice([-1, 1])
            rows.append(twin)
        return "H", rows
    if shape == "points":
        # In general position (for the certificate) with one entry at an edge
        # of the words, or points that share coordinates near the bound.
        if rng.random() < 0.6:
            rows = simplex_like(rng, d, lambda: rng.choice([-1, 1]) * rng.randint(bound // 2, bound),
                                rng.randint(0, 8))
            rows[rng.randrange(len(rows))][rng.randint(1, d)] = rng.choice(EDGE_VALUES)
            return "V", rows
        return "V", simplex_like(rng, d, lambda: near(rng, bound), rng.randint(0, 8))
    if shape == "halfspaces":
        # A box of half-width bound cut by rows of large coefficients.
        rows = held_out_problems.box(d, bound)
        for _ in range(rng.randint(1, 6)):
            a = [near(rng, bound) for _ in range(d)]
            rows.append([abs(near(rng, bound)) * d] + a)
        return "H", rows
    if shape == "pyramid":
        # A square pyramid: its apex lies on four facets (degenerate), the
        # base corners on three.
        s = near(rng, bound)
        s = abs(s) or 1
        base = [[1, x * s, y * s, 0] for x in (-1, 1) for y in (-1, 1)]
        return "V", base + [[1, 0, 0, abs(near(rng, bound)) or 1]] + \
            [[1, rng.randint(-s // 4, s // 4), rng.randint(-s // 4, s // 4), rng.randint(1, 3)]
             for _ in range(rng.randint(0, 3))]
    # The unit cube's vertices moved to a large offset: differences are small,
    # the entries are not.
    offset = [near(rng, bound) for _ in range(d)]
    half = rng.choice([1, 3, 2 ** 20])
    rows = [[1] + [o + half * c for o, c in zip(offset, corner)]
            for corner in itertools.product((-1, 1), repeat=d)]
    rows += [[1] + [o + rng.randint(-half, half) for o in offset]
             for _ in range(rng.randint(0, 4))]
    return "V", rows


def spread_problem(rng):
    d = rng.randint(2, 4)
    shape = rng.choice(["huge and tiny", "long decimals", "scaled points"])
    if shape == "huge and tiny":
        # Rows of very different magnitudes: the scaling of each row, not of
        # the whole matrix, keeps them all.
        rows = held_out_problems.box(d)
        for _ in range(rng.randint(2, 5)):
            factor = rng.choice([Fraction(10) ** 300, Fraction(1, 10 ** 300), Fraction(2) ** 70,
                                 Fraction(1, 2 ** 70), Fraction(10) ** 18])
            a = [rng.randint(-9, 9) for _ in range(d)]
            rows.append([factor * (sum(abs(x) for x in a) + rng.randint(0, 3))] +
                        [factor * x for x in a])
        return "H", rows
    if shape == "long decimals":
        digits = rng.randint(20, 40)
        rows = [[1] + [Fraction(rng.randint(-10 ** digits, 10 ** digits), 10 ** digits)
                       for _ in range(d)] for _ in range(rng.randint(d + 1, 3 * d + 3))]
        return "V", rows
    k = rng.choice([-30, -12, 12, 30, 200])
    rows = [[1] + [Fraction(rng.randint(-99, 99)) * Fraction(10) ** k for _ in range(d)]
            for _ in range(rng.randint(d + 1, 4 * d))]
    return "V", rows


def cutoff_problem(rng):
    d = rng.randint(3, 7)
    shape = rng.choice(["cube corner", "through vertices", "cross cap", "cone few outside"])
    if shape == "cube corner":
        # x_1 + ... + x_d <= d - c cuts off the corner (1, ..., 1) of [-1, 1]^d
        # (c = 1: through its d neighbours; c = 1/2 cuts the edges; 2: more).
        c = rng.choice([Fraction(1, 2), 1, 2])
        rows = held_out_problems.box(d) + [[d - c] + [-1] * d]
        if rng.random() < 0.5:
            rows.append([d - c] + [1] * d)  # the opposite corner too
        return "H", rows
    if shape == "through vertices":
        # A hyperplane through a facet of the cube's vertices and one more
        # vertex: it cuts off the rest of that side.
        rows = held_out_problems.box(d)
        a = [rng.choice([-1, 0, 1]) for _ in range(d)]
        if not any(a):
            a[0] = 1
        b = sum(abs(x) for x in a) - rng.choice([0, 1, 2])
        return "H", rows + [[b] + [-x for x in a]]
    if shape == "cross cap":
        # The cross polytope's vertices and a point just beyond one facet:
        # few of the facets see it.
        rows = held_out_problems.cross_vertices(d)
        t = rng.choice([Fraction(1, d), Fraction(1, d) + Fraction(1, 10 ** 6), Fraction(2, d)])
        rows.append([1] + [t * rng.choice([-1, 1]) if j < d else 0 for j in range(d)])
        return "V", rows
    # A pointed cone from a box of rays, and a row that leaves one or two of
    # them outside: the kept edges of the last row touch only those.
    rays = [[0] + [1] + list(c) for c in itertools.product((-1, 1), repeat=d - 1)]
    rows = [[1] + [0] * d] + rays
    rows.append([0, 1] + [rng.choice([1, 2]) * x for x in [1] * (d - 1)])
    return "V", rows


FAMILIES = {"words": words_problem, "spread": spread_problem, "cutoff": cutoff_problem}


def problems(count, seed, families=tuple(FAMILIES)):
    """(file name, text) of count problems of each family."""
    return held_out_problems.problems_of_families(FAMILIES, count, seed, families)


def main():
    return rounding_problems.write_problems(problems, 40, 11)


if __name__ == "__main__":
    sys.exit(main())
