"""Generated problem families that grow, as exact integer or rational files.

Each family lists its members from small to large, so that a tool that runs
out of time on one member can be spared the larger ones. Random members come
from fixed seeds: the same command writes the same files.
"""

from __future__ import annotations

import itertools
import math
import random
from fractions import Fraction

from polyfiles import PolyFile

F0, F1 = Fraction(0), Fraction(1)


def _file(is_h, rows):
    all_int = all(q.denominator == 1 for r in rows for q in r)
    return PolyFile(is_h=is_h, rows=rows, ncols=len(rows[0]),
                    number_type="integer" if all_int else "rational")


def _unit(d, i, value):
    return [Fraction(value) if j == i else F0 for j in range(d)]


def cube_h(d):
    """[-1, 1]^d by its 2d facets: 2^d vertices, a simple polytope."""
    rows = []
    for i in range(d):
        for s in (-1, 1):
            rows.append([F1] + _unit(d, i, s))
    return _file(True, rows)


def cube_v(d):
    """The 2^d vertices of [-1, 1]^d: 2d facets, each holding 2^(d-1) vertices."""
    rows = [[F1] + [Fraction(s) for s in signs] for signs in itertools.product((-1, 1), repeat=d)]
    return _file(False, rows)


def cross_v(d):
    """The 2d vertices of the cross-polytope: 2^d facets."""
    rows = []
    for i in range(d):
        for s in (-1, 1):
            rows.append([F1] + _unit(d, i, s))
    return _file(False, rows)


def cross_h(d):
    """The cross-polytope by its 2^d facets: 2d vertices, each on 2^(d-1) facets."""
    rows = [[F1] + [Fraction(-s) for s in signs] for signs in itertools.product((-1, 1), repeat=d)]
    return _file(True, rows)


def cyclic_v(n, d):
    """C(n, d) on the moment curve at t = -n/2 .. n/2 - 1 (centred to keep entries small)."""
    rows = []
    for i in range(n):
        t = i - n // 2
        rows.append([F1] + [Fraction(t ** k) for k in range(1, d + 1)])
    return _file(False, rows)


def random01_v(d, n, seed):
    """n distinct random vertices of the 0/1 cube (a full-dimensional 0/1 polytope)."""
    rng = random.Random(seed)
    points = set()
    # The origin and the unit vectors make it full-dimensional.
    points.add((0,) * d)
    for i in range(d):
        points.add(tuple(int(j == i) for j in range(d)))
    while len(points) < n:
        points.add(tuple(rng.randint(0, 1) for _ in range(d)))
    rows = [[F1] + [Fraction(x) for x in p] for p in sorted(points)]
    return _file(False, rows)


def _sphere_points(d, n, seed, denominator=1000):
    rng = random.Random(seed)
    points = set()
    while len(points) < n:
        v = [rng.gauss(0, 1) for _ in range(d)]
        norm = math.sqrt(sum(x * x for x in v))
        points.add(tuple(Fraction(round(x / norm * denominator), denominator) for x in v))
    return sorted(points)


def sphere_v(d, n, seed):
    """n rational points near the unit sphere: a simplicial polytope."""
    return _file(False, [[F1] + list(p) for p in _sphere_points(d, n, seed)])


def sphere_h(d, n, seed):
    """n tangent half-spaces 1 - u.x >= 0 of the unit sphere: a simple polytope."""
    return _file(True, [[F1] + [-x for x in p] for p in _sphere_points(d, n, seed)])


def random_points_v(d, n, seed, denominator=1000):
    """n random rational points in the cube [-1, 1]^d: the hull of a point cloud."""
    rng = random.Random(seed)
    points = set()
    while len(points) < n:
        points.add(tuple(Fraction(rng.randint(-denominator, denominator), denominator)
                         for _ in range(d)))
    return _file(False, [[F1] + list(p) for p in sorted(points)])


def triangle_power_h(k):
    """The product of k triangles, 3k facets in dimension 2k: 3^k vertices."""
    d = 2 * k
    rows = []
    for b in range(k):
        x, y = 2 * b, 2 * b + 1
        rows.append([F0] + _unit(d, x, 1))
        rows.append([F0] + _unit(d, y, 1))
        row = [F1] + [F0] * d
        row[1 + x] = row[1 + y] = Fraction(-1)
        rows.append(row)
    return _file(True, rows)


def simplex_product_v(a):
    """The (a+1)^2 vertices e_i x e_j of the product of two a-simplices: 2a+2 facets."""
    d = 2 * a
    rows = []
    for i in range(a + 1):
        for j in range(a + 1):
            row = [F1] + [F0] * d
            if i < a:
                row[1 + i] = F1
            if j < a:
                row[1 + a + j] = F1
            rows.append(row)
    return _file(False, rows)


def families(smoke=False):
    """[(family, [(problem name, size parameter, PolyFile), ...]), ...]."""
    if smoke:
        return [
            ("cube-H", [(f"cube{d}-H", d, cube_h(d)) for d in (3, 6)]),
            ("cross-V", [(f"cross{d}-V", d, cross_v(d)) for d in (3, 5)]),
            ("cyclic-V d6", [(f"cyclic{n}-6-V", n, cyclic_v(n, 6)) for n in (10,)]),
            ("rand01-V", [("rand01-6x20-V", 20, random01_v(6, 20, 1))]),
            ("sphere-V d4", [("sphere4x40-V", 40, sphere_v(4, 40, 2))]),
            ("sphere-H d4", [("sphere4x40-H", 40, sphere_h(4, 40, 3))]),
            ("triangles-H", [("triangles3-H", 3, triangle_power_h(3))]),
            ("simplex2-V", [("simplex2x3-V", 3, simplex_product_v(3))]),
            ("points-V", [("points3x50-V", 3, random_points_v(3, 50, 4))]),
        ]
    dims = range(6, 17, 2)
    return [
        ("cube-H", [(f"cube{d}-H", d, cube_h(d)) for d in dims]),
        ("cube-V", [(f"cube{d}-V", d, cube_v(d)) for d in dims]),
        ("cross-V", [(f"cross{d}-V", d, cross_v(d)) for d in dims]),
        ("cross-H", [(f"cross{d}-H", d, cross_h(d)) for d in dims]),
        ("cyclic-V d6", [(f"cyclic{n}-6-V", n, cyclic_v(n, 6)) for n in (12, 20, 32, 48, 72)]),
        ("cyclic-V d8", [(f"cyclic{n}-8-V", n, cyclic_v(n, 8)) for n in (12, 16, 20, 26, 34)]),
        ("rand01-V", [(f"rand01-{d}x{n}-V", n, random01_v(d, n, 100 + d))
                      for d, n in ((8, 24), (9, 32), (10, 40), (11, 52), (12, 64))]),
        ("sphere-V d4", [(f"sphere4x{n}-V", n, sphere_v(4, n, 200 + n)) for n in (100, 200, 400, 800, 1600)]),
        ("sphere-V d6", [(f"sphere6x{n}-V", n, sphere_v(6, n, 300 + n)) for n in (30, 60, 120, 240, 480)]),
        ("sphere-H d4", [(f"sphere4x{n}-H", n, sphere_h(4, n, 400 + n)) for n in (100, 200, 400, 800, 1600)]),
        ("sphere-H d6", [(f"sphere6x{n}-H", n, sphere_h(6, n, 500 + n)) for n in (30, 60, 120, 240, 480)]),
        ("triangles-H", [(f"triangles{k}-H", k, triangle_power_h(k)) for k in range(3, 9)]),
        ("simplex2-V", [(f"simplex2x{a}-V", a, simplex_product_v(a)) for a in (3, 5, 7, 9, 11)]),
        # Hulls of point clouds, dimension 3 to 8, as qhull is used for.
        ("points-V", [(f"points{d}x{n}-V", d, random_points_v(d, n, 600 + d))
                      for d, n in ((3, 3000), (4, 2000), (5, 1000), (6, 400), (7, 200), (8, 100))]),
    ]
