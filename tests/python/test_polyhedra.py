"""vertices and facets: the homogenisation both ways, in both arithmetics,
against the answers of an exact peer and of the tool on the field's files."""

import itertools
from pathlib import Path

import numpy as np
import pytest

import vorlith
from conftest import TESTS
import polyfiles

DATA = TESTS / "cli" / "data"
EXPECTED = TESTS / "cli" / "expected"

ARITHMETICS = ["double", "exact"]


def as_floats(array):
    return np.array(array, dtype=float).reshape(array.shape)


def generators_rep(result):
    """Generators as the rows (1, v), (0, r) and lines (0, l) of a V-representation."""
    rows = [[1.0] + list(v) for v in as_floats(result.vertices).tolist()]
    rows += [[0.0] + list(r) for r in as_floats(result.rays).tolist()]
    lines = [[0.0] + list(l) for l in as_floats(result.lines).tolist()]
    return polyfiles.Representation("V", 1 + result.vertices.shape[1], rows, lines)


def inequalities_rep(result):
    """Inequalities as the rows (b, -A) and equations (d, -C) of an H-representation."""
    rows = [[b] + [-a for a in row] for b, row in zip(as_floats(result.b).tolist(), as_floats(result.A).tolist())]
    eqs = [[d] + [-c for c in row] for d, row in zip(as_floats(result.d).tolist(), as_floats(result.C).tolist())]
    return polyfiles.Representation("H", 1 + result.A.shape[1], rows, eqs)


def solve_file(path, arithmetic):
    """Our answer for a field file, through vertices or facets."""
    rep = polyfiles.parse_cdd(Path(path).read_text())
    rows = np.array(rep.rows, dtype=float).reshape(-1, rep.ncols)
    lineality = np.array(rep.lineality, dtype=float).reshape(-1, rep.ncols)
    if rep.kind == "H":
        C, d = (-lineality[:, 1:], lineality[:, 0]) if len(lineality) else (None, None)
        return generators_rep(vorlith.vertices(-rows[:, 1:], rows[:, 0], C, d, arithmetic=arithmetic))
    points = rows[rows[:, 0] != 0]
    points = points[:, 1:] / points[:, :1]
    rays = rows[rows[:, 0] == 0][:, 1:]
    return inequalities_rep(vorlith.facets(points, rays, lineality[:, 1:], arithmetic=arithmetic))


@pytest.mark.parametrize("arithmetic", ARITHMETICS)
def test_triangle_both_ways(arithmetic):
    triangle = vorlith.vertices([[-1, 0], [0, -1], [1, 1]], [0, 0, 1], arithmetic=arithmetic)
    assert sorted(map(tuple, triangle.vertices.tolist())) == [(0, 0), (0, 1), (1, 0)]
    assert triangle.rays.shape == (0, 2) and triangle.lines.shape == (0, 2)
    hull = vorlith.facets(triangle.vertices, arithmetic=arithmetic)
    facets = sorted(zip(map(tuple, hull.A.tolist()), hull.b.tolist()))
    assert facets == [((-1, 0), 0), ((0, -1), 0), ((1, 1), 1)]
    assert hull.C.shape == (0, 2) and hull.d.shape == (0,)


@pytest.mark.parametrize("arithmetic", ARITHMETICS)
def test_unbounded_polyhedron_has_rays_and_lines(arithmetic):
    # {x : x1 >= 1, x2 >= x1}, x3 free: one vertex, two rays, one line.
    result = vorlith.vertices([[-1, 0, 0], [1, -1, 0]], [-1, 0], arithmetic=arithmetic)
    assert result.vertices.tolist() == [[1, 1, 0]]
    assert sorted(map(tuple, result.rays.tolist())) == [(0, 1, 0), (1, 1, 0)]
    assert result.lines.shape == (1, 3)
    assert as_floats(result.lines)[0, 2] != 0 and not as_floats(result.lines)[0, :2].any()


@pytest.mark.parametrize("arithmetic", ARITHMETICS)
def test_equations_cut_a_face(arithmetic):
    # The unit square's edge x2 = 1 of [0, 1]^2.
    square = ([[1, 0], [-1, 0], [0, 1], [0, -1]], [1, 0, 1, 0])
    edge = vorlith.vertices(*square, [[0, 1]], [1], arithmetic=arithmetic)
    assert sorted(map(tuple, edge.vertices.tolist())) == [(0, 1), (1, 1)]


@pytest.mark.parametrize("arithmetic", ARITHMETICS)
def test_equations_alone(arithmetic):
    # The line x1 + x2 = 1 in the plane, A given as [].
    line = vorlith.vertices([], [], [[1, 1]], [1], arithmetic=arithmetic)
    assert line.vertices.shape == (1, 2) and sum(line.vertices[0]) == 1
    assert line.rays.shape == (0, 2) and line.lines.shape == (1, 2)
    assert line.lines[0, 0] == -line.lines[0, 1] != 0


@pytest.mark.parametrize("arithmetic", ARITHMETICS)
def test_empty_polyhedron_has_no_generators(arithmetic):
    result = vorlith.vertices([[1], [-1]], [0, -1], arithmetic=arithmetic)  # x <= 0 and x >= 1
    assert [part.shape for part in result] == [(0, 1)] * 3


@pytest.mark.parametrize("arithmetic", ARITHMETICS)
def test_facets_of_points_in_a_plane_give_its_equation(arithmetic):
    points = [[0, 0, 1], [1, 0, 1], [0, 1, 1], [1, 1, 1]]  # a square in the plane x3 = 1
    hull = vorlith.facets(points, arithmetic=arithmetic)
    assert hull.A.shape == (4, 3) and hull.C.shape == (1, 3)
    C, d = as_floats(hull.C), as_floats(hull.d)
    np.testing.assert_allclose(as_floats(np.array(points, dtype=object)) @ C.T, np.tile(d, (4, 1)), atol=1e-12)
    assert C[0, :2].tolist() == [0, 0] and C[0, 2] != 0


@pytest.mark.parametrize("arithmetic", ARITHMETICS)
def test_facets_of_many_points_are_those_of_the_input_order(arithmetic):
    # Many points go in the order for hulls; the facets must not depend on it.
    rng = np.random.default_rng(12)
    points = rng.integers(-40, 41, size=(300, 4)).tolist() + [[0, 0, 0, 45]] * 3
    hull = vorlith.facets(points, arithmetic=arithmetic)
    plain = vorlith.facets(points, arithmetic=arithmetic, order="minindex")
    key = lambda h: sorted(zip(as_floats(h.A).round(9).tolist(), as_floats(h.b).round(9).tolist()))
    assert hull.A.shape[0] > 20 and key(hull) == key(plain)


def lattice_ball(dim, radius_squared):
    """The integer points of a ball: many points on each facet of their hull."""
    r = int(radius_squared ** 0.5) + 1
    return [p for p in itertools.product(range(-r, r + 1), repeat=dim)
            if sum(x * x for x in p) <= radius_squared]


def points_on_each_facet(A, b, points):
    """For each facet a . x <= b in turn, the points on it."""
    A, b = as_floats(np.array(A, dtype=object)), as_floats(np.array(b, dtype=object))
    P = np.array(points, dtype=float)
    return [tuple(np.flatnonzero(np.abs(P @ a - c) <= 1e-9 * np.abs(a).max())) for a, c in zip(A, b)]


@pytest.mark.parametrize("arithmetic", ARITHMETICS)
@pytest.mark.parametrize(
    "dim, radius_squared",
    # 89 points in 4-D: the probe's facets hold many points and most others lie
    # outside it, so the sorted order is taken; 123 points in 3-D: the hull order.
    [(4, 4), (3, 9)],
    ids=["sorted order", "hull order"],
)
def test_facets_of_many_points_come_in_the_tools_order(tool, tmp_path, arithmetic, dim,
                                                       radius_squared):
    # Both decide between the sorted and the hull order by the same probe, and
    # the order of the facets shows which one was taken.
    points = lattice_ball(dim, radius_squared)
    path = tmp_path / "points.ext"
    path.write_text(f"V-representation\nbegin\n{len(points)} {dim + 1} integer\n"
                    + "".join(" ".join(map(str, (1, *p))) + "\n" for p in points) + "end\n")
    theirs = np.array(polyfiles.parse_cdd(tool(f"--{arithmetic}", path)).rows, dtype=float)
    hull = vorlith.facets(points, arithmetic=arithmetic)
    ours = points_on_each_facet(hull.A, hull.b, points)
    assert len(ours) > 20
    assert ours == points_on_each_facet(-theirs[:, 1:], theirs[:, 0], points)


@pytest.mark.parametrize("arithmetic", ARITHMETICS)
@pytest.mark.parametrize("no_points", [np.zeros((0, 2)), []], ids=["0x2", "[]"])
def test_facets_of_rays_alone_pass_through_the_origin(arithmetic, no_points):
    hull = vorlith.facets(no_points, rays=[[1, 0], [1, 1]], arithmetic=arithmetic)
    assert not as_floats(hull.b).any()
    facets = sorted(map(tuple, as_floats(hull.A).tolist()))
    assert facets == [(-1.0, 1.0), (0.0, -1.0)]


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: vorlith.vertices([[1, 0]], [1, 2]), ValueError, "b must have 1 entries"),
        (lambda: vorlith.vertices([[1, 0]], [1], [[1, 0]]), ValueError, "C and d go together"),
        (lambda: vorlith.vertices([[1, 0]], [1], [[1, 0, 0]], [1]), ValueError, "C must have 2 columns"),
        (lambda: vorlith.vertices([[1, 0]], [[1, 2], [3, 4]]), ValueError, "b must be a vector"),
        (lambda: vorlith.vertices([[1, 0]], [np.nan], arithmetic="double"), ValueError, "NaN"),
        (lambda: vorlith.vertices([[1, 0]], ["x"]), TypeError, "numeric"),
        (lambda: vorlith.facets([[0, 0]], rays=[[1, 0, 0]]), ValueError, "rays must have 2 columns"),
        (lambda: vorlith.facets([0, 1]), ValueError, "points must be a 2-D array"),
        (lambda: vorlith.facets([[0, 0]], arithmetic="rational"), ValueError, "arithmetic must be"),
    ],
)
def test_bad_arguments(call, error, message):
    with pytest.raises(error, match=message):
        call()


FIELD_FILES = ["cube.ine", "cross4.ine", "sampleh1.ine", "sampleh3.ine", "nonfull.ine",
               "lcube.ine", "perm4.ine", "cube.ext", "cyclic10-4.ext", "ccc4.ext"]


def expected_answer(name):
    return polyfiles.parse_cdd((EXPECTED / (name + ".expected")).read_text())


@pytest.mark.parametrize("arithmetic", ARITHMETICS)
@pytest.mark.parametrize("name", FIELD_FILES)
def test_field_files_match_the_exact_peer(name, arithmetic):
    assert polyfiles.differences(solve_file(DATA / name, arithmetic), expected_answer(name)) == []


@pytest.mark.parametrize("arithmetic", ARITHMETICS)
@pytest.mark.parametrize("name", ["cube.ine", "sampleh3.ine", "perm4.ine", "ccc4.ext", "cyclic10-4.ext"])
def test_field_files_match_the_tool(tool, name, arithmetic):
    ours = solve_file(DATA / name, arithmetic)
    theirs = polyfiles.parse_cdd(tool(f"--{arithmetic}", DATA / name))
    assert polyfiles.differences(ours, theirs) == []
