"""Vertices of {x : A x <= b, C x = d} and facets of a set of points and rays,
through the homogenised cone, written once for both arithmetics."""

from __future__ import annotations

from typing import Any, NamedTuple, Optional, Union

import numpy as np

from ._arithmetic import Arithmetic, arithmetic_named, cone_options
from ._arrays import as_numeric_array, matrix_shape, vector_shape


class Generators(NamedTuple):
    """A polyhedron as conv(vertices) + cone(rays) + span(lines), one per row."""

    vertices: np.ndarray
    rays: np.ndarray
    lines: np.ndarray


class Inequalities(NamedTuple):
    """A polyhedron as {x : A x <= b, C x = d}: facets and affine-hull equations."""

    A: np.ndarray
    b: np.ndarray
    C: np.ndarray
    d: np.ndarray


def _matrix(arith: Arithmetic, value: Any, name: str, cols: Optional[int] = None,
            empty_width: Optional[int] = None) -> np.ndarray:
    """A 2-D argument of cols columns when given; an empty one of empty_width
    columns when given ([] beside the argument that has them)."""
    array = as_numeric_array(value, name)
    if array.size == 0 and empty_width is not None:
        array = np.zeros((0, empty_width))
    matrix_shape(array, name)
    if cols is not None and array.shape[1] != cols:
        raise ValueError(f"{name} must have {cols} columns, got {array.shape[1]}")
    return arith.array(array, name)


def _width(value: Optional[Any]) -> Optional[int]:
    """The column count of a non-empty 2-D argument, else None."""
    if value is None:
        return None
    shape = np.shape(value)
    return shape[1] if len(shape) == 2 and shape[0] * shape[1] != 0 else None


def _vector(arith: Arithmetic, value: Any, name: str, length: int) -> np.ndarray:
    return arith.array(vector_shape(as_numeric_array(value, name), name, length), name)


def _empty(arith: Arithmetic, rows: int, cols: int) -> np.ndarray:
    return arith.array(np.zeros((rows, cols)), "zeros")


def _with_column(arith: Arithmetic, first: np.ndarray, rest: np.ndarray) -> np.ndarray:
    """The rows (first[i], rest[i, :]); 0 - x keeps zeros positive in doubles."""
    return np.hstack([first.reshape(-1, 1), rest]) if rest.shape[0] else _empty(
        arith, 0, rest.shape[1] + 1
    )


def vertices(
    A: Any,
    b: Any,
    C: Optional[Any] = None,
    d: Optional[Any] = None,
    *,
    arithmetic: str = "exact",
    order: Union[str, int] = "lexicographic",
    eps: float = 1e-8,
    threads: Optional[int] = None,
    check: bool = True,
) -> Generators:
    """Vertices, rays and lines of the polyhedron {x : A x <= b, C x = d}.

    Parameters
    ----------
    A : (m, n) array_like
        May have no rows ([] beside equations).
    b : (m,) array_like
    C : (k, n) array_like, optional
    d : (k,) array_like, optional
        Given together or not at all.
    arithmetic : {'exact', 'double'}
        'exact' (default, as the command-line tool): entries at their exact
        value; vertices as object arrays of fractions.Fraction, rays and lines
        as primitive integer rows (object arrays of int). 'double': float64
        arrays, rays scaled so that their first nonzero entry is +1 or -1;
        with check=True the exact answer for the float64 values of the
        arguments, each number the double nearest to it, as the command-line
        tool's --double writes it (see solve_cone).
    order
        As in solve_cone, and by default 'lexicographic': the rows sorted
        lexicographically ascending, a start basis of their first independent
        rows, the rest in that order; usually far fewer intermediate rays. The
        answer is the same set as under 'minindex', possibly in another order.
    eps
        As in solve_cone.
    threads
        Threads of the edge construction; None (default): the cores the
        process may use, at most 8. The answer does not depend on it.
    check
        Double arithmetic: True (default), the exact answer rounded. False
        returns the double engine's first answer unproven, as the tool's
        --double --no-check: rows and columns scaled by powers of two so that
        magnitudes are near 1 (the tolerance eps then acts in that scale),
        solved once and not checked; rays scaled so that their first entry
        above eps in magnitude is +1 or -1. Not used in exact arithmetic.

    Returns
    -------
    Generators
        A named tuple (vertices, rays, lines), each with n columns. An empty
        polyhedron has no vertex, and then no rays or lines either.

    Raises
    ------
    CheckError
        Double arithmetic with check=True: a number of the exact answer is
        beyond the range of doubles; arithmetic='exact' gives it.

    Examples
    --------
    >>> vertices([[1, 1], [-1, 0], [0, -1]], [1, 0, 0]).vertices.tolist()
    [[Fraction(0, 1), Fraction(1, 1)], [Fraction(1, 1), Fraction(0, 1)], [Fraction(0, 1), Fraction(0, 1)]]
    """
    arith = arithmetic_named(arithmetic, eps)
    options = cone_options(order=order, threads=threads)
    a = _matrix(arith, A, "A", empty_width=_width(C))
    m, n = a.shape
    rhs = _vector(arith, b, "b", m)
    if (C is None) != (d is None):
        raise ValueError("C and d go together: give both or neither")
    if C is None:
        c, eq_rhs = _empty(arith, 0, n), _empty(arith, 0, 1).reshape(0)
    else:
        c = _matrix(arith, C, "C", n)
        eq_rhs = _vector(arith, d, "d", c.shape[0])

    # x = (1, x) / x0 for x0 > 0: b - A x >= 0 becomes (b, -A) . (x0, x) >= 0,
    # with the added row x0 >= 0 last.
    x0_row = arith.array(np.eye(1, n + 1), "unit")
    ineqs = np.vstack([_with_column(arith, rhs, 0 - a), x0_row])
    eqs = _with_column(arith, eq_rhs, 0 - c)
    # The solver's own value of x0 >= 0 (in the scale it solved in) tells a
    # vertex from a ray; the other values (rays x rows) are not asked for.
    options.all_values = False
    options.value_rows = [m]
    options.homogenising_row = m
    options.scaled = True
    options.check = bool(check)
    cone = arith.solve(ineqs, eqs, options)
    is_vertex = arith.positive(cone.values[:, 0])
    if not is_vertex.any():
        nothing = _empty(arith, 0, n)
        return Generators(nothing, nothing.copy(), nothing.copy())
    points = cone.rays[is_vertex]
    return Generators(
        arith.divide_rows(points[:, 1:], points[:, 0]),
        arith.with_unit_lead(cone.rays[~is_vertex][:, 1:]),
        cone.lineality[:, 1:].copy(),
    )


def facets(
    points: Any,
    rays: Optional[Any] = None,
    lines: Optional[Any] = None,
    *,
    arithmetic: str = "exact",
    order: Union[str, int] = "lexicographic",
    eps: float = 1e-8,
    threads: Optional[int] = None,
    check: bool = True,
) -> Inequalities:
    """Facets and affine-hull equations of conv(points) + cone(rays) + span(lines).

    Parameters
    ----------
    points : (p, n) array_like
        One point per row; p may be 0 ([] beside rays or lines: a cone with
        its apex at the origin).
    rays, lines : (r, n) array_like, optional
    arithmetic : {'exact', 'double'}
        'exact' (default, as the command-line tool): A, b, C, d as object
        arrays of int, each facet a primitive integer row (A, b). 'double':
        float64 arrays, each row (b, -A) scaled so that its first nonzero
        entry is +1 or -1; solved as in vertices.
    order
        As in solve_cone, and by default 'lexicographic': the rows sorted
        lexicographically ascending, a start basis of their first independent
        rows, the rest in that order; usually far fewer intermediate rays. The
        answer is the same set as under 'minindex', possibly in another order.
        Many points (at least 4 per coordinate, most of them well inside) are
        taken as the command-line tool takes them: the points extreme in a
        few dozen directions first, the others from the outside in, where
        the exact hull of the first few shows that it pays (points of a
        lattice with many on each facet stay in the sorted order).
    eps
        As in solve_cone.
    threads
        Threads of the edge construction; None (default): the cores the
        process may use, at most 8. The answer does not depend on it.
    check
        As in vertices.

    Returns
    -------
    Inequalities
        A named tuple (A, b, C, d): the set is {x : A x <= b, C x = d}, one
        facet per row of A and a basis of the affine hull's equations in C.

    Raises
    ------
    CheckError
        As in vertices.

    Examples
    --------
    >>> hull = facets([[0, 0], [1, 0], [0, 1]])
    >>> sorted(zip(hull.A.tolist(), hull.b.tolist()))
    [([-1, 0], 0), ([0, -1], 0), ([1, 1], 1)]
    """
    arith = arithmetic_named(arithmetic, eps)
    options = cone_options(order=order, threads=threads)
    # Under 'lexicographic', many points go in the tool's order for hulls.
    options.hull_of_points = True
    p = _matrix(arith, points, "points", empty_width=_width(rays) or _width(lines))
    n = p.shape[1]
    r = _empty(arith, 0, n) if rays is None else _matrix(arith, rays, "rays", n)
    ln = _empty(arith, 0, n) if lines is None else _matrix(arith, lines, "lines", n)

    # (b, -a) is valid for the set when b - a . v >= 0 at every point v, -a . r >= 0
    # at every ray r and -a . l = 0 at every line l; the solver's y is (b, -a).
    ones = arith.array(np.ones(p.shape[0]), "ones")
    zeros = arith.array(np.zeros(r.shape[0]), "zeros")
    ineqs = np.vstack([_with_column(arith, ones, p), _with_column(arith, zeros, r)])
    eqs = _with_column(arith, arith.array(np.zeros(ln.shape[0]), "zeros"), ln)
    if p.shape[0] == 0 and r.shape[0] + ln.shape[0] != 0:
        # Without a point the generators span a cone with its apex at the
        # origin, as the field's tools read them: b = 0 in every row.
        eqs = np.vstack([eqs, arith.array(np.eye(1, n + 1), "unit")])
    # The values (rays x points) are not read.
    options.all_values = False
    options.value_rows = []
    options.scaled = True
    options.check = bool(check)
    cone = arith.solve(ineqs, eqs, options)

    facet_rows = arith.with_unit_lead(cone.rays)
    hull = cone.lineality
    return Inequalities(
        0 - facet_rows[:, 1:], facet_rows[:, 0].copy(), 0 - hull[:, 1:], hull[:, 0].copy()
    )
