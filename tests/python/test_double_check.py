"""The double arithmetic's answers are checked: on badly scaled or nearly
degenerate input every function gives the exact answer of the same doubles,
within rounding, or raises CheckError; never a wrong answer in silence."""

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


def same_rows(ours, exact):
    """Whether every row of each is within 1e-7 of a row of the other, each
    column measured against its largest entry (columns of 1e-8 beside ones of
    1e8). Not one to one: rounded rows of a degenerate polytope split a vertex
    into several a rounding apart, which the tolerance takes for one."""
    ours, exact = np.asarray(ours, dtype=float), np.asarray(exact, dtype=float)
    if ours.shape[1:] != exact.shape[1:] or (ours.size == 0) != (exact.size == 0):
        return False
    if exact.size == 0:
        return True
    columns = np.abs(exact).max(axis=0)
    columns[columns == 0] = 1.0
    ours, exact = ours / columns, exact / columns
    distances = np.abs(ours[:, None, :] - exact[None, :, :]).max(axis=2)
    return bool(distances.min(axis=1).max() <= 1e-7 and distances.min(axis=0).max() <= 1e-7)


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


def right_or_refused(call, compare):
    """The double answer compared with the exact one, or CheckError; which it was."""
    try:
        ours = call("double")
    except vorlith.CheckError as refusal:
        assert "failed its check" in str(refusal) and "arithmetic='exact'" in str(refusal)
        return "refused"
    assert compare(ours, call("exact"))
    return "right"


@pytest.mark.parametrize("kind", KINDS)
def test_facets_are_right_or_refused(kind):
    p = points(kind)

    def compare(ours, exact):
        (rows, eqs), (exact_rows, exact_eqs) = facet_rows(ours), facet_rows(exact)
        return eqs == exact_eqs and same_rows(rows, exact_rows)

    right_or_refused(lambda arithmetic: vorlith.facets(p, arithmetic=arithmetic), compare)


@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("row_scales", ["as they are", "1e300", "1e-280", "1e-200 to 1e200"])
def test_vertices_are_right_or_refused(kind, row_scales):
    # The H-representation of the points' hull, each row scaled (the same
    # polyhedron): its vertices.
    rows, _ = facet_rows(vorlith.facets(points(kind)))
    if row_scales == "1e-200 to 1e200":
        rows *= 10.0 ** np.random.default_rng(3).uniform(-200, 200, (len(rows), 1))
    elif row_scales != "as they are":
        rows *= float(row_scales)
    A, b = -rows[:, 1:], rows[:, 0]

    def compare(ours, exact):
        vertices = exact.vertices.astype(float)
        return ours.rays.shape[0] == 0 and same_rows(ours.vertices, vertices)

    right_or_refused(lambda arithmetic: vorlith.vertices(A, b, arithmetic=arithmetic), compare)


@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("factor", [1.0, 1e300, 1e-300])
def test_solve_cone_is_right_or_refused(kind, factor):
    # The cone of the rows (1, p) valid for... the rows (1, p) themselves:
    # its rays are the facets (b, -a) of the hull of the points.
    p = points(kind)
    A = unit_rows(np.hstack([np.ones((len(p), 1)), p])) * factor

    def compare(ours, exact):
        return ours.lineality.shape == exact.lineality.shape and same_rows(
            unit_rows(ours.rays), unit_rows(exact.rays))

    right_or_refused(lambda arithmetic: vorlith.solve_cone(A, arithmetic=arithmetic), compare)


def test_a_wrong_answer_raises_and_check_false_returns_it():
    # Rows below the absolute tolerance: the solve takes every one for zero.
    A = np.hstack([np.ones((60, 1)), points("times 1e300") / 1e300])
    unchecked = vorlith.solve_cone(A * 1e-300, check=False)
    assert unchecked.lineality.shape[0] != 0  # a line where the cone has none
    with pytest.raises(vorlith.CheckError, match="failed its check"):
        vorlith.solve_cone(A * 1e-300)
    with pytest.raises(ArithmeticError):
        vorlith.solve_cone(A * 1e-300, threads=3)
    # The exact arithmetic takes no check and has the answer.
    assert vorlith.solve_cone(A * 1e-300, arithmetic="exact", check=True).lineality.shape[0] == 0
