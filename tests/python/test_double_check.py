"""The double arithmetic's answers are proven: on badly scaled or nearly
degenerate input every function gives the exact answer of the same doubles
(each float64 at its exact value), every number the double nearest to it,
whether the double engine's rays were proven or the exact engine solved;
check=False returns the double engine's answer unproven."""

from fractions import Fraction

import numpy as np
import pytest

import vorlith


def unit_rows(rows):
    """Each row divided by its largest magnitude, for comparing directions;
    exact rows (ints or Fractions beyond the range of doubles) divided exactly."""
    rows = np.asarray(rows)
    if rows.dtype == object:
        return np.array([[float(Fraction(x) / max(abs(Fraction(y)) for y in row)) for x in row]
                         for row in rows.tolist()], dtype=float).reshape(rows.shape)
    rows = rows.astype(float)
    if rows.size == 0:
        return rows
    return rows / np.abs(rows).max(axis=1, keepdims=True)


def facet_rows(hull):
    """The facets and equations as rows (b, -A), each of largest magnitude 1."""
    rows = np.hstack([np.asarray(hull.b).reshape(-1, 1), 0 - np.asarray(hull.A)])
    return unit_rows(rows), hull.C.shape[0]


def points(kind):
    rng = np.random.default_rng(7)
    sphere = rng.standard_normal((60, 3))
    sphere /= np.linalg.norm(sphere, axis=1)[:, None]
    if kind == "times 1e300":
        return sphere * 1e300
    if kind == "times 1e-300":
        return sphere * 1e-300
    if kind == "columns of 1e-8, 1 and 1e8":
        return sphere * [1e-8, 1.0, 1e8]
    if kind == "a far vertex beside small ones":
        return np.vstack([sphere, [[0, 0, 1e12]]])
    if kind == "nearly flat":
        # A square pyramid 1e-9 high, with points just inside its base.
        base = [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0], [0.5, 0.5, 1e-9]]
        return np.vstack([base, rng.uniform(0.1, 0.9, (20, 3)) * [1, 1, 1e-10]])
    if kind == "moment curve":
        t = np.arange(1.0, 21.0)
        return np.stack([t, t**2, t**3], axis=1)
    raise ValueError(kind)


KINDS = ["times 1e300", "times 1e-300", "columns of 1e-8, 1 and 1e8",
         "a far vertex beside small ones", "nearly flat", "moment curve"]


def nearest_rows(rows, leads):
    """Each exact row divided by its lead, entry by entry the nearest double
    (float() of a Fraction rounds to nearest), as sorted tuples."""
    return sorted(tuple(float(Fraction(x) / lead) for x in row) for row, lead in zip(rows, leads))


def first_nonzero_magnitudes(rows):
    return [abs(next((x for x in row if x != 0), 1)) for row in rows]


def as_tuples(rows):
    return sorted(tuple(float(x) for x in row) for row in np.asarray(rows).tolist())


@pytest.mark.parametrize("kind", KINDS)
def test_facets_are_the_exact_facets_rounded(kind):
    p = points(kind)
    ours, exact = vorlith.facets(p, arithmetic="double"), vorlith.facets(p, arithmetic="exact")
    exact_rows = [[b] + [-a for a in row] for row, b in zip(exact.A.tolist(), exact.b.tolist())]
    ours_rows = np.hstack([ours.b.reshape(-1, 1), 0 - ours.A])
    assert as_tuples(ours_rows) == nearest_rows(exact_rows, first_nonzero_magnitudes(exact_rows))
    assert ours.C.shape == exact.C.shape


@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("row_scales", ["as they are", "1e300", "1e-280", "1e-300", "1e-200 to 1e200"])
@pytest.mark.parametrize("order", ["lexicographic", "minindex"])
def test_vertices_are_the_exact_vertices_rounded(kind, row_scales, order):
    # The H-representation of the points' hull, each row scaled (the same
    # polyhedron, rounded): its vertices.
    rows, _ = facet_rows(vorlith.facets(points(kind)))
    if row_scales == "1e-200 to 1e200":
        rows *= 10.0 ** np.random.default_rng(3).uniform(-200, 200, (len(rows), 1))
    elif row_scales != "as they are":
        rows *= float(row_scales)
    A, b = -rows[:, 1:], rows[:, 0]
    ours = vorlith.vertices(A, b, arithmetic="double", order=order)
    exact = vorlith.vertices(A, b, arithmetic="exact")
    assert ours.rays.shape == exact.rays.shape == (0, 3)
    assert as_tuples(ours.vertices) == nearest_rows(exact.vertices.tolist(), [1] * len(exact.vertices))


@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("factor", [1.0, 1e300, 1e-300])
@pytest.mark.parametrize("order", ["minindex", "lexmin"])
def test_solve_cone_is_the_exact_cone_rounded(kind, factor, order):
    # The cone of the rows (1, p): its rays are the facets (b, -a) of the
    # hull of the points (times 1e300 and 1e-300 its first column rounds to 0:
    # a line). Values too are the nearest doubles of the exact ones.
    p = points(kind)
    A = unit_rows(np.hstack([np.ones((len(p), 1)), p])) * factor
    ours = vorlith.solve_cone(A, order=order)
    exact = vorlith.solve_cone(A, arithmetic="exact", order=order)
    leads = first_nonzero_magnitudes(exact.rays.tolist())
    with_values = [list(r) + list(v) for r, v in zip(exact.rays.tolist(), exact.values.tolist())]
    assert as_tuples(np.hstack([ours.rays, ours.values])) == nearest_rows(with_values, leads)
    assert ours.lineality.shape == exact.lineality.shape


def test_check_false_returns_the_double_engines_answer_unproven():
    # Rows below the absolute tolerance: the double engine takes every one
    # for zero, a line where the cone has none.
    A = np.hstack([np.ones((60, 1)), points("times 1e300") / 1e300]) * 1e-300
    assert vorlith.solve_cone(A, check=False).lineality.shape[0] != 0
    exact = vorlith.solve_cone(A, arithmetic="exact")
    for threads in (1, 3):
        cone = vorlith.solve_cone(A, threads=threads)
        assert cone.lineality.shape[0] == 0
        assert as_tuples(cone.rays) == nearest_rows(exact.rays.tolist(),
                                                    first_nonzero_magnitudes(exact.rays.tolist()))


@pytest.mark.parametrize("function", ["vertices", "solve_cone"])
def test_an_answer_beyond_the_doubles_raises_check_error(function):
    # A vertex at x = 1e310: no double holds it; the exact answer does.
    A, b = [[1e-300, 0], [0, 1], [-1, 0], [0, -1]], [1e10, 1, 0, 0]
    # solve_cone takes the same polyhedron's homogenised cone: (b, -A) and x0 >= 0.
    rows = np.vstack([np.hstack([np.reshape(b, (-1, 1)), 0 - np.asarray(A)]), [[1, 0, 0]]])

    def call(arithmetic):
        if function == "vertices":
            return vorlith.vertices(A, b, arithmetic=arithmetic)
        return vorlith.solve_cone(rows, arithmetic=arithmetic)

    with pytest.raises(vorlith.CheckError, match="beyond the range of doubles"):
        call("double")
    assert call("exact") is not None
