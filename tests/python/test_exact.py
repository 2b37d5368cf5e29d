"""Exact arithmetic: entries at their exact value in, integers and fractions
out, also where doubles cannot hold the answer."""

import os
import subprocess
import sys
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest

import vorlith
from conftest import SQUARE_CONE

def test_worked_example_in_integers():
    # The module's engine: its order of rays and its counters.
    cone = vorlith.solve_cone(SQUARE_CONE, edges=True, arithmetic="exact", engine="edges")
    assert cone.rays.dtype == object and all(type(x) is int for x in cone.rays.flat)
    assert cone.rays.tolist() == [[-1, -1, 1], [1, -1, 1], [-1, 1, 1], [1, 1, 1]]
    assert cone.values.tolist() == [[2, 0, 2, 0], [0, 2, 2, 0], [2, 0, 0, 2], [0, 2, 0, 2]]
    assert cone.edges.tolist() == [[0, 1], [0, 2], [1, 3], [2, 3]]
    assert (cone.rays_constructed, cone.edges_constructed) == (5, 7)


@pytest.mark.parametrize("order", ["minindex", "lexicographic"])
@pytest.mark.parametrize("rows", ["fractions", "integers with a common factor"])
def test_rays_are_primitive_and_values_exact(order, rows):
    # Under the lexicographic order the rows are solved made primitive
    # (divided by their gcd); the values are still those of the rows given.
    if rows == "fractions":
        A = np.array([[Fraction(-1, 3), 0, Fraction(1, 3)], [1, 0, 1], [0, -1, 1],
                      [0, Fraction(2, 7), 1]], dtype=object)
    else:
        A = np.array([[-6, 0, 6], [4, 0, 4], [0, -3, 3], [0, 10, 35]], dtype=object)
    cone = vorlith.solve_cone(A, arithmetic="exact", order=order)
    assert cone.rays.shape == (4, 3)
    for ray, values in zip(cone.rays, cone.values):
        assert np.gcd.reduce([abs(int(x)) for x in ray]) == 1
        assert [sum(a * x for a, x in zip(row, ray)) for row in A] == list(values)
    if rows == "fractions":
        assert any(type(v) is Fraction and v.denominator != 1 for v in cone.values.flat)
    else:
        assert all(type(v) is int for v in cone.values.flat)


@pytest.mark.parametrize(
    "entry",
    [Fraction(1, 10), Decimal("0.1"), 0.1, np.float64(0.1)],
    ids=["Fraction", "Decimal", "float", "numpy-float"],
)
def test_entries_are_taken_at_their_exact_value(entry):
    # The segment 0 <= x <= entry: its far vertex is the entry itself, and
    # the float 0.1 is not 1/10.
    segment = vorlith.vertices([[1], [-1]], np.array([entry, 0], dtype=object))
    expected = Fraction(entry) if not isinstance(entry, Decimal) else Fraction(1, 10)
    assert sorted(segment.vertices[:, 0].tolist()) == [0, expected]


@pytest.mark.parametrize(
    "zero",
    [0, Fraction(0), Decimal("0.0"), 0.0],
    ids=["int", "Fraction", "Decimal", "float"],
)
def test_a_zero_row_changes_nothing(zero):
    # 0 x <= 0 beside the square's rows; as Fractions it divided by its gcd, 0.
    A = np.array([[1, 0], [-1, 0], [zero, zero], [0, 1], [0, -1]], dtype=object)
    square = vorlith.vertices(A, np.array([1, 1, zero, 1, Fraction(1, 2)], dtype=object))
    assert sorted(map(tuple, square.vertices.tolist())) == [
        (-1, Fraction(-1, 2)), (-1, 1), (1, Fraction(-1, 2)), (1, 1)]


def test_magnitudes_beyond_doubles_and_machine_words():
    # The segment [-(10**25), 10**30 + 1]: no double holds 10**30 + 1, no int64 either.
    low, high = -(10**25), 10**30 + 1
    segment = vorlith.vertices([[1], [-1]], [high, -low])
    assert sorted(segment.vertices[:, 0].tolist()) == [low, high]
    assert all(type(v) is Fraction for v in segment.vertices.flat)


def test_a_vertex_far_out_that_doubles_lose():
    # 0 <= x <= 1e8: in doubles the homogenising coordinate 1e-8 falls under
    # the tolerance and the segment turns into a half-line.
    exact = vorlith.vertices([[1], [-1]], [10**8, 0])
    assert sorted(exact.vertices[:, 0].tolist()) == [0, 10**8] and exact.rays.shape == (0, 1)


def test_facets_in_integers():
    hull = vorlith.facets([[0, 0], [Fraction(1, 2), 0], [0, Fraction(1, 3)]])
    facets = sorted(zip(map(tuple, hull.A.tolist()), hull.b.tolist()))
    assert facets == [((-1, 0), 0), ((0, -1), 0), ((2, 3), 1)]
    assert all(type(x) is int for x in hull.A.flat)


@pytest.mark.parametrize(
    "A, error, message",
    [
        (np.array([[1, float("inf")]], dtype=object), ValueError, "NaN or infinite"),
        (np.array([[1, Decimal("NaN")]], dtype=object), ValueError, "NaN or infinite"),
        ([[1, 2j]], TypeError, "complex"),
        (np.array([[1, "1/2"]], dtype=object), TypeError, "str"),
    ],
)
def test_bad_exact_entries(A, error, message):
    with pytest.raises(error, match=message):
        vorlith.solve_cone(A, arithmetic="exact")


# 30 points of 2000-bit coordinates in dimension 6: the rays' integers grow
# to some 12000 bits, so that GMP, which holds their digits, runs out of
# memory before the solver's tables do. GMP then used to end the interpreter.
HUGE_INTEGERS_CHILD = """
import random, resource, sys, threading
import vorlith
call, threads = sys.argv[1], int(sys.argv[2])
rng = random.Random(1)
rows = [[rng.getrandbits(2000) - 2**1999 for _ in range(6)] for _ in range(30)]
solve = {
    "solve_cone": lambda: vorlith.solve_cone([[1] + r for r in rows], arithmetic="exact"),
    "vertices": lambda: vorlith.vertices(rows, [1] * len(rows)),
    "facets": lambda: vorlith.facets(rows),
}[call]
outcomes = []
def attempt():
    try:
        solve()
        outcomes.append("solved")
    except MemoryError:
        outcomes.append("MemoryError")
# The threads start before the limit, which their stacks would not fit in.
start = threading.Barrier(threads) if threads > 1 else None
workers = [threading.Thread(target=lambda: (start.wait(), attempt())) for _ in range(threads - 1)]
for worker in workers:
    worker.start()
# The solve needs some 150 MB: 40 MB more than the interpreter has now, of
# which the exact arithmetic's emergency reserve takes 32.
size = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (size + 40 * 2**20, resource.RLIM_INFINITY))
if start:
    start.wait()
attempt()
for worker in workers:
    worker.join()
print(sorted(set(outcomes)))
print(vorlith.solve_cone([[1, 0], [0, 1]], arithmetic="exact").rays.tolist())
"""


@pytest.mark.skipif("asan" in os.environ.get("LD_PRELOAD", ""),
                    reason="the sanitizer reserves more address space than the limit")
@pytest.mark.parametrize("call, threads", [("solve_cone", 1), ("vertices", 1), ("facets", 1),
                                           ("solve_cone", 3)])
def test_integers_that_exhaust_memory_raise_memory_error_and_the_interpreter_goes_on(call, threads):
    child = subprocess.run([sys.executable, "-c", HUGE_INTEGERS_CHILD, call, str(threads)],
                           capture_output=True, text=True, timeout=120)
    assert child.returncode == 0, child.stderr
    assert child.stdout.splitlines() == ["['MemoryError']", "[[1, 0], [0, 1]]"], child.stderr


# Worker threads that run out: the C library makes a thread's block of the
# C++ runtime's, FLINT's and MPFR's thread-local variables at its first use,
# and ends the process where it cannot ("cannot allocate memory for
# thread-local data"); a worker's first exception (the std::bad_alloc of the
# solve) used to be that first use, with the memory gone. Which limit met it
# varied from run to run: several are tried.
WORKERS_RUN_OUT_CHILD = """
import resource, sys
import numpy as np
import vorlith
points = np.random.default_rng(1).integers(0, 2, size=(64, 12))
size = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (size + int(sys.argv[1]) * 2**20, resource.RLIM_INFINITY))
outcomes = []
for _ in range(2):
    try:
        vorlith.facets(points, threads=4)
        outcomes.append("solved")
    except MemoryError:
        outcomes.append("MemoryError")
print(sorted(set(outcomes)))
print(vorlith.solve_cone([[1, 0], [0, 1]]).rays.tolist())
"""


@pytest.mark.skipif("asan" in os.environ.get("LD_PRELOAD", ""),
                    reason="the sanitizer reserves more address space than the limit")
def test_worker_threads_that_exhaust_memory_leave_the_interpreter_alive():
    for megabytes in (100, 150, 200, 250):
        child = subprocess.run([sys.executable, "-c", WORKERS_RUN_OUT_CHILD, str(megabytes)],
                               capture_output=True, text=True, timeout=120)
        assert child.returncode == 0, (megabytes, child.stderr)
        assert child.stdout.splitlines() == ["['MemoryError']", "[[1.0, 0.0], [0.0, 1.0]]"], \
            (megabytes, child.stderr)
