#!/usr/bin/env python3
"""Random problems of kinds the rounding problems leave out: integers past
2^53 and 2^64, rows scaled by 1e300 or 1e-300, decimals and fractions of
large denominators, nearly parallel and duplicate rows, points on a sphere
moved by 1e-12, degenerate polytopes (cubes, cross polytopes, products of
simplices, cyclic polytopes of large moments), cones pointed or not, empty
polyhedra, zero and redundant rows, dimensions 1 and 2, equations and lines.

    python3 tests/cli/held_out_problems.py FOLDER [COUNT [SEED]]
"""

import itertools
import os
import random
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rounding_problems  # noqa: E402


def text_of(x, rng):
    """x as a file spells it: an integer, p/q, or a decimal with or without
    an exponent where x has one."""
    x = Fraction(x)
    if x.denominator == 1:
        return str(x.numerator)
    q, twos, fives = x.denominator, 0, 0
    while q % 2 == 0:
        q, twos = q // 2, twos + 1
    while q % 5 == 0:
        q, fives = q // 5, fives + 1
    if q == 1 and rng.random() < 0.7:
        digits = max(twos, fives)
        mantissa = x * 10 ** digits
        if rng.random() < 0.5:
            return "%de-%d" % (mantissa, digits)
        text = str(abs(mantissa.numerator)).rjust(digits + 1, "0")
        return ("-" if x < 0 else "") + text[:-digits] + "." + text[-digits:]
    return "%d/%d" % (x.numerator, x.denominator)


def file_text(kind, rows, rng, linearity=()):
    integral = all(Fraction(v).denominator == 1 for r in rows for v in r)
    lines = ["%s-representation" % kind]
    if linearity:
        lines.append("linearity %d %s" % (len(linearity), " ".join(str(i + 1) for i in linearity)))
    lines += ["begin", "%d %d %s" % (len(rows), len(rows[0]) if rows else 1,
                                     "integer" if integral else "rational")]
    lines += [" ".join(text_of(v, rng) for v in r) for r in rows]
    return "\n".join(lines + ["end"]) + "\n"


def box(d, half=1):
    rows = []
    for i in range(d):
        rows.append([half] + [-(1 if j == i else 0) for j in range(d)])
        rows.append([half] + [(1 if j == i else 0) for j in range(d)])
    return rows


def cut_box(rng, d, big):
    """A box cut by half-spaces of entries near big (2^53, 2^64, 2^70 ...)."""
    rows = box(d, big)
    for _ in range(rng.randint(2, 2 * d + 2)):
        a = [rng.randint(-big, big) for _ in range(d)]
        rows.append([big * rng.randint(1, 3) // 2 + rng.randint(0, 7)] + [-x for x in a])
    return rows


def cube_vertices(d):
    return [[1] + list(p) for p in itertools.product((-1, 1), repeat=d)]


def cross_facets(d):
    return [[1] + list(p) for p in itertools.product((-1, 1), repeat=d)]


def cross_vertices(d):
    rows = []
    for i in range(d):
        for s in (-1, 1):
            rows.append([1] + [s if j == i else 0 for j in range(d)])
    return rows


def simplex_product(a, b):
    """Vertices of the product of an a- and a b-simplex."""
    rows = []
    for i in range(a + 1):
        for j in range(b + 1):
            rows.append([1] + [int(k == i - 1) for k in range(a)] + [int(k == j - 1) for k in range(b)])
    return rows


def cyclic(rng, d):
    """Points on the moment curve at large, spread parameters."""
    ts = sorted(rng.sample(range(-400, 400), rng.randint(d + 2, d + 6)))
    return [[1] + [t ** k for k in range(1, d + 1)] for t in ts]


def sphere_points(rng, d, n, moved):
    """Rational points near the unit sphere (at most 1e-12 off it)."""
    rows = []
    while len(rows) < n:
        v = [rng.gauss(0, 1) for _ in range(d)]
        r = sum(x * x for x in v) ** 0.5
        p = [Fraction(x / r).limit_denominator(10 ** 9) for x in v]
        if moved:
            p = [x + Fraction(rng.randint(-9, 9), 10 ** 13) for x in p]
        rows.append([1] + p)
    return rows


def scaled(rng, rows, factors):
    """Each row times one of the factors (the polyhedron stays the same)."""
    return [[Fraction(v) * f for v in r] for r, f in ((r, rng.choice(factors)) for r in rows)]


def shifted(rng, rows, offset):
    return [[r[0]] + [Fraction(v) + (offset if r[0] else 0) for v in r[1:]] for r in rows]


def nearly_parallel(rng, d):
    """A simplex cut by rows that differ from each other by 1e-12 or less."""
    rows = [[1] + [-1] * d] + [[0] + [int(j == i) for j in range(d)] for i in range(d)]
    for _ in range(rng.randint(1, 4)):
        a = [Fraction(rng.randint(1, 5)) for _ in range(d)]
        b = Fraction(rng.randint(1, 5), 4)
        rows.append([b] + [-x for x in a])
        eps = Fraction(1, 10 ** rng.choice([9, 12, 15]))
        rows.append([b + eps * rng.randint(-1, 1)] + [-x - eps * rng.randint(0, 2) for x in a])
    return rows


def duplicated(rng, rows):
    out = list(rows)
    for _ in range(rng.randint(len(rows) // 2, 2 * len(rows))):
        r = rng.choice(rows)
        k = rng.choice([1, 1, 3, Fraction(1, 7)])
        # a point must keep its leading 1; other rows may be multiples
        out.append(list(r) if r[0] == 1 and rng.random() < 0.5 else [v * k for v in r])
    rng.shuffle(out)
    return out


def with_extra_rows(rng, rows, d):
    """Zero rows and redundant rows (1 >= 0, sums of two rows) added."""
    out = list(rows)
    for _ in range(rng.randint(1, 3)):
        choice = rng.random()
        if choice < 0.3:
            out.append([0] * (d + 1))
        elif choice < 0.5:
            out.append([1] + [0] * d)
        else:
            a, b = rng.sample(rows, 2)
            out.append([x + y for x, y in zip(a, b)])
    rng.shuffle(out)
    return out


def many_points(rng, d):
    """The hull of many points, most inside (the tool's hull order and inner
    point filter), offset, shrunk or on a sphere moved by 1e-12."""
    n = (d + 1) * rng.choice([4, 6, 30, 110])
    outer = sphere_points(rng, d, rng.randint(d + 1, 4 * d), rng.random() < 0.5)
    inner = [[1] + [Fraction(rng.randint(-300, 300), 1000) for _ in range(d)]
             for _ in range(n - len(outer))]
    rows = outer + inner
    rng.shuffle(rows)
    how = rng.choice(["plain", "offset", "shrunk"])
    if how == "offset":
        rows = shifted(rng, rows, rng.choice([10 ** 9, 2 ** 53, 10 ** 20]))
    elif how == "shrunk":
        rows = [[r[0]] + [v * Fraction(1, 10 ** 12) for v in r[1:]] for r in rows]
    return rows


def lattice(rng, d):
    """Every integer point of a box or a simplex: most of them on the
    boundary, many on each facet, in a random order (the inner point filter
    and the hull order meet points exactly on facets)."""
    k = {2: rng.choice([4, 12, 25]), 3: rng.choice([3, 7]), 4: rng.choice([2, 4])}[d]
    pts = [p for p in itertools.product(range(k + 1), repeat=d)
           if rng.random() < 0.5 or sum(p) <= k]
    rows = [[1] + list(p) for p in pts]
    rng.shuffle(rows)
    if rng.random() < 0.3:
        rows = shifted(rng, rows, rng.choice([2 ** 53, 10 ** 18]))
    return rows


def nearly_degenerate(rng, d):
    """The rows (1, +-1, ..., +-1), each moved by about 1e-13 or 1e-16: as
    points a cube, as half-spaces a cross polytope. In doubles many points
    per facet (or rows per vertex), in exact numbers mostly simple facets
    (vertices) very close together."""
    tiny = Fraction(1, 10 ** rng.choice([13, 16]))
    rows = [[r[0]] + [v + tiny * rng.randint(-3, 3) for v in r[1:]] for r in cube_vertices(d)]
    return rng.choice(["V", "H"]), rows


def sphere_twins(rng, d):
    """Rational points exactly on the unit sphere (stereographic images of
    rational points), each with a twin 1 +- 1e-13 times as far out: in
    doubles the twins nearly coincide, exactly one of each pair is a vertex,
    and where many points count (100 per column) the inner point filter
    meets points within 1e-13 of the hull's boundary."""
    rows = []
    for _ in range(rng.choice([d + 3, 3 * d, 30 * d])):
        u = [Fraction(rng.randint(-99, 99), rng.randint(1, 99)) for _ in range(d - 1)]
        s = sum(x * x for x in u)
        p = [2 * x / (s + 1) for x in u] + [(s - 1) / (s + 1)]
        rows.append([1] + p)
        if rng.random() < 0.5:
            k = 1 + Fraction(rng.choice([-1, 1]), 10 ** 13)
            rows.append([1] + [x * k for x in p])
    rng.shuffle(rows)
    return rows


def general_h(rng, d):
    """Many random half-spaces around the origin, some rows scaled: simple
    vertices, as the exact default's proven double attempt takes them."""
    rows = []
    for _ in range(rng.randint(2 * d + 2, 12 * d)):
        a = [rng.randint(-10 ** 6, 10 ** 6) for _ in range(d)]
        rows.append([rng.randint(10 ** 5, 10 ** 6)] + a)
    return scaled(rng, rows, [1, 1, 10 ** 12, Fraction(1, 10 ** 9), 2 ** 64 + 1])


def problem(rng):
    """(kind, rows, linearity) of one problem."""
    shape = rng.choice(["bigint", "bigint", "scale300", "decimals", "bigden", "parallel",
                        "duplicates", "sphere", "cube", "cross", "product", "cyclic", "cone",
                        "empty", "extra", "low", "equations", "lines", "hull", "hull",
                        "general", "general", "lattice", "degenerate", "twins"])
    d = rng.choice([2, 3, 3, 4, 5])
    if shape == "hull":
        return "V", many_points(rng, rng.choice([2, 3, 4])), []
    if shape == "degenerate":
        kind, rows = nearly_degenerate(rng, rng.choice([3, 4, 5]))
        return kind, rows, []
    if shape == "twins":
        return "V", sphere_twins(rng, rng.choice([2, 3, 4])), []
    if shape == "lattice":
        return "V", lattice(rng, rng.choice([2, 3, 4])), []
    if shape == "general":
        return "H", general_h(rng, d), []
    if shape == "bigint":
        big = rng.choice([2 ** 53 + 1, 2 ** 64 - 1, 2 ** 64 + 3, 2 ** 70, 10 ** 25])
        if rng.random() < 0.5:
            return "H", cut_box(rng, d, big), []
        pts = {tuple(rng.randint(-3, 3) for _ in range(d)) for _ in range(2 * d + 4)}
        return "V", shifted(rng, [[1] + list(p) for p in sorted(pts)], big), []
    if shape == "scale300":
        factors = [Fraction(10) ** 300, Fraction(1, 10 ** 300), 1, Fraction(10) ** 150]
        if rng.random() < 0.5:
            return "H", scaled(rng, cut_box(rng, d, 4), factors), []
        pts = [[1] + [rng.randint(-5, 5) for _ in range(d)] for _ in range(2 * d + 3)]
        # points of coordinates near 1e300 and 1e-300 side by side
        return "V", [[p[0]] + [Fraction(v) * rng.choice(factors[:2]) for v in p[1:]]
                     for p in pts], []
    if shape == "decimals":
        vals = [Fraction(1, 10), Fraction(1, 10 ** 7), Fraction(123456789, 1000),
                Fraction(3, 10), Fraction(7, 10 ** 5)]
        rows = [[rng.choice(vals) * rng.randint(1, 9)] +
                [rng.choice(vals) * rng.randint(-9, 9) for _ in range(d)]
                for _ in range(rng.randint(d + 3, 3 * d + 3))]
        return "H", box(d, 1000) + rows, []
    if shape == "bigden":
        q = [10 ** 30 + 7, 2 ** 89 - 1, 3 ** 50, 999999999989]
        pts = [[1] + [Fraction(rng.randint(-10 ** 6, 10 ** 6), rng.choice(q)) for _ in range(d)]
               for _ in range(rng.randint(d + 2, 3 * d + 3))]
        return "V", pts, []
    if shape == "parallel":
        return "H", nearly_parallel(rng, d), []
    if shape == "duplicates":
        base = cube_vertices(d) if rng.random() < 0.5 else cross_vertices(d)
        return "V", duplicated(rng, base), []
    if shape == "sphere":
        return "V", sphere_points(rng, d, rng.randint(2 * d, 6 * d), rng.random() < 0.7), []
    if shape in ("cube", "cross"):
        d = rng.choice([2, 3, 4, 5, 6])
    if shape == "cube":
        if rng.random() < 0.5:
            return "V", cube_vertices(d), []
        return "H", box(d), []
    if shape == "cross":
        if rng.random() < 0.5:
            return "V", cross_vertices(d), []
        return "H", cross_facets(d), []
    if shape == "product":
        a = rng.randint(1, 3)
        return "V", simplex_product(a, rng.randint(1, 4)), []
    if shape == "cyclic":
        return "V", cyclic(rng, rng.choice([4, 5, 6, 7])), []
    if shape == "cone":
        # b = 0: a cone with apex the origin; with lines when rank is short.
        n = rng.randint(2, 2 * d + 2)
        rows = [[0] + [rng.randint(-3, 3) for _ in range(d)] for _ in range(n)]
        if rng.random() < 0.5:
            return "H", rows, [0] if rng.random() < 0.3 else []
        return "V", rows, []
    if shape == "empty":
        rows = box(d, 2) + [[-5] + [0] * d] if rng.random() < 0.3 else \
            box(d, 2) + [[-1] + [-1] * d, [-1] + [1] * d]
        return "H", rows, []
    if shape == "extra":
        if rng.random() < 0.5:
            return "H", with_extra_rows(rng, cut_box(rng, d, 6), d), []
        return "V", with_extra_rows(rng, cube_vertices(d), d), []
    if shape == "low":
        d = rng.choice([1, 1, 2])
        if rng.random() < 0.5:
            rows = [[rng.randint(-3, 5)] + [rng.randint(-2, 2) for _ in range(d)]
                    for _ in range(rng.randint(1, 5))]
            return "H", rows, []
        rows = [[rng.choice([1, 1, 0])] + [rng.randint(-3, 3) for _ in range(d)]
                for _ in range(rng.randint(1, 5))]
        if not any(r[0] for r in rows):
            rows[0][0] = 1
        return "V", rows, []
    if shape == "equations":
        rows = [[rng.randint(-3, 3) for _ in range(d + 1)] for _ in range(rng.randint(1, d))]
        if rng.random() < 0.5:
            return "H", rows, list(range(len(rows)))
        rows += cut_box(rng, d, 5)
        return "H", rows, sorted(rng.sample(range(len(rows)), rng.randint(1, 2)))
    # lines: V-files with linearity rows
    rows = [[1] + [rng.randint(-3, 3) for _ in range(d)] for _ in range(rng.randint(1, d + 3))]
    lines = [[0] + [rng.randint(-2, 2) for _ in range(d)] for _ in range(rng.randint(1, 2))]
    rays = [[0] + [rng.randint(-2, 2) for _ in range(d)] for _ in range(rng.randint(0, 2))]
    rows = lines + rows + rays
    return "V", rows, list(range(len(lines)))


def problems(count, seed):
    """(file name, text) of count problems."""
    rng = random.Random(seed)
    made = 0
    while made < count:
        kind, rows, linearity = problem(rng)
        if not rows or all(not any(r) for r in rows):
            continue
        name = "h%03d.%s" % (made, "ine" if kind == "H" else "ext")
        made += 1
        text = file_text(kind, rows, rng, linearity)
        if kind == "H" and rng.random() < 0.1:
            text = text.replace("\nbegin\n", "\nnonnegative\nbegin\n")  # x >= 0 implied
        yield name, text


def problems_of_families(families, count, seed, chosen):
    """(file name, text) of count problems of each family named in chosen,
    made by families[name](rng) as (kind, rows); the file of family f's k-th
    problem is fNNN.ine or .ext."""
    rng = random.Random(seed)
    for family in chosen:
        for made in range(count):
            kind, rows = families[family](rng)
            name = "%s%03d.%s" % (family, made, "ine" if kind == "H" else "ext")
            yield name, file_text(kind, rows, rng)


def main():
    return rounding_problems.write_problems(problems, 200, 7)


if __name__ == "__main__":
    sys.exit(main())
