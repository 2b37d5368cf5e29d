// The certificate of simple rays on small cones whose answers the exact engine
// gives: it holds on complete answers of simple cones in both representations
// (with equations, and from noisy or reversed double rays), with degenerate
// rays among them, and it fails on answers with a ray lost (simple or
// degenerate), a ray twice or a ray that is not extreme, and on cones with a
// lineality space. Then the exact entry's
// first attempt through it: taken where the certificate holds, with the exact
// engine's rays and values, and left for the exact engine elsewhere.
#include "solver/certified_double_solve.hpp"
#include "solver/order_rules.hpp"
#include "solver/pairing_description.hpp"
#include "solver/simple_ray_certificate.hpp"
#include "solver/solve_cone_exact.hpp"
#include "solver/solve_cone_exact_integers.hpp"

#include "numeric/exact_integer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Moravex::exact_integer;
using exact_matrix = Moravex::matrix<exact_integer>;

exact_matrix rows_of(std::size_t cols, std::initializer_list<long> entries)
{
    exact_matrix m(entries.size() / cols, cols);
    exact_integer* target = m.mutable_data();
    for (const long x : entries)
        *target++ = exact_integer(x);
    return m;
}

// The cube [-1, 1]^3 as x0 +- x_i >= 0: eight simple vertices.
exact_matrix cube_rows()
{
    return rows_of(4, {1, 1, 0, 0, 1, -1, 0, 0, 1, 0, 1, 0, 1, 0, -1, 0, 1, 0, 0, 1, 1, 0, 0, -1});
}

// The points (1, t, t^2, t^3) of the moment curve as rows: the facets of the
// cyclic polytope, triangles all of them.
exact_matrix moment_curve_rows(long count)
{
    exact_matrix m(static_cast<std::size_t>(count), 4);
    for (long t = 1; t <= count; ++t)
        for (std::size_t j = 0; j < 4; ++j) {
            long power = 1;
            for (std::size_t e = 0; e < j; ++e)
                power *= t;
            m(static_cast<std::size_t>(t - 1), j) = exact_integer(power);
        }
    return m;
}

// A polytope of count random half-spaces 20 + a . x >= 0 in four dimensions,
// in general position at every step of the solve.
exact_matrix random_halfspace_rows(std::size_t count)
{
    exact_matrix m(count, 5);
    unsigned long state = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        m(i, 0) = exact_integer(20);
        for (std::size_t j = 1; j < 5; ++j) {
            state = state * 6364136223846793005UL + 1442695040888963407UL;
            m(i, j) = exact_integer(static_cast<long>((state >> 33) % 41) - 20);
        }
    }
    return m;
}

// The octahedron: x0 + s1 x1 + s2 x2 + s3 x3 >= 0 for all signs; four
// facets at each vertex.
exact_matrix octahedron_rows()
{
    exact_matrix m(8, 4);
    for (std::size_t s = 0; s < 8; ++s) {
        m(s, 0) = exact_integer(1);
        for (std::size_t j = 0; j < 3; ++j)
            m(s, j + 1) = exact_integer((s >> j) & 1U ? -1 : 1);
    }
    return m;
}

// The pyramid over the square [-1, 1]^2 with apex (0, 0, 1): z >= 0 and
// 1 - z +- x >= 0, 1 - z +- y >= 0. The apex lies on four facets, each base
// vertex on three.
exact_matrix pyramid_rows()
{
    return rows_of(4, {0, 0, 0, 1, 1, -1, 0, -1, 1, 1, 0, -1, 1, 0, -1, -1, 1, 0, 1, -1});
}

// The pyramid's five vertices as rows (1, x, y, z): its base facet holds four.
exact_matrix pyramid_points()
{
    return rows_of(4, {1, -1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1, 0, 0, 1});
}

// The rows with a column of zeros after them: a line along the new coordinate.
exact_matrix with_free_column(const exact_matrix& rows)
{
    exact_matrix m(rows.nrows(), rows.ncols() + 1);
    for (std::size_t i = 0; i < rows.nrows(); ++i)
        for (std::size_t j = 0; j < rows.ncols(); ++j)
            m(i, j) = rows(i, j);
    return m;
}

vorlith::integer_matrix to_integer_matrix(const exact_matrix& m)
{
    vorlith::integer_matrix out(m.nrows(), m.ncols());
    for (std::size_t k = 0; k < m.nrows() * m.ncols(); ++k)
        out.entries[k] = m.data()[k].to_mpz();
    return out;
}

struct exact_answer {
    exact_matrix rays;
    exact_matrix lineality;
};

exact_answer solve_exactly(const exact_matrix& ineqs, const exact_matrix& eqs)
{
    vorlith::exact_options options;
    vorlith::cone_generators<exact_integer> g = vorlith::solve_cone_exact_integers(
        to_integer_matrix(ineqs), to_integer_matrix(eqs), options);
    return {g.rays, g.lineality};
}

Moravex::matrix<double> to_doubles(const exact_matrix& m)
{
    Moravex::matrix<double> out(m.nrows(), m.ncols());
    for (std::size_t i = 0; i < m.nrows(); ++i)
        for (std::size_t j = 0; j < m.ncols(); ++j)
            out(i, j) = m(i, j).to_double();
    return out;
}

std::vector<std::vector<std::string>> sorted_rows(const exact_matrix& m)
{
    std::vector<std::vector<std::string>> rows(m.nrows());
    for (std::size_t i = 0; i < m.nrows(); ++i)
        for (std::size_t j = 0; j < m.ncols(); ++j)
            rows[i].push_back(m(i, j).to_string());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Changes made to a correct answer's double rays before the certificate sees them.
using tampering = std::function<Moravex::matrix<double>(const Moravex::matrix<double>&)>;

Moravex::matrix<double> unchanged(const Moravex::matrix<double>& rays) { return rays; }

Moravex::matrix<double> without_last_ray(const Moravex::matrix<double>& rays)
{
    Moravex::matrix<double> out(rays.nrows() - 1, rays.ncols());
    for (std::size_t i = 0; i + 1 < rays.nrows(); ++i)
        for (std::size_t j = 0; j < rays.ncols(); ++j)
            out(i, j) = rays(i, j);
    return out;
}

Moravex::matrix<double> first_ray_twice(const Moravex::matrix<double>& rays)
{
    Moravex::matrix<double> out = rays;
    for (std::size_t j = 0; j < rays.ncols(); ++j)
        out(rays.nrows() - 1, j) = rays(0, j);
    return out;
}

// Scaled, reversed and perturbed as a double solve's rays may be.
Moravex::matrix<double> noisy(const Moravex::matrix<double>& rays)
{
    Moravex::matrix<double> out = rays;
    for (std::size_t i = 0; i < rays.nrows(); ++i)
        for (std::size_t j = 0; j < rays.ncols(); ++j)
            out(i, j) = (i % 2 == 0 ? -0.37 : 3.1) * rays(i, j) * (1 + 1e-11 * double(j + 1)) +
                        1e-13 * double(i + j);
    return out;
}

// Without the ray of the most or the fewest tight rows, by the share of
// exact zeros among its products with rows.
tampering without_ray_of(const exact_matrix& rows, bool most)
{
    return [rows, most](const Moravex::matrix<double>& rays) {
        std::size_t chosen = 0;
        std::size_t chosen_zeros = most ? 0 : rows.nrows() + 1;
        for (std::size_t k = 0; k < rays.nrows(); ++k) {
            std::size_t zeros = 0;
            for (std::size_t i = 0; i < rows.nrows(); ++i) {
                double sum = 0.0;
                for (std::size_t j = 0; j < rows.ncols(); ++j)
                    sum += rows(i, j).to_double() * rays(k, j);
                zeros += sum == 0.0 ? 1 : 0;
            }
            if (most ? zeros > chosen_zeros : zeros < chosen_zeros) {
                chosen = k;
                chosen_zeros = zeros;
            }
        }
        Moravex::matrix<double> out(rays.nrows() - 1, rays.ncols());
        for (std::size_t k = 0, target = 0; k < rays.nrows(); ++k)
            if (k != chosen) {
                for (std::size_t j = 0; j < rays.ncols(); ++j)
                    out(target, j) = rays(k, j);
                ++target;
            }
        return out;
    };
}

// The first ray replaced by the middle of it and the next: on the cone, but
// not extreme.
Moravex::matrix<double> a_ray_between_two(const Moravex::matrix<double>& rays)
{
    Moravex::matrix<double> out = rays;
    for (std::size_t j = 0; j < rays.ncols(); ++j)
        out(0, j) = rays(0, j) / std::fabs(rays(0, 0)) + rays(1, j) / std::fabs(rays(1, 0));
    return out;
}

struct certificate_case {
    const char* name;
    exact_matrix ineqs;
    exact_matrix eqs;
    tampering change;
    bool every_ray_extreme;
    bool complete;
    const char* reason;  // a part of the reason, when not complete
};

std::vector<certificate_case> certificate_cases()
{
    // x4 = x1 added to the cube: the equation is tight at every ray.
    exact_matrix cube_in_4 = with_free_column(cube_rows());
    const exact_matrix copy_x1 = rows_of(5, {0, 1, 0, 0, -1});
    const exact_matrix none;
    return {
        {"simple vertices (H)", cube_rows(), none, unchanged, true, true, ""},
        {"random half-spaces", random_halfspace_rows(30), none, unchanged, true, true, ""},
        {"simplicial facets (V)", moment_curve_rows(9), none, unchanged, true, true, ""},
        {"with an equation", cube_in_4, copy_x1, unchanged, true, true, ""},
        {"noisy reversed rays", moment_curve_rows(8), none, noisy, true, true, ""},
        {"a vertex lost (H)", cube_rows(), none, without_last_ray, true, false, "missing"},
        {"a facet lost (V)", moment_curve_rows(9), none, without_last_ray, true, false, "missing"},
        {"a ray twice", cube_rows(), none, first_ray_twice, true, false, "same ray"},
        // Recomputed from its tightest rows, it comes out as one of the two.
        {"a ray between two others", cube_rows(), none, a_ray_between_two, true, false, "same ray"},
        // Degenerate rays: their edges come from an exact solve of their
        // tight rows, and a lost ray shows on either side of an edge.
        {"degenerate vertices", octahedron_rows(), none, unchanged, true, true, ""},
        {"noisy degenerate vertices", octahedron_rows(), none, noisy, true, true, ""},
        {"a degenerate vertex lost", octahedron_rows(), none, without_last_ray, true, false,
         "missing"},
        {"a vertex among simple ones", pyramid_rows(), none, unchanged, true, true, ""},
        {"a degenerate facet (V)", pyramid_points(), none, unchanged, true, true, ""},
        {"the degenerate vertex lost", pyramid_rows(), none, without_ray_of(pyramid_rows(), true),
         true, false, "missing"},
        {"a simple vertex beside it lost", pyramid_rows(), none,
         without_ray_of(pyramid_rows(), false), true, false, "missing"},
        {"the degenerate facet lost (V)", pyramid_points(), none,
         without_ray_of(pyramid_points(), true), true, false, "missing"},
        {"a lineality space", with_free_column(cube_rows()), none, unchanged, false, false,
         "not pointed"},
    };
}

TEST(SimpleRayCertificate, HoldsExactlyOnCompleteAnswersOfSimpleCones)
{
    for (const certificate_case& c : certificate_cases()) {
        SCOPED_TRACE(c.name);
        const exact_answer truth = solve_exactly(c.ineqs, c.eqs);
        const Moravex::matrix<double> rays = c.change(to_doubles(truth.rays));
        for (const unsigned threads : {1u, 3u}) {
            const vorlith::simple_ray_certificate proof =
                vorlith::certify_simple_rays(c.ineqs, c.eqs, rays, threads);
            EXPECT_EQ(proof.every_ray_extreme, c.every_ray_extreme) << proof.reason;
            EXPECT_EQ(proof.complete, c.complete) << proof.reason;
            EXPECT_NE(proof.reason.find(c.reason), std::string::npos) << proof.reason;
            if (proof.complete) {
                EXPECT_EQ(sorted_rows(proof.rays), sorted_rows(truth.rays));
            }
        }
    }
}

TEST(SimpleRayCertificate, RefusesAnEmptyAnswerAndMismatchedColumns)
{
    const exact_matrix none;
    EXPECT_FALSE(
        vorlith::certify_simple_rays(cube_rows(), none, Moravex::matrix<double>(0, 4)).complete);
    EXPECT_FALSE(
        vorlith::certify_simple_rays(cube_rows(), none, Moravex::matrix<double>(2, 3)).complete);
}

vorlith::cone_request<vorlith::exact_arithmetic> request_of(int order)
{
    return {vorlith::exact_arithmetic{},           false, order,   true,   true, true,
            vorlith::log_context{0, 0, std::clog}, 1,     nullptr, nullptr};
}

// Each row times 2^40 and a row's own small factor: the same cone, but rays
// whose exact entries outgrow a machine word.
exact_matrix with_big_entries(exact_matrix rows)
{
    for (std::size_t i = 0; i < rows.nrows(); ++i)
        for (std::size_t j = 0; j < rows.ncols(); ++j)
            rows(i, j) *= exact_integer(static_cast<long>((1L << 40) + 3 * i));
    return rows;
}

TEST(CertifiedDoubleSolve, GivesTheExactEnginesAnswerOrLeavesTheSolveToIt)
{
    struct solve_case {
        const char* name;
        exact_matrix rows;
        bool certified;
    };
    const solve_case cases[] = {
        {"simple vertices", random_halfspace_rows(30), true},
        // Simple, but its first rays lie on later hyperplanes.
        {"a cube", cube_rows(), true},
        {"simplicial facets", moment_curve_rows(12), true},
        {"a degenerate vertex", pyramid_rows(), true},
        // Every vertex on four facets: the attempt stops early.
        {"degenerate vertices", octahedron_rows(), false},
        {"a lineality space", with_free_column(cube_rows()), false},
    };
    // Small entries, whose rays take one prime, and large ones, whose rays
    // take several.
    for (const bool large : {false, true})
        for (const solve_case& c : cases)
            for (const int order : {0, 3, static_cast<int>(vorlith::lexicographic_rows)}) {
                SCOPED_TRACE(std::string(c.name) + (large ? ", large" : "") + ", order " +
                             std::to_string(order));
                const auto request = request_of(order);
                const exact_matrix rows = large ? with_big_entries(c.rows) : c.rows;
                vorlith::cone_generators<exact_integer> fast;
                // Only the sorted order keeps the exact engine's order of the rays.
                const bool taken = c.certified && order == vorlith::lexicographic_rows;
                ASSERT_EQ(vorlith::solve_by_certified_doubles(rows, request, fast), taken);
                vorlith::cone_generators<exact_integer> exact;
                vorlith::pairing_description(rows, request, exact);
                if (!taken) {
                    EXPECT_EQ(fast.rays.nrows(), 0u);
                    continue;
                }
                // Rounding changes no sign here: the same rays in the same order.
                ASSERT_EQ(fast.rays.nrows(), exact.rays.nrows());
                for (std::size_t k = 0; k < fast.rays.nrows() * fast.rays.ncols(); ++k)
                    EXPECT_EQ(fast.rays.data()[k], exact.rays.data()[k]);
                EXPECT_EQ(fast.rays_constructed, exact.rays_constructed);
                EXPECT_EQ(fast.lineality.nrows(), 0u);
                EXPECT_EQ(fast.lineality.ncols(), exact.lineality.ncols());
                // Each ray's values are its exact products with the rows.
                ASSERT_EQ(fast.ray_values.ncols(), rows.nrows());
                for (std::size_t k = 0; k < fast.rays.nrows(); ++k)
                    for (std::size_t i = 0; i < rows.nrows(); ++i)
                        EXPECT_EQ(
                            fast.ray_values(k, i),
                            Moravex::dot(rows.row_data(i), fast.rays.row_data(k), rows.ncols()));
            }
}

TEST(CertifiedDoubleSolve, TheExactEntryGivesTheSameAnswerWithOrWithoutIt)
{
    // Equations are solved in a basis of their solution space first.
    const exact_matrix ineqs = with_big_entries(with_free_column(moment_curve_rows(10)));
    const exact_matrix eqs = rows_of(5, {0, 1, 1, 0, -1});
    const std::vector<std::size_t> two_rows = {7, 2};
    for (const std::vector<std::size_t>* value_rows :
         {&two_rows, static_cast<const std::vector<std::size_t>*>(nullptr)}) {
        const auto solve = [&](bool first) {
            vorlith::exact_options options;
            options.certified_doubles_first = first;
            options.order = vorlith::lexicographic_rows;
            options.value_rows = value_rows;
            return vorlith::solve_cone_exact(to_integer_matrix(ineqs), to_integer_matrix(eqs),
                                             options);
        };
        const vorlith::exact_cone reference = solve(false);
        const vorlith::exact_cone cone = solve(true);
        EXPECT_EQ(cone.rays.entries, reference.rays.entries);
        EXPECT_EQ(cone.ray_values.cols, reference.ray_values.cols);
        EXPECT_EQ(cone.ray_values.entries, reference.ray_values.entries);
        EXPECT_EQ(cone.lineality.rows, reference.lineality.rows);
        EXPECT_EQ(cone.rays_constructed, reference.rays_constructed);
    }
}

}  // namespace
