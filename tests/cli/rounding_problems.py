#!/usr/bin/env python3
"""Random problems whose numbers one double tolerance cannot hold: rows
scaled by 1e6 to 1e18, 2^53 + 1 or 2^60, points offset by 1e9, 1e15 or 2^53,
decimals that are not doubles, fractions. Rounded to doubles, offsets collapse
an affine hull, scaled rows move a vertex onto or off another hyperplane.

    python3 tests/cli/rounding_problems.py FOLDER [COUNT [SEED]]
"""

import os
import random
import sys
from fractions import Fraction

# Denominators whose fractions a decimal spells exactly.
DECIMAL_DENOMINATORS = {1, 2, 4, 5, 8, 10, 16, 20, 25, 40, 50, 100, 125, 200, 250, 500, 1000,
                        10000}


def number_text(x, style):
    x = Fraction(x)
    if style == "dec" and x.denominator in DECIMAL_DENOMINATORS:
        digits = 0
        while (10 ** digits) % x.denominator:
            digits += 1
        text = str(abs((x * 10 ** digits).numerator)).rjust(digits + 1, "0")
        if digits:
            text = text[:-digits] + "." + text[-digits:]
        return ("-" if x < 0 else "") + text
    return str(x.numerator) if x.denominator == 1 else "%d/%d" % (x.numerator, x.denominator)


def file_text(kind, rows, style):
    integral = style == "int" and all(Fraction(v).denominator == 1 for r in rows for v in r)
    lines = ["%s-representation" % kind, "begin",
             "%d %d %s" % (len(rows), len(rows[0]), "integer" if integral else "rational")]
    lines += [" ".join(number_text(v, style) for v in r) for r in rows]
    return "\n".join(lines + ["end"]) + "\n"


def h_rows(rng, d, scale, style):
    """A box cut by random half-spaces, some rows scaled."""
    rows = []
    for i in range(d):
        rows.append([1] + [-(1 if j == i else 0) for j in range(d)])
        rows.append([1] + [(1 if j == i else 0) for j in range(d)])
    for _ in range(rng.randint(d + 2, 3 * d + 4)):
        a = [rng.randint(-5, 5) for _ in range(d)]
        rows.append([rng.randint(1, 8)] + [-x for x in a])
    if rng.random() < 0.3:
        rows.append([2 * v for v in rows[-1]])
    return [[Fraction(v) * (scale if rng.random() < 0.7 else 1) *
             (Fraction(rng.randint(1, 9), rng.choice([1, 10, 100])) if style != "int" else 1)
             for v in r] for r in rows]


def v_rows(rng, d, scale, style):
    """Lattice points, shrunk or offset, perhaps with a ray."""
    count = rng.randint(d + 2, 4 * d + 6)
    offset = rng.choice([0, 10 ** 9, 2 ** 53, 10 ** 15])
    points = set()
    while len(points) < count:
        points.add(tuple(rng.randint(-4, 4) for _ in range(d)))
    rows = []
    for p in sorted(points):
        c = [Fraction(x) * (scale if scale < 1 else 1) + offset for x in p]
        if style != "int":
            c = [v + Fraction(rng.choice([0, 1]), 10) for v in c]
        rows.append([1] + c)
    if rng.random() < 0.3:
        rows.append([0] + [rng.randint(-2, 2) for _ in range(d)])
    return rows


def problems(count, seed):
    """(file name, text) of count problems."""
    rng = random.Random(seed)
    for t in range(count):
        d = rng.choice([2, 3, 3, 4, 4, 5, 6])
        kind = rng.choice(["H", "V"])
        scale = rng.choice([1, 10 ** 6, 10 ** 9, 2 ** 53 + 1, 2 ** 60, 10 ** 18,
                            Fraction(1, 10 ** 7)])
        style = rng.choice(["int", "dec", "frac"])
        rows = (h_rows if kind == "H" else v_rows)(rng, d, scale, style)
        name = "g%03d-%s.%s" % (t, style, "ine" if kind == "H" else "ext")
        yield name, file_text(kind, rows, style)


def write_problems(make, count, seed):
    """The command line of a generator: FOLDER [COUNT [SEED]], the files
    make(count, seed) yields written into FOLDER."""
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else count
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else seed
    os.makedirs(folder, exist_ok=True)
    for name, text in make(count, seed):
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
    return 0


def main():
    return write_problems(problems, 160, 12)


if __name__ == "__main__":
    sys.exit(main())
