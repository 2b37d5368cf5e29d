"""The two arithmetics behind every function of the package.

Each turns arrays into its own kind (float64, or object arrays of Fractions),
solves a cone with the extension module, and supplies the few operations the
polyhedron functions need, so that those are written once for both.
"""

from __future__ import annotations

import operator
import os
from dataclasses import dataclass
from fractions import Fraction
from typing import Any, NamedTuple, Union

import numpy as np

from . import _core
from ._arrays import double_array, exact_array, integer_rows, object_array

ORDERS = (
    "minindex",
    "maxindex",
    "lexmin",
    "lexmax",
    "mincutoff",
    "maxcutoff",
    "random",
    "minpairs",
    "maxpairs",
)

# Beyond the nine: the rows sorted lexicographically, a start basis from the
# first independent ones, the rest in that order (the solver's code 100).
LEXICOGRAPHIC = "lexicographic"
_LEXICOGRAPHIC_CODE = 100

_INT_MAX = 2**31 - 1


class Cone(NamedTuple):
    """The generators of a cone {x : A x >= 0, E x = 0}.

    rays : (p, n) array, one extreme ray per row
    lineality : (l, n) array, a basis of the lineality space
    values : (p, m) array, values[k, i] = A[i] @ rays[k]
    edges : (e, 2) int64 array, 0-based rows of adjacent rays; (0, 2) unless asked for
    rays_constructed, edges_constructed : rays and edges made during the run
    """

    rays: np.ndarray
    lineality: np.ndarray
    values: np.ndarray
    edges: np.ndarray
    rays_constructed: int
    edges_constructed: int


def order_code(order: Union[str, int]) -> int:
    """The solver's code of an order given by name or by code 0 to 8."""
    if isinstance(order, str):
        if order == LEXICOGRAPHIC:
            return _LEXICOGRAPHIC_CODE
        if order not in ORDERS:
            raise ValueError(
                f"order must be one of {', '.join(ORDERS + (LEXICOGRAPHIC,))}; got {order!r}"
            )
        return ORDERS.index(order)
    if isinstance(order, bool):
        raise TypeError("order must be a name such as 'minindex' or a code 0 to 8, not a bool")
    try:
        code = operator.index(order)
    except TypeError:
        raise TypeError(
            f"order must be a name such as 'minindex' or a code 0 to 8, got {type(order).__name__}"
        ) from None
    if not 0 <= code < len(ORDERS):
        raise ValueError(f"order code must be 0 to 8, got {code}")
    return code


def default_threads() -> int:
    """The cores this process may run on, at most 8."""
    try:
        cores = len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        cores = os.cpu_count() or 1
    return max(1, min(8, cores))


def cone_options(
    edges: Any = False,
    order: Union[str, int] = "minindex",
    filter_by_next: Any = True,
    per_ray: Any = True,
    filter_edges: Any = True,
    threads: Any = 1,
    engine: Any = "pairs",
) -> Any:
    """The extension's option record, every option checked; threads None: the
    cores the process may use, at most 8."""
    if engine not in ("pairs", "edges"):
        raise ValueError(f"engine must be 'pairs' or 'edges', got {engine!r}")
    if threads is None:
        threads = default_threads()
    if isinstance(threads, bool):
        raise TypeError("threads must be an int")
    try:
        thread_count = operator.index(threads)
    except TypeError:
        raise TypeError(f"threads must be an int, got {type(threads).__name__}") from None
    if not 1 <= thread_count <= _INT_MAX:
        raise ValueError(f"threads must be at least 1, got {thread_count}")
    options = _core.ConeOptions()
    options.want_edges = bool(edges)
    options.order = order_code(order)
    options.filter_by_next = bool(filter_by_next)
    options.edge_test_per_ray = bool(per_ray)
    options.filter_edges = bool(filter_edges)
    options.threads = thread_count
    options.pairs = engine == "pairs"
    return options


def checked_eps(eps: Any) -> float:
    try:
        value = float(eps)
    except (TypeError, ValueError):
        raise TypeError(f"eps must be a real number, got {type(eps).__name__}") from None
    # The library's range: a tolerance of 1 or more would call every value zero.
    if not 0.0 <= value < 1.0:
        raise ValueError(f"eps must be a non-negative number below 1, got {eps!r}")
    return value


@dataclass(frozen=True)
class DoubleArithmetic:
    """Doubles with one absolute tolerance, as in the Octave module."""

    eps: float = 1e-8
    name: str = "double"

    def array(self, array: np.ndarray, name: str) -> np.ndarray:
        return double_array(array, name)

    def solve(self, ineqs: np.ndarray, eqs: np.ndarray, options: Any) -> Cone:
        rays, lineality, values, edges, made_rays, made_edges = _core.solve_double(
            ineqs, eqs, options, self.eps
        )
        return Cone(rays, lineality, values, edges, made_rays, made_edges)

    def positive(self, values: np.ndarray) -> np.ndarray:
        """Which of a 1-D array's values are above the tolerance."""
        return values > self.eps

    def divide_rows(self, rows: np.ndarray, divisors: np.ndarray) -> np.ndarray:
        """Row k divided by divisors[k], as the tool does it (times the reciprocal)."""
        return rows * (1.0 / divisors)[:, None]

    def with_unit_lead(self, rows: np.ndarray) -> np.ndarray:
        """Each row scaled so that its first entry above eps in magnitude is +1
        or -1 (rows with none stay as they are), as the tool writes them."""
        above = np.abs(rows) > self.eps
        has_lead = above.any(axis=1)
        leads = np.abs(rows[np.arange(rows.shape[0]), above.argmax(axis=1)]) if rows.shape[1] else None
        factor = np.ones(rows.shape[0])
        if leads is not None:
            factor[has_lead] = 1.0 / leads[has_lead]
        return rows * factor[:, None]


@dataclass(frozen=True)
class ExactArithmetic:
    """Exact rationals: entries at their exact value, integer rays out."""

    name: str = "exact"

    def array(self, array: np.ndarray, name: str) -> np.ndarray:
        return exact_array(array, name)

    def solve(self, ineqs: np.ndarray, eqs: np.ndarray, options: Any) -> Cone:
        # Scaling a row by a positive number keeps its cone; the values are
        # scaled back so that they are those of the rows as given. Under the
        # lexicographic order the rows are made primitive first, as the tool
        # makes them: the sorted order depends on their scale, and on mit
        # the tool's takes 91786 intermediate rays where the rows as given
        # take 126364.
        primitive = options.order == _LEXICOGRAPHIC_CODE
        ineq_entries, factors = integer_rows(ineqs, primitive)
        eq_entries, _ = integer_rows(eqs, primitive)
        rays, lineality, values, edges, made_rays, made_edges = _core.solve_exact(
            ineq_entries, ineqs.shape[0], ineqs.shape[1],
            eq_entries, eqs.shape[0], eqs.shape[1], options,
        )
        value_array = values
        if not options.all_values:
            factors = [factors[i] for i in options.value_rows]
        # An integer row divided by its gcd g has values 1/g of the row's:
        # they stay ints.
        if any(factor != 1 for factor in factors):
            for k in range(value_array.shape[0]):
                for q, factor in enumerate(factors):
                    value = value_array[k, q] / factor
                    value_array[k, q] = int(value) if value.denominator == 1 else value
        return Cone(
            rays,
            lineality,
            value_array,
            edges,
            made_rays,
            made_edges,
        )

    def positive(self, values: np.ndarray) -> np.ndarray:
        return np.array([value > 0 for value in values], dtype=bool)

    def divide_rows(self, rows: np.ndarray, divisors: np.ndarray) -> np.ndarray:
        # Lists, not rows of the object array: a tenth of the time on mit.
        return object_array(
            [Fraction(entry, divisor)
             for row, divisor in zip(rows.tolist(), divisors.tolist()) for entry in row],
            rows.shape,
        )

    def with_unit_lead(self, rows: np.ndarray) -> np.ndarray:
        """rows themselves: exact rays are primitive integer rows already."""
        return rows


Arithmetic = Union[DoubleArithmetic, ExactArithmetic]


def arithmetic_named(arithmetic: str, eps: Any) -> Arithmetic:
    if arithmetic == "double":
        return DoubleArithmetic(checked_eps(eps))
    if arithmetic == "exact":
        checked_eps(eps)
        return ExactArithmetic()
    raise ValueError(f"arithmetic must be 'double' or 'exact', got {arithmetic!r}")
