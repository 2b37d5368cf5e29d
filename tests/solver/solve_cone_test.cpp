// The solver entry: the path without equations, the elimination of
// equations and the mapping back, and the outputs it must leave alone.
#include "solver/solve_cone.hpp"

#include "solver/initial_basis.hpp"
#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vorlith_test;

const row_vectors pentagon_cone = {{-1, 0, 1},    {1, 0, 1},     {0, -1, 1}, {0, 1, 1},
                                   {-1, -1, 1.5}, {-1, 0, 0.75}, {0, 0, 1}};

void expect_identical(const result& a, const result& b)
{
    EXPECT_EQ(to_rows(a.rays), to_rows(b.rays));
    EXPECT_EQ(a.rays.ncols(), b.rays.ncols());
    EXPECT_EQ(to_rows(a.ray_values), to_rows(b.ray_values));
    EXPECT_EQ(to_rows(a.lineality), to_rows(b.lineality));
    EXPECT_EQ(a.lineality.ncols(), b.lineality.ncols());
    ASSERT_EQ(a.edges.nrows(), b.edges.nrows());
    for (std::size_t e = 0; e < a.edges.nrows(); ++e) {
        EXPECT_EQ(a.edges(e, 0), b.edges(e, 0));
        EXPECT_EQ(a.edges(e, 1), b.edges(e, 1));
    }
    EXPECT_EQ(a.rays_constructed, b.rays_constructed);
    EXPECT_EQ(a.edges_constructed, b.edges_constructed);
}

TEST(SolveCone, EquationsThatAreAllZeroChangeNothing)
{
    const dmatrix a = to_matrix(pentagon_cone);
    const result plain = solve(a, options());
    // Only the row count of eqs matters when it has none.
    expect_identical(solve(a, dmatrix(0, 7), options()), plain);
    expect_identical(solve(a, dmatrix(2, 3), options()), plain);
    EXPECT_EQ(plain.rays.nrows(), 5u);
}

TEST(SolveCone, EquationsOfFullRankLeaveOnlyTheOrigin)
{
    const dmatrix a = to_matrix(pentagon_cone);
    const dmatrix e = to_matrix({{1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {2, 2, 2}});
    const result got = solve(a, e, options());
    EXPECT_EQ(got.rays.nrows(), 0u);
    EXPECT_EQ(got.rays.ncols(), 3u);
    EXPECT_EQ(got.lineality.nrows(), 0u);
    EXPECT_EQ(got.lineality.ncols(), 3u);
    EXPECT_EQ(got.ray_values.nrows(), 0u);
    EXPECT_EQ(got.ray_values.ncols(), 7u);
    EXPECT_EQ(got.edges.nrows(), 0u);
    EXPECT_EQ(got.rays_constructed, 0);
    EXPECT_EQ(got.edges_constructed, 0);
}

TEST(SolveCone, NoInequalitiesGiveTheSolutionSpaceAsLineality)
{
    const dmatrix e = to_matrix({{1, -1, 0, 2}, {2, -2, 1, 0}});
    // The basis that the elimination of the equations produces, row for row.
    dmatrix start, basis, reduced;
    std::size_t rank = 0;
    Moravex::vector<std::size_t> index(2);
    index[0] = 0;
    index[1] = 1;
    vorlith::initial_basis(e, start, basis, reduced, rank, index, 1e-8);
    ASSERT_EQ(basis.nrows(), 2u);

    const result got = solve(dmatrix(0, 4), e, options());
    EXPECT_EQ(got.rays.nrows(), 0u);
    EXPECT_EQ(to_rows(got.lineality), to_rows(basis));
}

TEST(SolveCone, MoreEquationsThanInequalities)
{
    // x = y = z, x + y + z >= 0: the half-line through (1, 1, 1).
    const dmatrix a = to_matrix({{1, 1, 1}});
    const dmatrix e = to_matrix({{1, -1, 0}, {0, 1, -1}, {1, 0, -1}});
    const result got = solve(a, e, options());
    ASSERT_EQ(got.rays.nrows(), 1u);
    EXPECT_EQ(got.lineality.nrows(), 0u);
    const double x = got.rays(0, 0);
    EXPECT_GT(x, 0.0);
    EXPECT_NEAR(got.rays(0, 1), x, 1e-12);
    EXPECT_NEAR(got.rays(0, 2), x, 1e-12);
    EXPECT_NEAR(got.ray_values(0, 0), 3 * x, 1e-12);
    EXPECT_EQ(got.edges.nrows(), 0u);
}

TEST(SolveCone, EquationPathMapsRaysBack)
{
    // The square cone in (x0, x1, x2) lifted by x3 = x1 + x2 and x4 = x0 - x2.
    const dmatrix a =
        to_matrix({{1, 1, 0, 0, 0}, {1, -1, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, -1, 0, 0}});
    const dmatrix e = to_matrix({{0, 1, 1, -1, 0}, {1, 0, -1, 0, -1}});
    cone_answer want;
    for (double s1 : {-1.0, 1.0})
        for (double s2 : {-1.0, 1.0})
            want.rays.push_back({1, s1, s2, s1 + s2, 1 - s2});
    want.edges = pairs_where(4, [&](std::size_t i, std::size_t j) {
        return (want.rays[i][1] == want.rays[j][1]) != (want.rays[i][2] == want.rays[j][2]);
    });
    const result got = solve(a, e, options());
    EXPECT_TRUE(same_cone(got, want));
    ASSERT_EQ(got.ray_values.nrows(), 4u);
    ASSERT_EQ(got.ray_values.ncols(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t i = 0; i < 4; ++i) {
            double v = 0.0;
            for (std::size_t j = 0; j < 5; ++j)
                v += a(i, j) * got.rays(k, j);
            EXPECT_NEAR(got.ray_values(k, i), v, 1e-12);
        }
        for (std::size_t i = 0; i < 2; ++i) {
            double v = 0.0;
            for (std::size_t j = 0; j < 5; ++j)
                v += e(i, j) * got.rays(k, j);
            EXPECT_NEAR(v, 0.0, 1e-12);
        }
    }
}

TEST(SolveCone, EdgesLeftAloneWhenNotWanted)
{
    const dmatrix a = to_matrix(pentagon_cone);
    for (const dmatrix& e : {dmatrix(0, 3), to_matrix({{0, 0, 0}})}) {
        options opt;
        opt.want_edges = 0;
        result r;
        r.edges = smatrix(3, 2);
        r.edges(2, 1) = 42;
        std::ostringstream log;
        vorlith::solve_cone(params_for(a, e, r, opt, log));
        EXPECT_EQ(r.edges.nrows(), 3u);
        EXPECT_EQ(r.edges(2, 1), 42u);
        EXPECT_EQ(r.rays.nrows(), 5u);
        // Counters still count the construction up to the last iteration.
        EXPECT_EQ(r.rays_constructed, 9);
        EXPECT_EQ(r.edges_constructed, 5);
    }
}

TEST(SolveCone, ProgressCallbackSeesEveryIteration)
{
    const dmatrix a = to_matrix(pentagon_cone);
    const dmatrix e(0, 3);
    const result plain = solve(a, options());
    struct call {
        std::size_t iteration, inequalities, rays;
        bool operator==(const call& o) const
        {
            return iteration == o.iteration && inequalities == o.inequalities && rays == o.rays;
        }
    };
    std::vector<call> calls;
    result r;
    std::ostringstream log;
    const options opt;
    vorlith::solver_params params = params_for(a, e, r, opt, log);
    params.progress = [&](std::size_t it, std::size_t w, std::size_t rays) {
        calls.push_back({it, w, rays});
    };
    vorlith::solve_cone(params);
    // Iterations 4 to 7 start with 3, 4, 5 and 5 rays.
    const std::vector<call> want = {{4, 7, 3}, {5, 7, 4}, {6, 7, 5}, {7, 7, 5}};
    EXPECT_TRUE(calls == want);
    expect_identical(r, plain);
}

// The random order's state belongs to whoever passes it: two solves on
// threads of their own, each with its own state, give what one solve alone
// gives and leave the shared state alone (under ThreadSanitizer a write to
// a state both share would be reported as a race).
TEST(SolveCone, RandomOrderStateOwnedByTheCaller)
{
    const dmatrix a = random_polytope(11, 4, 14);
    options opt;
    opt.order = 6;
    opt.threads = 2;
    std::uint32_t state = 0;
    opt.random_state = &state;
    const result first = solve(a, opt);
    const std::uint32_t after_first = state;
    // The sequence carries on from call to call: x := 25173 x + 13849 mod 2^32,
    // once per position after the rank.
    std::uint32_t expected = 0;
    for (std::size_t step = 0; step + 5 < a.nrows(); ++step)
        expected = expected * 25173u + 13849u;
    EXPECT_EQ(after_first, expected);
    const result second = solve(a, opt);
    EXPECT_NE(state, after_first);

    vorlith::order_random_state = 777;
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    result on_left;
    result on_right;
    options left_opt = opt;
    left_opt.random_state = &left;
    options right_opt = opt;
    right_opt.random_state = &right;
    // Each thread builds its own input: matrices count their handles without
    // locking, so one matrix is not shared between threads.
    std::thread one([&] { on_left = solve(random_polytope(11, 4, 14), left_opt); });
    std::thread other([&] { on_right = solve(random_polytope(11, 4, 14), right_opt); });
    one.join();
    other.join();
    expect_identical(on_left, first);
    expect_identical(on_right, first);
    EXPECT_EQ(left, after_first);
    EXPECT_EQ(right, after_first);

    // No state: one of the call's own, starting at 0, every time.
    options own = opt;
    own.random_state = nullptr;
    expect_identical(solve(a, own), first);
    expect_identical(solve(a, own), first);
    EXPECT_EQ(vorlith::order_random_state, 777u);
    vorlith::order_random_state = 0;
    // Cones this size give the same rays whatever the order: the second call
    // differs in its order only.
    EXPECT_TRUE(same_cone(second, answer_of(first)));
}

}  // namespace
