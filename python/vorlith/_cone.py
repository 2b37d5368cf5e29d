"""solve_cone: the cone {x : A x >= 0, E x = 0} with the Octave module's options."""

from __future__ import annotations

from typing import Any, Optional, Union

import numpy as np

from . import _core
from ._arithmetic import Cone, arithmetic_named, cone_options
from ._arrays import as_numeric_array, matrix_shape

_COLUMN_MISMATCH = "The numbers of columns in matrices are different"


def solve_cone(
    A: Any,
    E: Optional[Any] = None,
    *,
    edges: bool = False,
    order: Union[str, int] = "minindex",
    filter_by_next: bool = True,
    per_ray: bool = True,
    filter_edges: bool = True,
    eps: float = 1e-8,
    threads: int = 1,
    arithmetic: str = "double",
    engine: str = "pairs",
    check: bool = True,
) -> Cone:
    """Extreme rays, lineality basis, values and edges of {x : A x >= 0, E x = 0}.

    Parameters
    ----------
    A : (m, n) array_like
        One inequality a_i . x >= 0 per row. Any real numeric dtype; lists,
        bool, int and object arrays are converted.
    E : (k, n) array_like, optional
        One equation e_j . x = 0 per row. None or an empty array: no
        equations. When A is empty (m or n is 0) and E is not, A is taken
        as 0 x k's columns, as the Octave module does.
    edges : bool
        Construct and return the edges (pairs of adjacent rays).
    order : str or int
        Processing order of the inequalities: 'minindex' (default),
        'maxindex', 'lexmin', 'lexmax', 'mincutoff', 'maxcutoff', 'random',
        'minpairs', 'maxpairs', or its code 0 to 8. The random order's
        generator state belongs to the process: its sequence carries over from
        call to call (``reset_random_order()`` restarts it), and solves with
        the random order run one at a time.
    filter_by_next, per_ray, filter_edges : bool
        The module's inputs 5 to 7: the pair filter looks at the first later
        violated inequality only; the per-ray adjacency test (False: all
        pairs); skip pairs that no later inequality separates.
    eps : float
        Absolute tolerance of the double engine, at least 0 and below 1; not
        used in exact arithmetic.
    threads : int
        Threads of the solve (default 1); results do not depend on it.
    arithmetic : {'double', 'exact'}
        'double' (default): float64 arrays out, each ray scaled so that its
        first nonzero entry is +1 or -1. With check=True (default) the answer
        is the exact one for the float64 values of A and E (every double is
        an exact rational), each number the double nearest to it: the double
        engine's rays where they are proven exactly for those values, else
        the exact engine's answer. 'exact' takes every entry at its exact
        value (int, fractions.Fraction, decimal.Decimal, float at its binary
        value) and returns object arrays: rays and lineality as primitive
        integer rows (entries with gcd 1), values as ints when A is all
        integers and as Fractions otherwise.
    engine : {'pairs', 'edges'}
        'pairs' (default): at each inequality the rays strictly inside are
        paired with the adjacent rays strictly outside, on lean ray records;
        faster and smaller on most problems. 'edges': the Octave module's
        method, which keeps every edge of the cone from step to step; its
        rays come in the module's order and its counters are the module's.
        Both give the same rays, lineality, values and edges, each engine in
        its own order. filter_by_next, per_ray and filter_edges tune the edge
        lists and mean nothing to 'pairs'; under the dynamic orders
        (mincutoff, maxcutoff, minpairs, maxpairs) 'pairs' runs 'edges'.
    check : bool
        Double arithmetic: True (default) returns the exact answer rounded,
        as above, and eps only decides how far the double engine gets before
        the exact engine takes over (edges always come from the exact
        engine). False (as the tool's --double --no-check) returns the
        double engine's answer unproven, with the rows as given and the
        absolute tolerance eps, as the Octave module computes it: faster,
        but wrong where the rows are of very different magnitudes or below
        eps, and its rays scaled so that their first entry above eps in
        magnitude is +1 or -1. Not used in exact arithmetic.

    Returns
    -------
    Cone
        A named tuple (rays, lineality, values, edges, rays_constructed,
        edges_constructed). Edges are 0-based row numbers of rays, (0, 2)
        when not asked for. Rays come in the order the method leaves them.

    Raises
    ------
    ValueError
        Shapes that do not fit, NaN or infinite entries, bad option values.
    TypeError
        Non-numeric or complex entries, options of the wrong type.
    MemoryError
        The problem needs more memory than is available.
    CheckError
        Double arithmetic with check=True: a number of the exact answer is
        beyond the range of doubles; arithmetic='exact' gives it.
    KeyboardInterrupt
        Ctrl-C during a solve on the main thread (where Python runs its signal
        handlers; any exception such a handler raises ends the solve the same
        way); everything the solve held is freed.

    The interpreter's lock is released during the solve, so other Python
    threads run meanwhile.

    Examples
    --------
    The cone over a square:

    >>> cone = solve_cone([[-1, 0, 1], [1, 0, 1], [0, -1, 1], [0, 1, 1]], edges=True)
    >>> cone.rays
    array([[-1.,  1.,  1.],
           [ 1.,  1.,  1.],
           [-1., -1.,  1.],
           [ 1., -1.,  1.]])
    >>> cone.edges
    array([[0, 1],
           [0, 2],
           [1, 3],
           [2, 3]])
    """
    arith = arithmetic_named(arithmetic, eps)
    options = cone_options(edges, order, filter_by_next, per_ray, filter_edges, threads, engine)
    options.check = bool(check)
    ineqs = matrix_shape(as_numeric_array(A, "A"), "A")
    eqs = None if E is None else as_numeric_array(E, "E")
    if eqs is not None and eqs.size == 0:
        eqs = None
    if eqs is None:
        eqs = np.zeros((0, ineqs.shape[1]))
    else:
        matrix_shape(eqs, "E")
        if ineqs.size == 0:
            ineqs = np.zeros((0, eqs.shape[1]))
        elif eqs.shape[1] != ineqs.shape[1]:
            raise ValueError(_COLUMN_MISMATCH)
    return arith.solve(arith.array(ineqs, "A"), arith.array(eqs, "E"), options)


def reset_random_order() -> None:
    """Restarts the random order's sequence, as a fresh process has it."""
    _core.reset_random_order()
