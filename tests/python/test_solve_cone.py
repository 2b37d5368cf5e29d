"""solve_cone in double arithmetic: the module's results, shapes, conversion
of the user's arrays, and every kind of bad argument."""

import json
import os
import subprocess
import sys
from fractions import Fraction

import numpy as np
import pytest

import vorlith
from vorlith import _core
from conftest import SQUARE_CONE, sphere_cone


def canonical(rays):
    """The rows as a sorted list, for comparing results whose order may differ."""
    return sorted(map(tuple, np.round(rays, 9).tolist()))


def test_worked_example():
    # The module's engine gives the module's order of rays and its counters.
    cone = vorlith.solve_cone(SQUARE_CONE, edges=True, engine="edges")
    np.testing.assert_array_equal(cone.rays, [[-1, -1, 1], [1, -1, 1], [-1, 1, 1], [1, 1, 1]])
    assert cone.lineality.shape == (0, 3)
    np.testing.assert_array_equal(cone.values, [[2, 0, 2, 0], [0, 2, 2, 0], [2, 0, 0, 2], [0, 2, 0, 2]])
    np.testing.assert_array_equal(cone.edges, [[0, 1], [0, 2], [1, 3], [2, 3]])
    assert (cone.rays_constructed, cone.edges_constructed) == (5, 7)
    assert cone.rays.dtype == np.float64 and cone.edges.dtype == np.int64
    rays, lineality, values, edges, made_rays, made_edges = cone  # unpacks like the module's outputs
    assert made_rays == 5


@pytest.mark.parametrize("arithmetic", ["double", "exact"])
def test_both_engines_give_the_same_cone_on_any_thread_count(arithmetic):
    A = sphere_cone(16, 4, seed=3)
    reference = vorlith.solve_cone(A, edges=True, engine="edges", arithmetic=arithmetic)
    one = vorlith.solve_cone(A, edges=True, arithmetic=arithmetic)
    four = vorlith.solve_cone(A, edges=True, threads=4, arithmetic=arithmetic)
    rays = np.asarray(one.rays, dtype=float)
    assert canonical(rays) == canonical(np.asarray(reference.rays, dtype=float))
    def edge_set(cone):
        rows = [tuple(row) for row in np.round(np.asarray(cone.rays, dtype=float), 9).tolist()]
        return sorted(tuple(sorted((rows[a], rows[b]))) for a, b in cone.edges)

    assert edge_set(one) == edge_set(reference)
    assert one.rays.tolist() == four.rays.tolist() and one.edges.tolist() == four.edges.tolist()
    with pytest.raises(ValueError, match="engine"):
        vorlith.solve_cone(A, engine="fast")


def test_no_edges_asked_gives_an_empty_edge_array():
    assert vorlith.solve_cone(SQUARE_CONE).edges.shape == (0, 2)


@pytest.mark.parametrize("order", vorlith.ORDERS)
def test_every_order_gives_the_same_cone_and_consistent_values(order):
    A = sphere_cone(14, 3, seed=4)
    reference = vorlith.solve_cone(A)
    cone = vorlith.solve_cone(A, order=order, edges=True)
    assert canonical(cone.rays) == canonical(reference.rays)
    np.testing.assert_allclose(cone.values, cone.rays @ A.T, atol=1e-12)
    assert cone.edges.shape[0] > 0 and cone.edges.max() < cone.rays.shape[0]


@pytest.mark.parametrize("order", ["maxindex", "lexmax", "maxcutoff", "random", "minpairs", "maxpairs"])
def test_order_names_reach_the_same_rule_as_the_tool(tool, tmp_path, order):
    # The counters tell the rules apart; the tool maps its --ORDER flags to the
    # same codes, and its random sequence starts afresh in each process.
    A = sphere_cone(12, 4, seed=2)
    vorlith.reset_random_order()
    path = tmp_path / "cone.txt"
    np.savetxt(path, A, fmt="%.17g")
    output = tool("--plain", "--double", f"--{order}", "--stats", "--edges", "--format", "json",
                  "--no-check", "--scale", "none", path)
    stats = json.loads(output)["stats"]
    cone = vorlith.solve_cone(A, order=order, edges=True, check=False)
    assert (cone.rays_constructed, cone.edges_constructed) == (
        stats["rays_constructed"], stats["edges_constructed"])
    vorlith.reset_random_order()
    assert cone.rays_constructed == vorlith.solve_cone(
        A, order=vorlith.ORDERS.index(order), check=False).rays_constructed


def test_equations_restrict_the_cone():
    E = [[1, -1, 0]]  # x = y
    cone = vorlith.solve_cone(SQUARE_CONE, E)
    np.testing.assert_allclose(cone.rays @ np.array(E, dtype=float).T, 0, atol=1e-12)
    assert canonical(cone.rays) == [(-1.0, -1.0, 1.0), (1.0, 1.0, 1.0)]


@pytest.mark.parametrize(
    "A, E, rays, lineality, value_columns",
    [
        # No inequalities: the whole space is lineality.
        (np.zeros((0, 3)), None, (0, 3), (3, 3), 0),
        # No inequalities and one equation: the A given as [[]] takes E's width.
        ([[]], [[1, 0, 0]], (0, 3), (2, 3), 0),
        (np.zeros((0, 0)), np.array([[0, 1]]), (0, 2), (1, 2), 0),
        # An empty E of any shape means no equations.
        (SQUARE_CONE, [], (4, 3), (0, 3), 4),
        (SQUARE_CONE, np.zeros((0, 5)), (4, 3), (0, 3), 4),
        # A half-space: one ray and a plane of lineality.
        ([[0, 0, 1]], None, (1, 3), (2, 3), 1),
    ],
)
def test_result_shapes(A, E, rays, lineality, value_columns):
    cone = vorlith.solve_cone(A, E)
    assert cone.rays.shape == rays and cone.lineality.shape == lineality
    assert cone.values.shape == (rays[0], value_columns)


@pytest.mark.parametrize(
    "convert",
    [
        lambda a: a.tolist(),
        lambda a: a.astype(np.int32),
        lambda a: a.astype(np.float32),
        lambda a: np.asfortranarray(a),
        lambda a: np.repeat(a, 2, axis=1)[:, ::2],       # strided view
        lambda a: np.array([[Fraction(int(x)) for x in row] for row in a], dtype=object),
        lambda a: np.array(a.tolist(), dtype=object),
    ],
    ids=["list", "int32", "float32", "fortran", "strided", "fractions", "object-ints"],
)
def test_inputs_of_other_dtypes_and_layouts_give_the_same_result(convert):
    A = np.array([[-1, 0, 1], [1, 0, 1], [0, -1, 1], [0, 1, 1], [1, 1, 2]], dtype=np.float64)
    expected = vorlith.solve_cone(A, edges=True)
    cone = vorlith.solve_cone(convert(A), edges=True)
    np.testing.assert_array_equal(cone.rays, expected.rays)
    np.testing.assert_array_equal(cone.values, expected.values)
    np.testing.assert_array_equal(cone.edges, expected.edges)


def test_bool_entries_are_numbers():
    cone = vorlith.solve_cone(np.eye(2, dtype=bool))
    np.testing.assert_array_equal(cone.rays, [[1, 0], [0, 1]])


def test_more_threads_give_the_same_result():
    A = sphere_cone(40, 5, seed=3)  # enough rays for the parallel edge construction
    one = vorlith.solve_cone(A, edges=True)
    four = vorlith.solve_cone(A, edges=True, threads=4)
    np.testing.assert_array_equal(one.rays, four.rays)
    np.testing.assert_array_equal(one.edges, four.edges)


def test_random_order_sequence_carries_over_and_restarts():
    A = sphere_cone(16, 4, seed=5)
    vorlith.reset_random_order()
    first = vorlith.solve_cone(A, order="random")
    second = vorlith.solve_cone(A, order="random")
    vorlith.reset_random_order()
    again = vorlith.solve_cone(A, order="random")
    np.testing.assert_array_equal(first.rays, again.rays)
    assert canonical(first.rays) == canonical(second.rays)
    assert not np.array_equal(first.rays, second.rays)  # the generator moved on


BAD_ARGUMENTS = [
    # (arguments, keyword arguments, exception, part of the message)
    (([[1, float("nan")]],), {}, ValueError, "NaN or infinite entry at (0, 1)"),
    (([[1, 0]], [[np.inf, 0]]), {}, ValueError, "E has a NaN or infinite entry"),
    (([[1, 2, 3]], [[1, 2]]), {}, ValueError, "The numbers of columns in matrices are different"),
    (([1, 2, 3],), {}, ValueError, "A must be a 2-D array"),
    ((np.ones((2, 2, 2)),), {}, ValueError, "A must be a 2-D array"),
    (([[1, 2], [3]],), {}, ValueError, "rectangular"),
    (([[1, 1j]],), {}, TypeError, "complex"),
    (([["1", "2"]],), {}, TypeError, "numeric array"),
    ((np.array([[1, None]], dtype=object),), {}, TypeError, "NoneType"),
    (([[10**400, 1]],), {}, ValueError, "too large"),
    ((SQUARE_CONE,), {"order": "fastest"}, ValueError, "order must be one of minindex"),
    ((SQUARE_CONE,), {"order": 9}, ValueError, "order code must be 0 to 8"),
    ((SQUARE_CONE,), {"order": 1.0}, TypeError, "order must be a name"),
    ((SQUARE_CONE,), {"eps": -1e-3}, ValueError, "eps must be a non-negative number"),
    ((SQUARE_CONE,), {"eps": float("nan")}, ValueError, "eps must be a non-negative number"),
    ((SQUARE_CONE,), {"eps": 1.0}, ValueError, "eps must be a non-negative number below 1"),
    ((SQUARE_CONE,), {"eps": "small"}, TypeError, "eps must be a real number"),
    ((SQUARE_CONE,), {"threads": 0}, ValueError, "threads must be at least 1"),
    ((SQUARE_CONE,), {"threads": 2.5}, TypeError, "threads must be an int"),
    ((SQUARE_CONE,), {"arithmetic": "float"}, ValueError, "arithmetic must be 'double' or 'exact'"),
]


@pytest.mark.parametrize("args, kwargs, error, message", BAD_ARGUMENTS)
def test_bad_arguments_raise_with_a_clear_message(args, kwargs, error, message):
    with pytest.raises(error, match=message.replace("(", r"\(").replace(")", r"\)")):
        vorlith.solve_cone(*args, **kwargs)


def _options(**fields):
    options = _core.ConeOptions()
    for name, value in fields.items():
        setattr(options, name, value)
    return options


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: _core.solve_double(np.ones(3), np.zeros((0, 3)), _options(), 1e-8), "2-D array"),
        (lambda: _core.solve_double(np.ones((2, 3)), np.ones((1, 2)), _options(), 1e-8),
         "numbers of columns"),
        (lambda: _core.solve_double(np.array([[np.nan]]), np.zeros((0, 1)), _options(), 1e-8),
         "NaN"),
        (lambda: _core.solve_double(np.ones((1, 1)), np.zeros((0, 1)), _options(order=42), 1e-8),
         "order code"),
        (lambda: _core.solve_double(np.ones((1, 1)), np.zeros((0, 1)), _options(threads=-3), 1e-8),
         "threads"),
        (lambda: _core.solve_double(np.ones((1, 1)), np.zeros((0, 1)), _options(), -1.0), "eps"),
        (lambda: _core.solve_exact([1, 2], 1, 3, [], 0, 3, _options()), "number of entries"),
        (lambda: _core.solve_exact([1, 2, 3], 1, 3, [1, 2], 1, 2, _options()), "numbers of columns"),
    ],
)
def test_the_binding_checks_its_arguments_itself(call, message):
    # The library asserts on such input and would end the interpreter.
    with pytest.raises(ValueError, match=message):
        call()


def test_binding_rejects_non_integer_exact_entries():
    with pytest.raises(TypeError, match="Python ints"):
        _core.solve_exact([1, 2.5], 1, 2, [], 0, 2, _options())


MEMORY_CHILD = """
import resource, numpy as np, vorlith
from conftest import sphere_cone
size = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
# Some 300 MB more than the interpreter has: the solve below needs about 1 GB.
resource.setrlimit(resource.RLIMIT_AS, (size + 300 * 2**20, resource.RLIM_INFINITY))
try:
    vorlith.solve_cone(sphere_cone(70, 10))
except MemoryError as error:
    print("MemoryError:", error)
print(vorlith.solve_cone([[1, 0], [0, 1]]).rays.tolist())
"""


@pytest.mark.skipif("asan" in os.environ.get("LD_PRELOAD", ""),
                    reason="the sanitizer reserves more address space than the limit")
def test_exhausted_memory_raises_memory_error_and_the_interpreter_goes_on():
    child = subprocess.run([sys.executable, "-c", MEMORY_CHILD], capture_output=True, text=True,
                           cwd=os.path.dirname(__file__), timeout=300)
    assert child.returncode == 0, child.stderr
    lines = child.stdout.splitlines()
    assert lines[0].startswith("MemoryError") and lines[1] == "[[1.0, 0.0], [0.0, 1.0]]"
