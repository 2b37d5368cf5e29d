#!/usr/bin/env python3
"""Held-out hulls aimed at the sign of each point at each facet, as the
double engine and the exact default's attempt classify them:

  near      hulls of 3 to 8 dimensions with points on facets, duplicated,
            and moved off a facet by about the tolerance (1e-8, 1e-9,
            1e-10, 1e-12, 1e-16 of the hull's size, either way), so that a
            sign decided with the wrong rounding or the wrong side of the
            tolerance shows as a missing or an extra facet;
  scaled    the same hulls with every coordinate, or each column, scaled by
            2^+-k or 10^+-k up to 10^+-300: the products of the
            classification near the ends of the doubles' range;
  small     hulls of 3 and 4 dimensions of 5 to 60 points in fractions and
            decimals (thirds, sevenths, 0.1 and 1e-5 steps), none of which a
            double holds, some on facets: the exact system of the default's
            small hulls.

    python3 tests/cli/classification_hulls.py FOLDER [COUNT [SEED]]
"""

import itertools
import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import held_out_problems  # noqa: E402
import rounding_problems  # noqa: E402

OFFSETS = [Fraction(1, 10 ** 8), Fraction(1, 10 ** 9), Fraction(1, 10 ** 10),
           Fraction(1, 10 ** 12), Fraction(1, 10 ** 16), Fraction(1, 2 ** 27),
           Fraction(1, 2 ** 30)]


def base_points(rng, d):
    """Points of a cube, a cross polytope, a simplex or random integer points
    in [-8, 8]^d, and some points on their facets (midpoints of two
    vertices) and inside."""
    shape = rng.choice(["cube", "cross", "simplex", "random"])
    if shape == "cube" and d <= 6:
        vertices = [list(c) for c in itertools.product((-1, 1), repeat=d)]
    elif shape == "cross":
        vertices = [[s if j == i else 0 for j in range(d)] for i in range(d) for s in (-1, 1)]
    elif shape == "simplex":
        vertices = [[0] * d] + [[8 if j == i else 0 for j in range(d)] for i in range(d)]
    else:
        vertices = [[rng.randint(-8, 8) for _ in range(d)]
                    for _ in range(rng.randint(d + 2, 4 * d))]
    points = [[Fraction(x) for x in v] for v in vertices]
    for _ in range(rng.randint(1, 2 * d)):
        a, b = rng.sample(vertices, 2)
        points.append([Fraction(x + y, 2) for x, y in zip(a, b)])  # on a facet or inside
    for _ in range(rng.randint(0, d)):
        points.append([Fraction(x) for x in rng.choice(vertices)])  # a duplicate
    return shape, points


def moved(rng, points):
    """Some points moved outwards or inwards by about the tolerance: along a
    coordinate (off a cube's facet) or all of them (off a cross's)."""
    out = [list(p) for p in points]
    for p in rng.sample(out, rng.randint(1, min(4, len(out)))):
        eps = rng.choice(OFFSETS) * rng.choice([-1, 1])
        if rng.random() < 0.5:
            j = rng.randrange(len(p))
            p[j] += eps if p[j] >= 0 else -eps
        else:
            for j in range(len(p)):
                p[j] += eps if p[j] >= 0 else -eps
    return out


def near_problem(rng):
    d = rng.randint(3, 8)
    _, points = base_points(rng, d)
    return "V", [[1] + p for p in moved(rng, points)]


def scaled_problem(rng):
    d = rng.randint(3, 6)
    _, points = base_points(rng, d)
    if rng.random() < 0.5:
        points = moved(rng, points)
    exponents = [-300, -150, -60, -20, 20, 60, 150, 300]
    if rng.random() < 0.5:
        k = rng.choice(exponents)
        factors = [Fraction(10) ** k if rng.random() < 0.5 else Fraction(2) ** (3 * k)] * d
    else:
        factors = [Fraction(2) ** (3 * rng.choice(exponents)) for _ in range(d)]
    return "V", [[1] + [x * f for x, f in zip(p, factors)] for p in points]


def small_problem(rng):
    d = rng.randint(3, 4)
    step = rng.choice([Fraction(1, 3), Fraction(1, 7), Fraction(1, 10), Fraction(1, 10 ** 5),
                       Fraction(2, 3) + Fraction(1, 10 ** 9)])
    if rng.random() < 0.5:
        _, points = base_points(rng, d)
        points = [[x * step for x in p] for p in points]
    else:
        points = [[rng.randint(-20, 20) * step for _ in range(d)]
                  for _ in range(rng.randint(d + 2, 60))]
    return "V", [[1] + p for p in points]


FAMILIES = {"near": near_problem, "scaled": scaled_problem, "small": small_problem}


def problems(count, seed, families=tuple(FAMILIES)):
    """(file name, text) of count problems of each family."""
    return held_out_problems.problems_of_families(FAMILIES, count, seed, families)


def main():
    return rounding_problems.write_problems(problems, 40, 5)


if __name__ == "__main__":
    sys.exit(main())
