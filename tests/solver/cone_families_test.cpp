// Cones whose rays, lineality and edges are known in closed form, each
// solved under every order rule and every combination of the edge options:
// the answer must not depend on them.
#include "solver/order_rules.hpp"
#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vorlith_test;

struct family_case {
    std::string name;
    row_vectors ineqs;
    row_vectors eqs;
    std::size_t ncols;
    cone_answer answer;
};

void PrintTo(const family_case& c, std::ostream* os) { *os << c.name; }

std::vector<double> unit(std::size_t n, std::size_t i, double v = 1.0)
{
    std::vector<double> e(n, 0.0);
    e[i] = v;
    return e;
}

std::size_t differing(const std::vector<double>& a, const std::vector<double>& b)
{
    std::size_t k = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        k += a[i] != b[i];
    return k;
}

// [-1, 1]^d homogenised: x0 + xi >= 0, x0 - xi >= 0; 2^d vertices, d 2^(d-1) edges.
family_case cube(std::size_t d)
{
    family_case c{"Cube" + std::to_string(d), {}, {}, d + 1, {}};
    for (std::size_t i = 1; i <= d; ++i) {
        std::vector<double> row = unit(d + 1, 0);
        row[i] = 1;
        c.ineqs.push_back(row);
        row[i] = -1;
        c.ineqs.push_back(row);
    }
    for (std::size_t mask = 0; mask < (std::size_t{1} << d); ++mask) {
        std::vector<double> v = unit(d + 1, 0);
        for (std::size_t i = 0; i < d; ++i)
            v[i + 1] = (mask >> i) & 1 ? 1.0 : -1.0;
        c.answer.rays.push_back(v);
    }
    const auto& rays = c.answer.rays;
    c.answer.edges = pairs_where(rays.size(), [&](std::size_t a, std::size_t b) {
        return differing(rays[a], rays[b]) == 1;
    });
    return c;
}

// The cross-polytope: x0 + s . x >= 0 for every sign vector s; 2d vertices
// +-e_i, every pair adjacent but the opposite ones: 2d(d-1) edges.
family_case cross(std::size_t d)
{
    family_case c{"Cross" + std::to_string(d), {}, {}, d + 1, {}};
    for (std::size_t mask = 0; mask < (std::size_t{1} << d); ++mask) {
        std::vector<double> row = unit(d + 1, 0);
        for (std::size_t i = 0; i < d; ++i)
            row[i + 1] = (mask >> i) & 1 ? 1.0 : -1.0;
        c.ineqs.push_back(row);
    }
    for (std::size_t i = 1; i <= d; ++i)
        for (double s : {1.0, -1.0}) {
            std::vector<double> v = unit(d + 1, 0);
            v[i] = s;
            c.answer.rays.push_back(v);
        }
    c.answer.edges =
        pairs_where(2 * d, [](std::size_t a, std::size_t b) { return a / 2 != b / 2; });
    return c;
}

// The standard simplex: xi >= 0, x0 - sum xi >= 0; d + 1 vertices, all adjacent.
family_case simplex(std::size_t d)
{
    family_case c{"Simplex" + std::to_string(d), {}, {}, d + 1, {}};
    std::vector<double> top = unit(d + 1, 0);
    for (std::size_t i = 1; i <= d; ++i) {
        c.ineqs.push_back(unit(d + 1, i));
        top[i] = -1;
    }
    c.ineqs.push_back(top);
    c.answer.rays.push_back(unit(d + 1, 0));
    for (std::size_t i = 1; i <= d; ++i) {
        std::vector<double> v = unit(d + 1, 0);
        v[i] = 1;
        c.answer.rays.push_back(v);
    }
    c.answer.edges = pairs_where(d + 1, [](std::size_t, std::size_t) { return true; });
    return c;
}

family_case with_name(family_case c, const std::string& name)
{
    c.name = name;
    return c;
}

std::vector<family_case> families()
{
    std::vector<family_case> all;
    for (std::size_t d = 2; d <= 5; ++d)
        all.push_back(cube(d));
    for (std::size_t d = 2; d <= 4; ++d)
        all.push_back(cross(d));
    for (std::size_t d = 1; d <= 5; ++d)
        all.push_back(simplex(d));

    // Degenerate but redundant extras: x0 >= 0 and a plane through one vertex only.
    family_case c = with_name(cube(3), "CubeWithDegenerateRedundant");
    c.ineqs.push_back({1, 0, 0, 0});
    c.ineqs.push_back({3, 1, 1, 1});
    c.ineqs.push_back({2, 1, 1, 0});
    all.push_back(c);

    // A pyramid over a square: four facets meet at the apex.
    c = {"SquarePyramid",
         {{1, -1, 0, -1}, {1, 1, 0, -1}, {1, 0, -1, -1}, {1, 0, 1, -1}, {0, 0, 0, 1}, {1, 0, 0, 0}},
         {},
         4,
         {}};
    c.answer.rays = {{1, 1, 1, 0}, {1, 1, -1, 0}, {1, -1, 1, 0}, {1, -1, -1, 0}, {1, 0, 0, 1}};
    c.answer.edges = pairs_where(5, [&](std::size_t a, std::size_t b) {
        return b == 4 || differing(c.answer.rays[a], c.answer.rays[b]) == 1;
    });
    all.push_back(c);

    // Lineality: the square times the line through (0, 1, 0, -1), which is mixed
    // into the inequalities so that no coordinate is free.
    c = {"SquareTimesLine", {{1, 1, 0, 1}, {1, -1, 0, -1}, {1, 0, 1, 0}, {1, 0, -1, 0}}, {}, 4, {}};
    c.answer.rays = {{1, 1, 1, 0}, {1, 1, -1, 0}, {1, -1, 1, 0}, {1, -1, -1, 0}};
    c.answer.lineality = {{0, 1, 0, -1}};
    c.answer.edges = pairs_where(4, [&](std::size_t a, std::size_t b) {
        return differing(c.answer.rays[a], c.answer.rays[b]) == 1;
    });
    all.push_back(c);

    // Two rays modulo a plane of lineality, with a dependent third inequality.
    c = {"WedgeWithPlaneOfLineality", {{1, 1, 0, 0}, {0, 1, 1, 0}, {1, 2, 1, 0}}, {}, 4, {}};
    c.answer.rays = {{1, 0, 0, 0}, {0, 0, 1, 0}};
    c.answer.lineality = {{1, -1, 1, 0}, {0, 0, 0, 1}};
    c.answer.edges = {{0, 1}};
    all.push_back(c);

    c = {"HalfSpace", {{0, 2, 0}}, {}, 3, {}};
    c.answer.rays = {{0, 1, 0}};
    c.answer.lineality = {{1, 0, 0}, {0, 0, 1}};
    all.push_back(c);

    // Equations: the 3-cube on the plane x4 = x1 - x2 + x3 of R^5 with x5 = x0.
    c = with_name(cube(3), "CubeOnPlane");
    for (auto& row : c.ineqs)
        row.insert(row.end(), {0, 0});
    for (auto& ray : c.answer.rays)
        ray.insert(ray.end(), {ray[1] - ray[2] + ray[3], ray[0]});
    c.eqs = {{0, 1, -1, 1, -1, 0}, {1, 0, 0, 0, 0, -1}};
    c.ncols = 6;
    all.push_back(c);

    // More equations than inequalities, one of them dependent.
    c = with_name(simplex(2), "SimplexUnderManyEquations");
    for (auto& row : c.ineqs)
        row.insert(row.end(), {0, 0, 0, 0});
    for (auto& ray : c.answer.rays)
        ray.insert(ray.end(), {ray[1], ray[2], ray[0] + ray[1], ray[1] + ray[2]});
    c.eqs = {{0, 1, 0, -1, 0, 0, 0},
             {0, 0, 1, 0, -1, 0, 0},
             {1, 1, 0, 0, 0, -1, 0},
             {0, 0, 0, 1, 1, 0, -1},
             {0, 2, 0, -2, 0, 0, 0}};
    c.ncols = 7;
    all.push_back(c);

    // Equations that are all zero change nothing.
    c = with_name(cross(3), "CrossWithZeroEquations");
    c.eqs = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    all.push_back(c);

    // Equations of full rank: only the origin.
    c = {"EquationsOfFullRank", {{1, 0, 0}, {0, 1, 1}}, {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}}, 3, {}};
    all.push_back(c);

    // x >= 0 and -x >= 0 in every coordinate: rank n, only the origin.
    c = {"OnlyTheOrigin", {}, {}, 3, {}};
    for (std::size_t i = 0; i < 3; ++i) {
        c.ineqs.push_back(unit(3, i));
        c.ineqs.push_back(unit(3, i, -1.0));
    }
    all.push_back(c);

    c = {"AllZero", {{0, 0, 0}, {0, 0, 0}}, {}, 3, {}};
    c.answer.lineality = {unit(3, 0), unit(3, 1), unit(3, 2)};
    all.push_back(c);

    c = {"NoInequalities", {}, {}, 3, {}};
    c.answer.lineality = {unit(3, 0), unit(3, 1), unit(3, 2)};
    all.push_back(c);
    return all;
}

class KnownCone : public ::testing::TestWithParam<family_case> {};

TEST_P(KnownCone, SameAnswerUnderEveryOption)
{
    const family_case& c = GetParam();
    const dmatrix a = to_matrix(c.ineqs, c.ncols);
    const dmatrix e = to_matrix(c.eqs, c.ncols);
    std::vector<options> grid = option_grid();
    // Codes outside 0..8 act as 0; threads must not change the answer.
    // so does the lexicographic order, with values in the caller's rows.
    for (int order : {-1, 9, static_cast<int>(vorlith::lexicographic_rows)}) {
        options opt;
        opt.order = order;
        grid.push_back(opt);
    }
    options threaded;
    threaded.threads = 3;
    grid.push_back(threaded);
    threaded.edge_test_per_ray = 0;
    grid.push_back(threaded);
    const std::vector<options> pairing = pairing_grid();
    grid.insert(grid.end(), pairing.begin(), pairing.end());

    for (const options& opt : grid) {
        SCOPED_TRACE(describe(opt));
        const result got = solve(a, e, opt);
        EXPECT_TRUE(same_cone(got, c.answer));
        EXPECT_EQ(got.rays.ncols(), c.ncols);
        EXPECT_EQ(got.lineality.ncols(), c.ncols);
        EXPECT_EQ(got.ray_values.ncols(), c.ineqs.size());
        EXPECT_EQ(got.ray_values.nrows(), got.rays.nrows());
        // Each value belongs to the caller's row, whatever order took the rows.
        for (std::size_t k = 0; k < got.ray_values.nrows(); ++k)
            for (std::size_t i = 0; i < c.ineqs.size(); ++i) {
                double product = 0.0;
                for (std::size_t j = 0; j < c.ncols; ++j)
                    product += c.ineqs[i][j] * got.rays(k, j);
                EXPECT_NEAR(got.ray_values(k, i), product, 1e-9) << "ray " << k << ", row " << i;
            }
        EXPECT_GE(got.rays_constructed, static_cast<std::int64_t>(got.rays.nrows()));
        EXPECT_GE(got.edges_constructed, static_cast<std::int64_t>(got.edges.nrows()));
    }
}

// The closed forms that the fixtures above must reproduce.
TEST(KnownConeFixtures, CountsOfVerticesAndEdges)
{
    for (std::size_t d = 2; d <= 5; ++d) {
        EXPECT_EQ(cube(d).answer.rays.size(), std::size_t{1} << d);
        EXPECT_EQ(cube(d).answer.edges.size(), d << (d - 1));
        EXPECT_EQ(cross(d).answer.rays.size(), 2 * d);
        EXPECT_EQ(cross(d).answer.edges.size(), 2 * d * (d - 1));
        EXPECT_EQ(simplex(d).answer.edges.size(), d * (d + 1) / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, KnownCone, ::testing::ValuesIn(families()), case_name());

}  // namespace
