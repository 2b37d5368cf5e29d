#!/usr/bin/env python3
"""Regenerates the expected answers of the real problems in data/problems/.

Each problem file becomes a homogeneous cone, the way the solver's tests
build it:
  H-representation: the rows (b, -a) as inequalities, linearity rows as
                    equations, and x0 >= 0 as a last inequality;
  V-representation: the generator rows G as inequalities of {r : G r >= 0},
                    linearity rows (lines) as equations.
That cone is handed to scdd_gmp (exact rational arithmetic) as an
H-representation with a zero constant column; its extreme rays, lineality
and ray adjacency are written to data/expected/<file>.expected. lrs solves the
same cone as a cross-check of the ray and lineality counts. scdd_gmp gives no
adjacency for a cone with lineality: there the adjacency is that of the
pointed cone cut by the equations L x = 0 (L the lineality basis), whose rays
are those of the cone modulo L.

Usage: tests/solver/regen_fixtures.py [FILE...]   (default: every problem)
Needs scdd_gmp (libcdd-tools) and lrs (lrslib) on the PATH.
"""

import fractions
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROBLEMS = os.path.join(HERE, "data", "problems")
EXPECTED = os.path.join(HERE, "data", "expected")


def parse_problem(path):
    """Returns (kind, rows, linearity) with rows as lists of Fractions.

    A file without a representation keyword is an H-representation, as the
    peers read it; other lines before `begin` are names or tool options.
    """
    kind = "H"
    linearity = []
    rows = []
    with open(path) as f:
        lines = [line.strip() for line in f]
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if not line or line.startswith("*"):
            continue
        if line.startswith("H-representation"):
            kind = "H"
        elif line.startswith("V-representation"):
            kind = "V"
        elif line.startswith("linearity"):
            numbers = [int(x) for x in line.split()[1:]]
            linearity = [k - 1 for k in numbers[1:1 + numbers[0]]]
        elif line == "begin":
            m, n = (int(x) for x in lines[i].split()[:2])
            i += 1
            values = []
            while len(values) < m * n:
                if not lines[i].startswith("*"):
                    values += [fractions.Fraction(x) for x in lines[i].split()]
                i += 1
            rows = [values[r * n:(r + 1) * n] for r in range(m)]
            break
    if not rows:
        raise ValueError(path + ": no data between begin and end")
    return kind, rows, linearity


def homogeneous_cone(kind, rows, linearity):
    """The inequality and equation rows of the cone the tests solve."""
    ineqs = [r for k, r in enumerate(rows) if k not in linearity]
    eqs = [rows[k] for k in linearity]
    if kind == "H":
        n = len(rows[0])
        ineqs.append([fractions.Fraction(1)] + [fractions.Fraction(0)] * (n - 1))
    return ineqs, eqs


def write_cone(path, ineqs, eqs):
    rows = eqs + ineqs
    n = len(rows[0])
    with open(path, "w") as f:
        f.write("H-representation\n")
        if eqs:
            f.write("linearity %d %s\n" % (len(eqs), " ".join(str(k + 1) for k in range(len(eqs)))))
        f.write("begin\n%d %d rational\n" % (len(rows), n + 1))
        for r in rows:
            f.write("0 " + " ".join(str(x) for x in r) + "\n")
        f.write("end\n")


def read_generators(path):
    """Rays and lines of a V-representation written by a peer."""
    kind, rows, linearity = parse_problem(path)
    assert kind == "V", path
    rays, lines, numbers = [], [], []
    for k, r in enumerate(rows):
        if k in linearity:
            lines.append(r[1:])
        elif r[0] == 0:
            numbers.append(k)
            rays.append(r[1:])
        # A row with a nonzero first entry is the origin, a vertex of the cone.
    return rays, lines, numbers


def read_adjacency(path, numbers, count):
    """Pairs (i, j), i < j, of rays in the order of read_generators."""
    position = {k: i for i, k in enumerate(numbers)}
    pairs = set()
    with open(path) as f:
        lines = [line.split() for line in f if line.strip() and not line.startswith("*")]
    start = lines.index(["begin"]) + 2
    for words in lines[start:]:
        if words == ["end"]:
            break
        row = int(words[0]) - 1
        listed = int(words[1])
        others = [int(x) - 1 for x in words[3:]]
        if listed < 0:
            others = [k for k in range(count) if k != row and k not in others]
        for other in others:
            if row in position and other in position:
                a, b = sorted((position[row], position[other]))
                pairs.add((a, b))
    return sorted(pairs)


def rank(rows):
    """The rank of rows of Fractions."""
    rows = [list(r) for r in rows]
    r = 0
    for col in range(len(rows[0]) if rows else 0):
        pivot = next((i for i in range(r, len(rows)) if rows[i][col] != 0), None)
        if pivot is None:
            continue
        rows[r], rows[pivot] = rows[pivot], rows[r]
        for i in range(len(rows)):
            if i != r and rows[i][col] != 0:
                f = rows[i][col] / rows[r][col]
                rows[i] = [a - f * b for a, b in zip(rows[i], rows[r])]
        r += 1
    return r


def reduced_mod(lines):
    """Reduces a vector modulo span(lines) to a canonical primitive integer row."""
    basis = []  # rows in reduced echelon form, with their pivot columns
    for line in lines:
        v = list(line)
        for row, col in basis:
            if v[col] != 0:
                v = [a - v[col] * b for a, b in zip(v, row)]
        col = next((j for j, x in enumerate(v) if x != 0), None)
        if col is None:
            continue
        v = [x / v[col] for x in v]
        basis = [([a - r[col] * b for a, b in zip(r, v)], c) for r, c in basis]
        basis.append((v, col))

    def canonical(vector):
        v = [fractions.Fraction(x) for x in vector]
        for row, col in basis:
            if v[col] != 0:
                v = [a - v[col] * b for a, b in zip(v, row)]
        scale = 1
        for x in v:
            scale = scale * x.denominator // math.gcd(scale, x.denominator)
        ints = [int(x * scale) for x in v]
        g = 0
        for x in ints:
            g = math.gcd(g, x)
        return tuple(x // g for x in ints) if g else tuple(ints)
    return canonical


def pointed_adjacency(tmp, ineqs, eqs, rays, lines):
    """Ray adjacency of a cone with lineality, from its pointed part."""
    cone = os.path.join(tmp, "pointed.ine")
    write_cone(cone, ineqs, eqs + lines)
    subprocess.run(["scdd_gmp", cone], cwd=tmp, capture_output=True, check=True)
    pointed_rays, pointed_lines, numbers = read_generators(os.path.join(tmp, "pointed.ext"))
    assert not pointed_lines and len(pointed_rays) == len(rays), "pointed cone differs"
    count = len(parse_problem(os.path.join(tmp, "pointed.ext"))[1])
    pairs = read_adjacency(os.path.join(tmp, "pointed.ead"), numbers, count)
    canonical = reduced_mod(lines)
    position = {canonical(r): i for i, r in enumerate(rays)}
    mapped = [position[canonical(r)] for r in pointed_rays]
    return sorted(tuple(sorted((mapped[a], mapped[b]))) for a, b in pairs)


def lrs_counts(cone_path):
    out = subprocess.run(["lrs", cone_path], capture_output=True, text=True, check=True).stdout
    rays, lines = 0, 0
    body = False
    linearity = []
    for line in out.splitlines():
        words = line.split()
        if line.startswith("linearity"):
            linearity = words[2:]
        if words[:1] == ["begin"]:
            body = True
            continue
        if not body or not words or words[0].startswith("*"):
            continue
        if words == ["end"]:
            break
        if words[0] == "0":
            rays += 1
    lines = len(linearity)
    return rays - lines, lines


def regenerate(name):
    kind, rows, linearity = parse_problem(os.path.join(PROBLEMS, name))
    ineqs, eqs = homogeneous_cone(kind, rows, linearity)
    with tempfile.TemporaryDirectory() as tmp:
        cone = os.path.join(tmp, "cone.ine")
        write_cone(cone, ineqs, eqs)
        subprocess.run(["scdd_gmp", cone], cwd=tmp, capture_output=True, check=True)
        rays, lines, numbers = read_generators(os.path.join(tmp, "cone.ext"))
        count = len(parse_problem(os.path.join(tmp, "cone.ext"))[1])
        if not lines:
            edges = read_adjacency(os.path.join(tmp, "cone.ead"), numbers, count)
            if not edges and len(rays) > 1 and rank(rays) == len(rays):
                # scdd_gmp writes no adjacency when the starting basis is the
                # answer: a simplicial cone, where every pair of rays spans a 2-face.
                edges = [(a, b) for a in range(len(rays)) for b in range(a + 1, len(rays))]
        else:
            edges = pointed_adjacency(tmp, ineqs, eqs, rays, lines)
        lrs_rays, lrs_lines = lrs_counts(cone)
    if (lrs_rays, lrs_lines) != (len(rays), len(lines)):
        sys.exit("%s: scdd_gmp found %d rays and %d lines, lrs %d and %d"
                 % (name, len(rays), len(lines), lrs_rays, lrs_lines))
    n = len(ineqs[0])
    target = os.path.join(EXPECTED, name + ".expected")
    with open(target, "w") as f:
        f.write("# The cone of %s (%s-representation, %d inequalities, %d equations), solved\n"
                % (name, kind, len(ineqs), len(eqs)))
        f.write("# by scdd_gmp and checked by lrs; regenerate with regen_fixtures.py.\n")
        f.write("rays %d %d\n" % (len(rays), n))
        for r in rays:
            f.write(" ".join(str(x) for x in r) + "\n")
        f.write("lineality %d %d\n" % (len(lines), n))
        for r in lines:
            f.write(" ".join(str(x) for x in r) + "\n")
        f.write("edges %d\n" % len(edges))
        for a, b in edges:
            f.write("%d %d\n" % (a, b))
    print("%-24s %5d rays %3d lines %6s edges" % (name, len(rays), len(lines),
                                                  len(edges)))


def main():
    names = sys.argv[1:] or sorted(
        f for f in os.listdir(PROBLEMS) if f.endswith(".ine") or f.endswith(".ext"))
    os.makedirs(EXPECTED, exist_ok=True)
    for name in names:
        regenerate(os.path.basename(name))


if __name__ == "__main__":
    main()
