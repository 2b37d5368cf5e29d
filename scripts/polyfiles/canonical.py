"""Canonical forms of rows, so that two programs' answers compare as sets.

Lines and equations are not unique, and neither are the rays and facets
beside them: each row is first projected orthogonally off the lineality
space, which makes it unique, then scaled by a positive factor. In floating
point (tolerances are the comparison's business) a V-row with a positive
leading entry, a vertex, is scaled to leading 1 and any other row to largest
magnitude 1; in exact arithmetic vertices go to leading 1 too and other rows
to primitive integers.
"""

import math


def _dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def _project_out(row, basis, normalised):
    """row minus its component in the span of basis (orthogonal rows;
    normalised: of length 1, as the float basis is)."""
    w = list(row)
    for b in basis:
        c = _dot(w, b) if normalised else _dot(w, b) / _dot(b, b)
        w = [x - c * y for x, y in zip(w, b)]
    return w


def orthonormal_basis(vectors, tol=1e-9):
    """Gram-Schmidt in floats with re-orthogonalisation; drops dependent vectors."""
    basis = []
    for v in vectors:
        w = list(v)
        for _ in range(2):
            w = _project_out(w, basis, True)
        norm = math.sqrt(_dot(w, w))
        scale = max(1.0, max(abs(x) for x in v)) if v else 1.0
        if norm > tol * scale:
            basis.append([x / norm for x in w])
    return basis


def exact_basis(vectors):
    """An orthogonal basis of the span of vectors, in Fractions; its length is their rank."""
    basis = []
    for v in vectors:
        w = _project_out(v, basis, False)
        if any(w):
            basis.append(w)
    return basis


def same_span(a, b, tol=1e-7):
    """Whether the float rows of a and of b span the same space."""
    ba = orthonormal_basis(a)
    bb = orthonormal_basis(b)
    if len(ba) != len(bb):
        return False
    for v in a:
        w = _project_out(v, bb, True)
        if max((abs(x) for x in w), default=0.0) > tol * max(1.0, max(abs(x) for x in v)):
            return False
    return True


def exact_same_span(a, b):
    """Whether the exact rows of a and of b span the same space."""
    rank = len(exact_basis(a))
    return rank == len(exact_basis(b)) == len(exact_basis(a + b))


def canonical_rows(rep, tol=1e-9):
    """The float rows of rep in canonical form, in rep's order."""
    basis = orthonormal_basis(rep.lineality)
    result = []
    for row in rep.rows:
        w = _project_out(row, basis, True)
        if rep.kind == "V" and w[0] > tol:
            lead = w[0]
            w = [x / lead for x in w]
            w[0] = 1.0
        else:
            if rep.kind == "V":
                w[0] = 0.0
            big = max(abs(x) for x in w)
            if big > 0:
                w = [x / big for x in w]
        result.append(w)
    return result


def primitive(row):
    """row of Fractions (or integers) times a positive factor: integers
    without a common divisor, as a tuple."""
    lcm = 1
    for x in row:
        lcm = lcm * x.denominator // math.gcd(lcm, x.denominator)
    ints = [int(x * lcm) for x in row]
    g = 0
    for x in ints:
        g = math.gcd(g, x)
    return tuple(x // g for x in ints) if g else tuple(ints)


def exact_reducer(lineality):
    """The function that takes an exact row to its projection off span(lineality)."""
    basis = exact_basis(lineality)
    return lambda row: _project_out(row, basis, False)


def exact_canonical_rows(rep):
    """The exact rows of rep in canonical form, as a set of tuples."""
    reduce = exact_reducer(rep.lineality)
    result = set()
    for row in rep.rows:
        w = reduce(row)
        if rep.kind == "V" and w[0] > 0:
            result.add(tuple(x / w[0] for x in w))
        else:
            result.add(primitive(w))
    return result
