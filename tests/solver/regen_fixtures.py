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
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROBLEMS = os.path.join(HERE, "data", "problems")
EXPECTED = os.path.join(HERE, "data", "expected")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts"))
import polyfiles  # noqa: E402


def parse_problem(path):
    """Returns (kind, rows, linearity) with rows as lists of Fractions."""
    pf = polyfiles.read_file(path)
    if not pf.rows:
        raise ValueError(path + ": no data between begin and end")
    return ("H" if pf.is_h else "V"), pf.rows, pf.linearity


def homogeneous_cone(kind, rows, linearity):
    """The inequality and equation rows of the cone the tests solve."""
    ineqs = [r for k, r in enumerate(rows) if k not in linearity]
    eqs = [rows[k] for k in linearity]
    if kind == "H":
        n = len(rows[0])
        ineqs.append([fractions.Fraction(1)] + [fractions.Fraction(0)] * (n - 1))
    return ineqs, eqs


def write_cone(path, ineqs, eqs):
    rows = [[fractions.Fraction(0)] + list(r) for r in eqs + ineqs]
    polyfiles.write_file(path, polyfiles.PolyFile(is_h=True, rows=rows,
                                                  linearity=list(range(len(eqs))),
                                                  ncols=len(rows[0]), number_type="rational"))


def read_generators(path):
    """Rays and lines of a V-representation written by a peer, the file's
    row numbers of the rays, and its number of rows."""
    pf = polyfiles.read_file(path)
    assert not pf.is_h, path
    rays, lines, numbers = [], [], []
    for k, r in enumerate(pf.rows):
        if k in pf.linearity:
            lines.append(r[1:])
        elif r[0] == 0:
            numbers.append(k)
            rays.append(r[1:])
        # A row with a nonzero first entry is the origin, a vertex of the cone.
    return rays, lines, numbers, len(pf.rows)


def read_adjacency(path, numbers):
    """Pairs (i, j), i < j, of rays in the order of read_generators."""
    position = {k: i for i, k in enumerate(numbers)}
    return sorted({tuple(sorted((position[a], position[b])))
                   for a, b in polyfiles.read_adjacency(path)
                   if a in position and b in position})


def pointed_adjacency(tmp, ineqs, eqs, rays, lines):
    """Ray adjacency of a cone with lineality, from its pointed part."""
    cone = os.path.join(tmp, "pointed.ine")
    write_cone(cone, ineqs, eqs + lines)
    subprocess.run(["scdd_gmp", cone], cwd=tmp, capture_output=True, check=True)
    pointed_rays, pointed_lines, numbers, _ = read_generators(os.path.join(tmp, "pointed.ext"))
    assert not pointed_lines and len(pointed_rays) == len(rays), "pointed cone differs"
    pairs = read_adjacency(os.path.join(tmp, "pointed.ead"), numbers)
    reduce = polyfiles.exact_reducer(lines)
    position = {polyfiles.primitive(reduce(r)): i for i, r in enumerate(rays)}
    mapped = [position[polyfiles.primitive(reduce(r))] for r in pointed_rays]
    return sorted(tuple(sorted((mapped[a], mapped[b]))) for a, b in pairs)


def lrs_counts(cone_path):
    """(rays, lines) of lrs's answer for the cone."""
    out = subprocess.run(["lrs", cone_path], capture_output=True, text=True, check=True).stdout
    pf = polyfiles.parse_text(out)
    rays = sum(1 for k, r in enumerate(pf.rows) if k not in pf.linearity and r[0] == 0)
    return rays, len(pf.linearity)


def regenerate(name):
    kind, rows, linearity = parse_problem(os.path.join(PROBLEMS, name))
    ineqs, eqs = homogeneous_cone(kind, rows, linearity)
    with tempfile.TemporaryDirectory() as tmp:
        cone = os.path.join(tmp, "cone.ine")
        write_cone(cone, ineqs, eqs)
        subprocess.run(["scdd_gmp", cone], cwd=tmp, capture_output=True, check=True)
        rays, lines, numbers, _ = read_generators(os.path.join(tmp, "cone.ext"))
        if not lines:
            edges = read_adjacency(os.path.join(tmp, "cone.ead"), numbers)
            if not edges and len(rays) > 1 and len(polyfiles.exact_basis(rays)) == len(rays):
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
