// The exact entry against the peers' exact answers (data/expected, written
// by scdd_gmp and checked by lrs) under every order and both adjacency
// tests, on the real problems, on the kkd problems whose entries near 1e28
// the double engine gets wrong, and on generated families with big
// coordinates; then the entry's own behaviour: equations, argument errors,
// options and the agreement with the double engine where doubles are exact.
#include "solver/order_rules.hpp"
#include "solver/solve_cone_exact.hpp"

#include "tests/solver/exact_problems.hpp"
#include "tests/solver/peer_problems.hpp"
#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vorlith_test;
using vorlith::exact_cone;
using vorlith::exact_options;
using vorlith::integer_matrix;

// The rows 1 + x_i >= 0 and 1 - x_i >= 0 of the cube [-1, 1]^d, homogenised in
// column 0, with room for cols columns in all.
integer_matrix cube_rows(std::size_t d, std::size_t cols)
{
    integer_matrix a(2 * d, cols);
    for (std::size_t i = 0; i < d; ++i) {
        a(2 * i, 0) = 1;
        a(2 * i, 1 + i) = 1;
        a(2 * i + 1, 0) = 1;
        a(2 * i + 1, 1 + i) = -1;
    }
    return a;
}

std::string describe(const exact_options& o)
{
    std::ostringstream out;
    out << "order " << o.order << (o.edge_test_per_ray ? ", per-ray test" : ", all-pairs test")
        << (o.engine == vorlith::cone_engine::pairs ? ", pairs" : ", edges") << ", threads "
        << o.threads;
    return out.str();
}

class ExactRealProblem : public ::testing::TestWithParam<problem_file> {};

TEST_P(ExactRealProblem, EqualsThePeerUnderEveryOrderAndAdjacencyTest)
{
    const problem_file& c = GetParam();
    const exact_system s = read_exact_problem(data_path("problems/" + c.file));
    const exact_answer expected = read_exact_answer(data_path("expected/" + c.file + ".expected"));
    for (int order : {0, 1, 2, 3, 4, 5, 6, 7, 8, static_cast<int>(vorlith::lexicographic_rows)})
        for (int variant = 0; variant < 4; ++variant) {
            // The edge lists with both adjacency tests; pairing on one and three threads.
            exact_options o;
            o.want_edges = true;
            o.order = order;
            o.engine = variant < 2 ? vorlith::cone_engine::edges : vorlith::cone_engine::pairs;
            o.edge_test_per_ray = variant != 1;
            o.threads = variant == 3 ? 3 : 1;
            SCOPED_TRACE(describe(o));
            const exact_cone cone = vorlith::solve_cone_exact(s.ineqs, s.eqs, o);
            EXPECT_TRUE(same_exact_cone(cone, s.ineqs, expected, true));
        }
}

// Entries near the limits of doubles, which only exact arithmetic gets right.
const problem_file exact_only_problems[] = {
    // Entries up to about 1e28: the double engine loses half of the vertices.
    {"Kkd18_4", "cdd-kkd18_4.ine"},
    {"Kkd27_5", "cdd-kkd27_5.ine"},
    {"Kkd38_6", "cdd-kkd38_6.ine"},
    // Generated families (make_families.py) and the small cases a tolerance gets wrong.
    {"Box5Near1e19", "gen-box5-1e19.ine"},
    {"Cyclic12_4Near1e24", "gen-cyclic12_4-1e6.ext"},
    {"Cyclic9_5Near1e29", "gen-cyclic9_5-1e5.ext"},
    {"Segment1e8", "gen-segment-1e8.ine"},
    {"ParabolaPoints1e8", "gen-parabola-1e8.ext"},
};

std::vector<problem_file> exact_problem_cases()
{
    std::vector<problem_file> cases = peer_problems();
    cases.insert(cases.end(), std::begin(exact_only_problems), std::end(exact_only_problems));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Peers, ExactRealProblem, ::testing::ValuesIn(exact_problem_cases()),
                         case_name());

integer_matrix make_integer_matrix(std::size_t rows, std::size_t cols, std::vector<long> values)
{
    integer_matrix m(rows, cols);
    for (std::size_t k = 0; k < values.size(); ++k)
        m.entries.at(k) = values[k];
    return m;
}

TEST(SolveConeExact, RefusesMismatchedShapes)
{
    const integer_matrix a = make_integer_matrix(2, 3, {1, 0, 0, 0, 1, 0});
    EXPECT_THROW(vorlith::solve_cone_exact(a, make_integer_matrix(1, 2, {1, 1})),
                 std::invalid_argument);
    integer_matrix short_entries(2, 3);
    short_entries.entries.pop_back();
    EXPECT_THROW(vorlith::solve_cone_exact(short_entries, integer_matrix()), std::invalid_argument);
    integer_matrix long_entries(1, 2);
    long_entries.entries.push_back(1);
    EXPECT_THROW(vorlith::solve_cone_exact(a, long_entries), std::invalid_argument);
    // Rows times columns beyond the size type is refused, not wrapped.
    integer_matrix huge;
    huge.rows = std::size_t(1) << 63;
    huge.cols = 4;
    EXPECT_THROW(vorlith::solve_cone_exact(huge, integer_matrix()), std::invalid_argument);
}

// Equations with big entries: the cone {x >= 0 in R^4 : x0 * (1e20 + 1) = x1 * 1e20,
// x2 = x3} has two rays, (1e20, 1e20 + 1, 0, 0) and (0, 0, 1, 1), found only if the
// equation is kept exactly.
TEST(SolveConeExact, SolvesInTheExactSolutionSpaceOfTheEquations)
{
    integer_matrix a(4, 4);
    for (std::size_t j = 0; j < 4; ++j)
        a(j, j) = 1;
    integer_matrix e(2, 4);
    const mpz_class big("100000000000000000000");
    e(0, 0) = big + 1;
    e(0, 1) = -big;
    e(1, 2) = 1;
    e(1, 3) = -1;
    exact_options o;
    o.want_edges = true;
    const exact_cone cone = vorlith::solve_cone_exact(a, e, o);
    exact_answer expected;
    expected.rays = {{mpq_class(big), mpq_class(big + 1), 0, 0}, {0, 0, 1, 1}};
    expected.edges = {{0, 1}};
    EXPECT_TRUE(same_exact_cone(cone, a, expected, true));
    EXPECT_EQ(cone.lineality.rows, 0u);
}

// A lineality space with big entries, with and without equations: the
// primitive basis vectors and the rays modulo it.
TEST(SolveConeExact, LinealityRowsArePrimitiveIntegerVectors)
{
    // x0 >= 0 only, in R^3: the half-space, lineality of rank 2.
    const integer_matrix a = make_integer_matrix(1, 3, {6, 0, 0});
    const exact_cone cone = vorlith::solve_cone_exact(a, integer_matrix(0, 3));
    exact_answer expected;
    expected.rays = {{1, 0, 0}};
    expected.lineality = {{0, 1, 0}, {0, 0, 1}};
    EXPECT_TRUE(same_exact_cone(cone, a, expected, false));
    EXPECT_EQ(cone.ray_values(0, 0), 6);

    // With the equation 3 x1 = 1e30 x2 the line left is (0, 1e30, 3) / gcd.
    integer_matrix e(1, 3);
    e(0, 1) = 3;
    e(0, 2) = mpz_class("-1000000000000000000000000000000");
    const exact_cone cut = vorlith::solve_cone_exact(a, e);
    expected.lineality = {{0, mpq_class("1000000000000000000000000000000"), 3}};
    EXPECT_TRUE(same_exact_cone(cut, a, expected, false));
}

TEST(SolveConeExact, OptionsReachTheCore)
{
    const exact_system s = read_exact_problem(data_path("problems/cdd-cube6.ine"));
    const exact_answer expected = read_exact_answer(data_path("expected/cdd-cube6.ine.expected"));

    // The log goes to the given stream and to no other; progress is reported per iteration.
    exact_options o;
    o.want_edges = true;
    std::ostringstream log;
    o.log = &log;
    std::size_t calls = 0;
    o.progress = [&](std::size_t, std::size_t, std::size_t) { ++calls; };
    cout_capture console;
    const exact_cone logged = vorlith::solve_cone_exact(s.ineqs, s.eqs, o);
    EXPECT_EQ(console.text(), "");
    EXPECT_NE(log.str().find("rank = 7"), std::string::npos) << log.str();
    EXPECT_GT(calls, 0u);
    EXPECT_TRUE(same_exact_cone(logged, s.ineqs, expected, true));

    // Threads change nothing; the random order advances the caller's state.
    exact_options threaded;
    threaded.want_edges = true;
    threaded.threads = 4;
    const exact_cone one = vorlith::solve_cone_exact(s.ineqs, s.eqs, exact_options{true});
    const exact_cone four = vorlith::solve_cone_exact(s.ineqs, s.eqs, threaded);
    EXPECT_EQ(four.rays.entries, one.rays.entries);
    EXPECT_EQ(four.edges.nrows(), one.edges.nrows());
    EXPECT_EQ(four.rays_constructed, one.rays_constructed);

    exact_options random;
    random.order = 6;
    std::uint32_t state = 0;
    random.random_state = &state;
    vorlith::solve_cone_exact(s.ineqs, s.eqs, random);
    EXPECT_NE(state, 0u);

    // No edges unless asked for.
    EXPECT_EQ(vorlith::solve_cone_exact(s.ineqs, s.eqs).edges.nrows(), 0u);
}

// Entries near 1e28 on four threads: the same answer as on one.
TEST(SolveConeExact, ThreadsGiveTheSameAnswerWithBigNumbers)
{
    const exact_system s = read_exact_problem(data_path("problems/cdd-kkd38_6.ine"));
    for (bool per_ray : {true, false}) {
        exact_options o;
        o.want_edges = true;
        o.edge_test_per_ray = per_ray;
        const exact_cone one = vorlith::solve_cone_exact(s.ineqs, s.eqs, o);
        o.threads = 4;
        const exact_cone four = vorlith::solve_cone_exact(s.ineqs, s.eqs, o);
        EXPECT_EQ(four.rays.entries, one.rays.entries);
        EXPECT_EQ(four.ray_values.entries, one.ray_values.entries);
        ASSERT_EQ(four.edges.nrows(), one.edges.nrows());
        for (std::size_t e = 0; e < one.edges.nrows(); ++e)
            EXPECT_TRUE(four.edges(e, 0) == one.edges(e, 0) && four.edges(e, 1) == one.edges(e, 1));
    }
}

// The cube [-1, 1]^12 with a coordinate z where 5 z = 2 x0 + 3 x1: its 4,096
// rays mapped back from the basis of the equation have a common factor and
// are made primitive, with their values, on the worker threads as on one.
TEST(SolveConeExact, ThreadsMakeTheSameRaysPrimitiveWithEquations)
{
    const std::size_t d = 12;
    const integer_matrix a = cube_rows(d, d + 2);
    integer_matrix e(1, d + 2);
    e(0, 0) = 2;
    e(0, 1) = 3;
    e(0, d + 1) = -5;
    exact_options o;
    const exact_cone one = vorlith::solve_cone_exact(a, e, o);
    ASSERT_EQ(one.rays.rows, std::size_t{1} << d);
    for (std::size_t k = 0; k < one.rays.rows; ++k) {
        mpz_class g = 0;
        for (std::size_t j = 0; j < a.cols; ++j)
            mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), one.rays(k, j).get_mpz_t());
        ASSERT_EQ(g, 1) << "ray " << k;
        for (std::size_t i = 0; i < a.rows; ++i) {
            mpz_class value = 0;
            for (std::size_t j = 0; j < a.cols; ++j)
                value += a(i, j) * one.rays(k, j);
            ASSERT_EQ(one.ray_values(k, i), value) << "ray " << k << ", row " << i;
        }
    }
    o.threads = 8;
    const exact_cone eight = vorlith::solve_cone_exact(a, e, o);
    EXPECT_EQ(eight.rays.entries, one.rays.entries);
    EXPECT_EQ(eight.ray_values.entries, one.ray_values.entries);
}

// The cone over the cube [-1, 1]^13, whose edge scans grow past the
// reporting intervals: the step reports reach the caller, and one that
// throws stops the solve with its exception.
TEST(SolveConeExact, StepReportsReachTheCallerAndMayStopTheSolve)
{
    const std::size_t d = 13;
    const integer_matrix a = cube_rows(d, d + 1);
    exact_options o;
    std::size_t steps = 0;
    o.step_progress = [&](vorlith::solver_phase, std::size_t, std::size_t) { ++steps; };
    const exact_cone cone = vorlith::solve_cone_exact(a, integer_matrix(0, d + 1), o);
    EXPECT_EQ(cone.rays.rows, std::size_t(1) << d);
    EXPECT_GT(steps, 0u);

    struct stop {};
    o.step_progress = [](vorlith::solver_phase, std::size_t, std::size_t) { throw stop{}; };
    EXPECT_THROW(vorlith::solve_cone_exact(a, integer_matrix(0, d + 1), o), stop);
}

// On integer data of small magnitude, where the double engine's rounding
// never changes a sign, the exact engine is the same method: the same rays
// in the same order, the same edges and counters.
TEST(SolveConeExact, FollowsTheDoubleEngineWhereDoublesAreExact)
{
    for (const char* file :
         {"cdd-cube6.ine", "lrs-mp5.ine", "cdd-ccp5.ext", "cdd-ccc5.ext", "cdd-irbox20-4.ext"}) {
        SCOPED_TRACE(file);
        const exact_system s = read_exact_problem(data_path(std::string("problems/") + file));
        for (int order = 0; order <= 8; ++order)
            for (vorlith::cone_engine engine :
                 {vorlith::cone_engine::edges, vorlith::cone_engine::pairs}) {
                SCOPED_TRACE("order " + std::to_string(order) +
                             (engine == vorlith::cone_engine::pairs ? ", pairs" : ", edges"));
                // Both random orders start from the same state.
                std::uint32_t exact_state = 0;
                std::uint32_t double_state = 0;
                exact_options o;
                o.want_edges = true;
                o.order = order;
                o.random_state = &exact_state;
                o.engine = engine;
                const exact_cone cone = vorlith::solve_cone_exact(s.ineqs, s.eqs, o);
                options d;
                d.order = order;
                d.random_state = &double_state;
                d.engine = engine;
                row_vectors a_rows, e_rows;
                for (const auto& row : to_rational_rows(s.ineqs)) {
                    a_rows.emplace_back();
                    for (const mpq_class& x : row)
                        a_rows.back().push_back(x.get_d());
                }
                for (const auto& row : to_rational_rows(s.eqs)) {
                    e_rows.emplace_back();
                    for (const mpq_class& x : row)
                        e_rows.back().push_back(x.get_d());
                }
                const result got =
                    solve(to_matrix(a_rows, s.ineqs.cols), to_matrix(e_rows, s.ineqs.cols), d);
                ASSERT_EQ(cone.rays.rows, got.rays.nrows());
                EXPECT_EQ(cone.rays_constructed, got.rays_constructed);
                EXPECT_EQ(cone.edges_constructed, got.edges_constructed);
                // Row k of both is the same direction, up to the doubles' rounding.
                for (std::size_t k = 0; k < cone.rays.rows; ++k) {
                    double exact_max = 0.0;
                    double double_max = 0.0;
                    for (std::size_t j = 0; j < cone.rays.cols; ++j) {
                        exact_max = std::max(exact_max, std::fabs(cone.rays(k, j).get_d()));
                        double_max = std::max(double_max, std::fabs(got.rays(k, j)));
                    }
                    for (std::size_t j = 0; j < cone.rays.cols; ++j)
                        EXPECT_NEAR(cone.rays(k, j).get_d() / exact_max,
                                    got.rays(k, j) / double_max, 1e-9)
                            << "ray " << k << ", coordinate " << j;
                }
                ASSERT_EQ(cone.edges.nrows(), got.edges.nrows());
                for (std::size_t e = 0; e < cone.edges.nrows(); ++e) {
                    EXPECT_EQ(cone.edges(e, 0), got.edges(e, 0));
                    EXPECT_EQ(cone.edges(e, 1), got.edges(e, 1));
                }
            }
    }
}

}  // namespace
