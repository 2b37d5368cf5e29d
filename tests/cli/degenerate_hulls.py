#!/usr/bin/env python3
"""Degenerate problems in 3 to 8 dimensions, where a facet holds more points
(a vertex more rows) than it needs and the double attempt of the exact
default, its certificate and the hull order meet ties: lattice points, points
on a few hyperplanes, duplicated and nearly duplicated points, points of
three decimals in a box (some on its faces), many points on one facet,
integer points on a sphere, simple hulls with one degenerate facet (exact or
1e-13 off, so that a double solve proves some rays and not others),
degenerate facets side by side,
half-spaces with a degenerate vertex, and polytopes whose answer or
intermediate ray count sits at 4,096 rays, the size of a chunk of ray
records.

    python3 tests/cli/degenerate_hulls.py FOLDER [COUNT [SEED]]
"""

import itertools
import os
import random
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import held_out_problems  # noqa: E402
import rounding_problems  # noqa: E402


def decimal(rng, low=-1000, high=1000):
    return Fraction(rng.randint(low, high), 1000)


def lattice(rng, d):
    """Integer points of a box or simplex, a random part of them."""
    k = {3: 4, 4: 3, 5: 2, 6: 1, 7: 1, 8: 1}[d]
    keep = rng.choice([0.3, 0.6, 1.0])
    pts = [p for p in itertools.product(range(k + 1), repeat=d)
           if rng.random() < keep and (rng.random() < 0.5 or sum(p) <= k)]
    if d >= 6:
        pts = rng.sample(pts, min(len(pts), rng.randint(2 * d, 40)))
    return [[1] + list(p) for p in pts]


def on_hyperplanes(rng, d):
    """Points of three decimals on two to four hyperplanes x_i + c . x = b,
    with a few points beside them."""
    rows = []
    for _ in range(rng.randint(2, 4)):
        i = rng.randrange(d)
        c = [rng.randint(-2, 2) if j != i else 0 for j in range(d)]
        b = decimal(rng, -500, 500)
        for _ in range(rng.randint(d, 6 * d)):
            p = [decimal(rng) for _ in range(d)]
            p[i] = b - sum(cj * pj for cj, pj in zip(c, p))
            rows.append([1] + p)
    rows += [[1] + [decimal(rng) for _ in range(d)] for _ in range(rng.randint(0, d))]
    return rows


def duplicates(rng, d):
    """Points of three decimals, some repeated, some moved by 1e-3 or 1e-12."""
    base = [[1] + [decimal(rng) for _ in range(d)] for _ in range(rng.randint(d + 2, 8 * d))]
    rows = list(base)
    for _ in range(rng.randint(d, 3 * d)):
        p = list(rng.choice(base))
        how = rng.random()
        if how < 0.4:
            rows.append(p)
        else:
            j = rng.randint(1, d)
            p[j] += rng.choice([-1, 1]) * (Fraction(1, 1000) if how < 0.7 else
                                           Fraction(1, 10 ** 12))
            rows.append(p)
    rng.shuffle(rows)
    return rows


def box_decimals(rng, d):
    """Many points of three decimals in [-1, 1]^d, some put on the box's
    faces (as the points families are): each face then holds many."""
    n = {3: rng.choice([300, 1000, 3000]), 4: rng.choice([200, 800]), 5: rng.choice([100, 400])}[d]
    rows = []
    for _ in range(n):
        p = [decimal(rng) for _ in range(d)]
        if rng.random() < 0.3:
            p[rng.randrange(d)] = rng.choice([-1, 1])
        rows.append([1] + p)
    return rows


def one_facet(rng, d):
    """A simplex or a cube with many points of three decimals on its facet
    x_d = 0 (and a few inside): one facet of many points."""
    if rng.random() < 0.5:
        corners = [[0] * d] + [[1 if j == i else 0 for j in range(d)] for i in range(d)]
    else:
        corners = [list(p) for p in itertools.product((0, 1), repeat=d)]
    rows = [[1] + c for c in corners]
    # Some points 1e-15 off the facet, below (vertices: many small facets)
    # or above (inside): in doubles they lie on it.
    tiny = rng.choice([0, 0, Fraction(1, 10 ** 15)])
    for _ in range(rng.randint(d, 20 * d)):
        p = [Fraction(rng.randint(1, 999), 1000) for _ in range(d - 1)]
        if len(corners) == d + 1:  # inside the simplex's facet
            s = sum(p)
            if s >= 1:
                p = [x / (2 * s) for x in p]
        rows.append([1] + p + [tiny * rng.choice([-1, 0, 1])])
    for _ in range(rng.randint(0, 2 * d)):
        rows.append([1] + [Fraction(rng.randint(1, 99), 100 * d) for _ in range(d)])
    rng.shuffle(rows)
    return rows


SPHERE_RADII = {3: [25, 50, 65, 81, 125], 4: [9, 12, 25], 5: [4, 9, 10]}


def integer_sphere(rng, d):
    """Integer points with |x|^2 = r^2 (many per facet: symmetric and
    degenerate), all of them or a random part, perhaps offset."""
    r2 = rng.choice(SPHERE_RADII[d])
    r = int(r2 ** 0.5) + 1
    pts = [p for p in itertools.product(range(-r, r + 1), repeat=d)
           if sum(x * x for x in p) == r2]
    if rng.random() < 0.5:
        pts = rng.sample(pts, max(d + 2, len(pts) // 2))
    offset = rng.choice([0, 0, 10 ** 6, 2 ** 53])
    return [[1] + [x + offset for x in p] for p in pts]


def simple_but_one(rng, d):
    """Points near a sphere above the plane x_d = 0 (simple facets) and d + 1
    to 3 d points on that plane, exactly or 1e-13 above or below it: a
    double solve proves the simple facets and meets the degenerate one."""
    rows = held_out_problems.sphere_points(rng, d, rng.randint(2 * d, 8 * d), False)
    rows = [[r[0]] + r[1:-1] + [abs(r[-1]) + Fraction(1, 100)] for r in rows]
    tiny = rng.choice([0, 0, Fraction(1, 10 ** 13)])
    for _ in range(rng.randint(d + 1, 3 * d)):
        p = [decimal(rng, -500, 500) for _ in range(d - 1)]
        rows.append([1] + p + [tiny * rng.choice([-1, 0, 1])])
    rng.shuffle(rows)
    return rows


def square_base(rng, d):
    """Points near a sphere cap above a base, the cube [-1/2, 1/2]^(d-1) at
    x_d = 0, with points on the base's edges and inside it: degenerate
    facets side by side (the base and the facets through its edges), or,
    with the edge points 1e-15 outside, a few simple facets close together."""
    rows = [[1] + [Fraction(c, 2) for c in p] + [0]
            for p in itertools.product((-1, 1), repeat=d - 1)]
    tiny = rng.choice([0, 0, Fraction(1, 10 ** 15)])
    for _ in range(rng.randint(d, 6 * d)):
        p = [Fraction(rng.randint(-499, 499), 1000) for _ in range(d - 1)]
        if rng.random() < 0.7:  # on an edge of the base (a ridge)
            k = rng.randrange(d - 1)
            p[k] = rng.choice([-1, 1]) * (Fraction(1, 2) + tiny * rng.choice([0, 1]))
        rows.append([1] + p + [0])
    for r in held_out_problems.sphere_points(rng, d, rng.randint(d, 6 * d), False):
        rows.append([1] + [x * Fraction(2, 5) for x in r[1:-1]] + [abs(r[-1]) + Fraction(1, 10)])
    rng.shuffle(rows)
    return rows


def degenerate_vertex(rng, d):
    """Half-spaces of a box, random half-spaces far from a point v and d + 1
    to d + 3 through v: v a vertex on more rows than it needs, the others
    mostly simple; sometimes one more row 1e-13 off v."""
    v = [Fraction(rng.randint(-300, 300), 1000) for _ in range(d)]
    rows = held_out_problems.box(d, 2)
    for _ in range(rng.randint(d + 1, d + 3)):
        a = [rng.randint(-9, 9) for _ in range(d)]
        if not any(a):
            a[0] = 1
        rows.append([sum(x * y for x, y in zip(a, v))] + [-x for x in a])
    for _ in range(rng.randint(d, 4 * d)):
        a = [rng.randint(-9, 9) for _ in range(d)]
        rows.append([sum(x * y for x, y in zip(a, v)) + Fraction(rng.randint(1, 500), 1000)] +
                    [-x for x in a])
    if rng.random() < 0.3:
        a = [rng.randint(-9, 9) for _ in range(d)]
        rows.append([sum(x * y for x, y in zip(a, v)) + Fraction(1, 10 ** 13)] + [-x for x in a])
    rng.shuffle(rows)
    return rows


def problem(rng):
    """(kind, rows) of one problem."""
    shape = rng.choice(["lattice", "hyperplanes", "duplicates", "box", "box", "facet",
                        "sphere", "simple", "simple", "vertex", "base", "base"])
    if shape == "lattice":
        return "V", lattice(rng, rng.randint(3, 8))
    if shape == "hyperplanes":
        return "V", on_hyperplanes(rng, rng.randint(3, 6))
    if shape == "duplicates":
        return "V", duplicates(rng, rng.randint(3, 8))
    if shape == "box":
        return "V", box_decimals(rng, rng.choice([3, 3, 4, 5]))
    if shape == "facet":
        return "V", one_facet(rng, rng.randint(3, 6))
    if shape == "sphere":
        return "V", integer_sphere(rng, rng.choice([3, 3, 4, 5]))
    if shape == "simple":
        return "V", simple_but_one(rng, rng.choice([3, 3, 4, 5, 6]))
    if shape == "base":
        return "V", square_base(rng, rng.choice([3, 3, 4, 5]))
    return "H", degenerate_vertex(rng, rng.choice([3, 4, 5, 6]))


def problems(count, seed):
    """(file name, text) of count problems."""
    rng = random.Random(seed)
    for made in range(count):
        kind, rows = problem(rng)
        name = "d%03d.%s" % (made, "ine" if kind == "H" else "ext")
        yield name, held_out_problems.file_text(kind, rows, rng)


def pyramid_cube(d, h):
    """H-rows of the cube [0, 1]^d with a pyramid of height h on its facet
    x_1 = 1: 2^d + 1 vertices."""
    rows = [[0] + [int(j == 0) for j in range(d)]]
    for i in range(1, d):
        tilt = [-Fraction(1, 2 * h)] + [0] * (d - 1)
        lower = [0] * d
        lower[i] = 1
        upper = [0] * d
        upper[i] = -1
        rows.append([0] + lower)
        rows.append([1] + upper)
        rows.append([Fraction(1, 2 * h)] + [lower[j] + tilt[j] for j in range(d)])
        rows.append([1 + Fraction(1, 2 * h)] + [upper[j] + tilt[j] for j in range(d)])
    return rows


def chunk_problems():
    """(file name, text) of problems of 4,095 to 4,097 rays: the 12-cube, the
    12-cube without one corner (4,095 vertices), with a pyramid on a facet
    (4,097), the 12-cross-polytope's 4,096 facets and their neighbours."""
    rng = random.Random(0)
    cube = held_out_problems.box(12, 1)
    # x_1 + ... + x_12 <= 10 cuts the corner (1, ..., 1) of [-1, 1]^12 off
    # and passes through its 12 neighbours.
    cut = cube + [[10] + [-1] * 12]
    yield "cube12.ine", held_out_problems.file_text("H", cube, rng)
    yield "cube12-corner.ine", held_out_problems.file_text("H", cut, rng)
    yield "cube12-pyramid.ine", held_out_problems.file_text("H", pyramid_cube(12, 1), rng)
    cross = held_out_problems.cross_vertices(12)
    yield "cross12.ext", held_out_problems.file_text("V", cross, rng)
    yield "cross12-apex.ext", held_out_problems.file_text(
        "V", cross + [[1] + [Fraction(1, 2)] * 12], rng)
    yield "cube12-points.ext", held_out_problems.file_text(
        "V", held_out_problems.cube_vertices(12)[:-1], rng)


def main():
    if len(sys.argv) > 2 and sys.argv[2] == "chunks":
        os.makedirs(sys.argv[1], exist_ok=True)
        for name, text in chunk_problems():
            with open(os.path.join(sys.argv[1], name), "w") as f:
                f.write(text)
        return 0
    return rounding_problems.write_problems(problems, 120, 5)


if __name__ == "__main__":
    sys.exit(main())
