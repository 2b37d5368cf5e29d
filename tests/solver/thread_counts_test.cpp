// Whole solves on several threads against the same solve on one: the rays,
// values, edges, counters and log must be the same bytes. The cones are
// large enough that the classification, the edge scan and the edge
// construction take their threaded paths (checked on the log), and small
// enough for the ThreadSanitizer run.
#include "solver/solve_cone.hpp"
#include "solver/order_rules.hpp"
#include "solver/solve_cone_exact.hpp"

#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace vorlith_test {
namespace {

struct threaded_case {
    std::string name;
    std::uint64_t seed;
    std::size_t d;
    std::size_t m;
    int order;
    bool filter_by_next;
};

// The same shape and the same bytes: a double differing only in its last
// bit, or in the sign of a zero, is a difference.
template <class T>
::testing::AssertionResult same_bytes(const Moravex::matrix<T>& got, const Moravex::matrix<T>& one)
{
    if (got.nrows() != one.nrows() || got.ncols() != one.ncols())
        return ::testing::AssertionFailure()
               << got.nrows() << " x " << got.ncols() << " instead of " << one.nrows() << " x "
               << one.ncols();
    const std::size_t count = one.nrows() * one.ncols();
    if (count != 0 && std::memcmp(got.data(), one.data(), count * sizeof(T)) != 0)
        return ::testing::AssertionFailure() << "the entries differ";
    return ::testing::AssertionSuccess();
}

// The largest number after `prefix` on any line of log.
std::size_t largest_after(const std::string& log, const std::string& prefix)
{
    std::size_t largest = 0;
    for (std::size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1))
        largest = std::max<std::size_t>(largest, std::stoul(log.substr(at + prefix.size())));
    return largest;
}

// Both thresholds of the threaded paths are met somewhere in the run: more
// edges than one block of the scan, and rays enough to share the signs (the
// pairing engine's pair scan shares its work from fewer rays than that).
void expect_threaded_paths(const std::string& log, vorlith::cone_engine engine)
{
    if (engine == vorlith::cone_engine::edges) {
        EXPECT_GT(largest_after(log, "All edges ("), 4096u);
    }
    EXPECT_GE(largest_after(log, "Total number of rays =                         "), 4096u);
}

const vorlith::cone_engine both_engines[] = {vorlith::cone_engine::edges,
                                             vorlith::cone_engine::pairs};

class ThreadCounts : public ::testing::TestWithParam<threaded_case> {};

TEST_P(ThreadCounts, LeaveEveryOutputOfADoubleSolveAsOnOneThread)
{
    const threaded_case& c = GetParam();
    const dmatrix a = random_polytope(c.seed, c.d, c.m);
    for (const vorlith::cone_engine engine : both_engines) {
        options opt;
        opt.order = c.order;
        opt.filter_by_next = c.filter_by_next;
        opt.log_to_stream = 1;
        opt.engine = engine;
        const result one = solve(a, opt);
        expect_threaded_paths(one.log, engine);
        for (int threads : {2, 3, 8}) {
            SCOPED_TRACE(describe(opt) + ", threads " + std::to_string(threads));
            opt.threads = threads;
            const result got = solve(a, opt);
            EXPECT_TRUE(same_bytes(got.rays, one.rays));
            EXPECT_TRUE(same_bytes(got.ray_values, one.ray_values));
            EXPECT_TRUE(same_bytes(got.lineality, one.lineality));
            EXPECT_TRUE(same_bytes(got.edges, one.edges));
            EXPECT_EQ(got.rays_constructed, one.rays_constructed);
            EXPECT_EQ(got.edges_constructed, one.edges_constructed);
            EXPECT_EQ(got.log, one.log);
        }
    }
}

// Every output of an exact solve on several threads as on one.
void expect_same_exact_solve(const vorlith::exact_cone& got, const vorlith::exact_cone& one)
{
    EXPECT_EQ(got.rays.entries, one.rays.entries);
    EXPECT_EQ(got.ray_values.entries, one.ray_values.entries);
    EXPECT_EQ(got.lineality.entries, one.lineality.entries);
    EXPECT_TRUE(same_bytes(got.edges, one.edges));
    EXPECT_EQ(got.rays_constructed, one.rays_constructed);
    EXPECT_EQ(got.edges_constructed, one.edges_constructed);
}

vorlith::integer_matrix exact_copy(const dmatrix& m)
{
    vorlith::integer_matrix copy(m.nrows(), m.ncols());
    for (std::size_t i = 0; i < m.nrows(); ++i)
        for (std::size_t j = 0; j < m.ncols(); ++j)
            copy(i, j) = static_cast<long>(m(i, j));
    return copy;
}

TEST_P(ThreadCounts, LeaveEveryOutputOfAnExactSolveAsOnOneThread)
{
    const threaded_case& c = GetParam();
    const vorlith::integer_matrix a = exact_copy(random_polytope(c.seed, c.d, c.m));
    const vorlith::integer_matrix no_equations(0, a.cols);
    for (const vorlith::cone_engine engine : both_engines) {
        vorlith::exact_options opt;
        opt.want_edges = true;
        opt.order = c.order;
        opt.filter_by_next = c.filter_by_next;
        opt.engine = engine;
        std::ostringstream log_one;
        opt.log = &log_one;
        const vorlith::exact_cone one = vorlith::solve_cone_exact(a, no_equations, opt);
        expect_threaded_paths(log_one.str(), engine);
        for (int threads : {2, 8}) {
            SCOPED_TRACE(std::string(engine == vorlith::cone_engine::pairs ? "pairs" : "edges") +
                         ", threads " + std::to_string(threads));
            opt.threads = threads;
            std::ostringstream log;
            opt.log = &log;
            const vorlith::exact_cone got = vorlith::solve_cone_exact(a, no_equations, opt);
            expect_same_exact_solve(got, one);
            EXPECT_EQ(log.str(), log_one.str());
        }
    }
}

// A static and a dynamic order (the dynamic ones keep side counts of the
// rays the threads make), and the pair filter on all later rows.
const std::vector<threaded_case> cases = {
    {"minindex", 11, 8, 60, 0, true},
    {"maxcutoff", 12, 8, 60, 5, false},
    {"maxindex_all_later", 14, 8, 70, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Solves, ThreadCounts, ::testing::ValuesIn(cases), case_name());

// The cone of an integer H-representation: the rows (b, -a) as
// inequalities, x0 >= 0 (the file has no linearity rows).
vorlith::integer_matrix integer_cone(const std::string& path)
{
    const problem_text t = read_problem_text(path);
    vorlith::integer_matrix a(t.rows.size() + 1, t.ncols);
    for (std::size_t i = 0; i < t.rows.size(); ++i)
        for (std::size_t j = 0; j < t.ncols; ++j)
            a(i, j) = std::stol(t.rows[i][j]);
    a(t.rows.size(), 0) = 1;
    return a;
}

// mit31-20 under the pairing engine's own order has scanned rays with
// thousands of candidates, which the pair scan shares out among the
// threads range by range, once in an iteration that is otherwise too small
// for threads: the rays they make must come in the same order as on one.
TEST(ThreadCountsOfHeavyRays, LeaveThePairingEngineOutputsAsOnOneThread)
{
    const vorlith::integer_matrix a = integer_cone(data_path("problems/lrs-mit31-20.ine"));
    const vorlith::integer_matrix no_equations(0, a.cols);
    vorlith::exact_options opt;
    opt.order = vorlith::lexicographic_rows;
    const vorlith::exact_cone one = vorlith::solve_cone_exact(a, no_equations, opt);
    dmatrix doubles(a.rows, a.cols);
    for (std::size_t i = 0; i < a.rows; ++i)
        for (std::size_t j = 0; j < a.cols; ++j)
            doubles(i, j) = a(i, j).get_d();
    options in_double;
    in_double.want_edges = 0;
    in_double.order = vorlith::lexicographic_rows;
    in_double.engine = vorlith::cone_engine::pairs;
    const result one_double = solve(doubles, in_double);
    for (int threads : {2, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        opt.threads = threads;
        const vorlith::exact_cone got = vorlith::solve_cone_exact(a, no_equations, opt);
        expect_same_exact_solve(got, one);
        in_double.threads = threads;
        const result got_double = solve(doubles, in_double);
        EXPECT_TRUE(same_bytes(got_double.rays, one_double.rays));
        EXPECT_TRUE(same_bytes(got_double.ray_values, one_double.ray_values));
        EXPECT_EQ(got_double.rays_constructed, one_double.rays_constructed);
    }
}

// A pyramid over the 12-cube times the 3-cube, its eight apexes cut off by
// the last row: each apex, scanned, has the 4,096 base vertices below it
// among its candidates, so every ray scanned in that iteration has its
// candidates shared out. On two threads there are enough of them for whole
// rays to a thread (the largest first); on three they go in batches of
// three, the last one short; on eight in one batch. Rows (b, -a) over
// (1, x_1 .. x_12, t, u_1 .. u_3).
vorlith::integer_matrix apexes_cut_off()
{
    constexpr std::size_t k = 12;
    constexpr std::size_t j = 3;
    constexpr std::size_t cols = 1 + k + 1 + j;
    constexpr std::size_t t = 1 + k;
    std::vector<std::vector<long>> rows;
    auto row = [&] { return std::vector<long>(cols, 0); };
    for (std::size_t i = 0; i < k; ++i)
        for (const long s : {1L, -1L}) {
            std::vector<long> r = row();  // 1 - s x_i - t >= 0
            r[0] = 1;
            r[1 + i] = -s;
            r[t] = -1;
            rows.push_back(r);
        }
    std::vector<long> base = row();  // t >= 0
    base[t] = 1;
    rows.push_back(base);
    for (std::size_t l = 0; l < j; ++l) {
        std::vector<long> low = row();  // u_l >= 0
        low[t + 1 + l] = 1;
        rows.push_back(low);
        std::vector<long> high = row();  // 1 - u_l >= 0
        high[0] = 1;
        high[t + 1 + l] = -1;
        rows.push_back(high);
    }
    std::vector<long> x0 = row();
    x0[0] = 1;
    rows.push_back(x0);
    std::vector<long> cut = row();  // 1 - 2 t >= 0
    cut[0] = 1;
    cut[t] = -2;
    rows.push_back(cut);
    vorlith::integer_matrix a(rows.size(), cols);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t c = 0; c < cols; ++c)
            a(i, c) = rows[i][c];
    return a;
}

TEST(ThreadCountsOfHeavyRays, ManyInOneIterationAsOnOneThread)
{
    const vorlith::integer_matrix a = apexes_cut_off();
    const vorlith::integer_matrix no_equations(0, a.cols);
    vorlith::exact_options opt;
    opt.order = vorlith::minindex;
    opt.engine = vorlith::cone_engine::pairs;
    opt.pairing = vorlith::pairing_mode::pair_search;
    const vorlith::exact_cone one = vorlith::solve_cone_exact(a, no_equations, opt);
    // The 4,096 x 8 base vertices and as many made by the cut.
    ASSERT_EQ(one.rays.rows, std::size_t{2 * 4096 * 8});
    for (int threads : {2, 3, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        opt.threads = threads;
        const vorlith::exact_cone got = vorlith::solve_cone_exact(a, no_equations, opt);
        expect_same_exact_solve(got, one);
    }
}

}  // namespace
}  // namespace vorlith_test
