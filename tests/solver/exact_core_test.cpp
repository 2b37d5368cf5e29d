// The double description core over exact integers: where doubles hold every
// number exactly it must do what the double core does, step for step (rays
// in the same order, the same edges, counters and log); where they do not,
// it must still give the exact answer, under every order and edge option.
#include "solver/double_description.hpp"
#include "solver/exact_arithmetic.hpp"

#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vorlith_test;
using Moravex::exact_integer;
using xmatrix = Moravex::matrix<exact_integer>;
using integer_rows = std::vector<std::vector<exact_integer>>;

xmatrix to_exact(const integer_rows& rows, std::size_t ncols)
{
    xmatrix m(rows.size(), ncols);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < ncols; ++j)
            m(i, j) = rows[i].at(j);
    return m;
}

xmatrix to_exact(const dmatrix& a)
{
    xmatrix m(a.nrows(), a.ncols());
    for (std::size_t i = 0; i < a.nrows(); ++i)
        for (std::size_t j = 0; j < a.ncols(); ++j)
            m(i, j) = exact_integer::from_double(a(i, j));
    return m;
}

struct exact_result {
    vorlith::cone_generators<exact_integer> out;
    std::string log;
};

exact_result solve_exact(const xmatrix& ineqs, const options& opt)
{
    exact_result r;
    std::ostringstream log;
    std::uint32_t state = 0;
    const vorlith::cone_request<vorlith::exact_arithmetic> request{
        vorlith::exact_arithmetic{},
        opt.want_edges != 0,
        opt.order,
        opt.filter_by_next != 0,
        opt.edge_test_per_ray != 0,
        opt.filter_edges != 0,
        vorlith::log_context{0, 1, log},
        static_cast<unsigned>(opt.threads),
        nullptr,
        &state};
    vorlith::double_description(ineqs, request, r.out);
    r.log = log.str();
    return r;
}

// The double core with the same options, its random state starting at 0 too.
result solve_double(const dmatrix& ineqs, options opt)
{
    std::uint32_t state = 0;
    opt.random_state = &state;
    opt.log_to_stream = 1;
    return solve(ineqs, opt);
}

exact_integer row_gcd(const exact_integer* row, std::size_t n) { return Moravex::gcd(row, n); }

// Every ray primitive, with the exact values of the inequalities at it.
void expect_primitive_with_exact_values(const xmatrix& ineqs, const exact_result& r)
{
    const xmatrix& rays = r.out.rays;
    const std::size_t d = ineqs.ncols();
    ASSERT_EQ(rays.ncols(), d);
    ASSERT_EQ(r.out.ray_values.nrows(), rays.nrows());
    ASSERT_EQ(r.out.ray_values.ncols(), ineqs.nrows());
    for (std::size_t k = 0; k < rays.nrows(); ++k) {
        EXPECT_EQ(row_gcd(rays.row_data(k), d), exact_integer(1)) << "ray " << k;
        for (std::size_t i = 0; i < ineqs.nrows(); ++i)
            EXPECT_EQ(r.out.ray_values(k, i), Moravex::dot(ineqs.row_data(i), rays.row_data(k), d))
                << "ray " << k << ", inequality " << i;
    }
}

TEST(ExactCore, WorkedExample)
{
    const xmatrix a = to_exact({{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}}, 3);
    const exact_result r = solve_exact(a, options());
    const xmatrix want_rays = to_exact({{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}, 3);
    const xmatrix want_values =
        to_exact({{2, 0, 2, 0}, {0, 2, 2, 0}, {2, 0, 0, 2}, {0, 2, 0, 2}}, 4);
    ASSERT_EQ(r.out.rays.nrows(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_EQ(r.out.rays(k, j), want_rays(k, j)) << k << ", " << j;
            EXPECT_EQ(r.out.ray_values(k, j), want_values(k, j)) << k << ", " << j;
        }
    ASSERT_EQ(r.out.edges.nrows(), 4u);
    const std::size_t pairs[4][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};
    for (std::size_t e = 0; e < 4; ++e) {
        EXPECT_EQ(r.out.edges(e, 0), pairs[e][0]);
        EXPECT_EQ(r.out.edges(e, 1), pairs[e][1]);
    }
    EXPECT_EQ(r.out.rays_constructed, 5);
    EXPECT_EQ(r.out.edges_constructed, 7);
    EXPECT_EQ(r.out.lineality.nrows(), 0u);
    EXPECT_EQ(r.out.lineality.ncols(), 3u);
}

// Small integer systems, where the double core decides every sign right: the
// exact core must take the same steps, so that rays come in the same order,
// each the double ray times its first nonzero magnitude, with the same edges,
// counters and log.
void expect_same_as_double(const dmatrix& a, const options& opt)
{
    SCOPED_TRACE(describe(opt));
    const result twin = solve_double(a, opt);
    const xmatrix exact_a = to_exact(a);
    const exact_result r = solve_exact(exact_a, opt);
    expect_primitive_with_exact_values(exact_a, r);
    ASSERT_EQ(r.out.rays.nrows(), twin.rays.nrows());
    for (std::size_t k = 0; k < twin.rays.nrows(); ++k) {
        double scale = 0.0;
        for (std::size_t j = 0; j < a.ncols() && scale == 0.0; ++j)
            scale = std::fabs(r.out.rays(k, j).to_double());
        ASSERT_GT(scale, 0.0) << "ray " << k;
        for (std::size_t j = 0; j < a.ncols(); ++j)
            EXPECT_NEAR(r.out.rays(k, j).to_double() / scale, twin.rays(k, j), 1e-9)
                << "ray " << k << ", coordinate " << j;
        for (std::size_t i = 0; i < a.nrows(); ++i)
            EXPECT_NEAR(r.out.ray_values(k, i).to_double() / scale, twin.ray_values(k, i), 1e-9)
                << "ray " << k << ", value " << i;
    }
    EXPECT_EQ(r.out.lineality.nrows(), twin.lineality.nrows());
    if (opt.want_edges != 0) {
        ASSERT_EQ(r.out.edges.nrows(), twin.edges.nrows());
        for (std::size_t e = 0; e < twin.edges.nrows(); ++e) {
            EXPECT_EQ(r.out.edges(e, 0), twin.edges(e, 0)) << "edge " << e;
            EXPECT_EQ(r.out.edges(e, 1), twin.edges(e, 1)) << "edge " << e;
        }
    }
    EXPECT_EQ(r.out.rays_constructed, twin.rays_constructed);
    EXPECT_EQ(r.out.edges_constructed, twin.edges_constructed);
    EXPECT_EQ(r.log, twin.log);
}

TEST(ExactCore, SameStepsAsDoublesWhereDoublesAreExact)
{
    std::vector<dmatrix> systems;
    for (std::uint64_t seed = 1; seed <= 3; ++seed)
        systems.push_back(random_polytope(seed, 3 + seed % 2, 10 + 2 * seed));
    // A cone with a lineality space of dimension 1 (the last coordinate is free).
    systems.push_back(
        to_matrix({{1, 1, 0, 0}, {1, -1, 0, 0}, {1, 0, 1, 0}, {1, 0, -1, 0}, {2, 1, 1, 0}}));
    for (const dmatrix& a : systems)
        for (options opt : option_grid()) {
            expect_same_as_double(a, opt);
            if (opt.order == 0 && opt.edge_test_per_ray == 1) {
                opt.threads = 3;
                expect_same_as_double(a, opt);
            }
        }
}

// The box N <= x_i <= N + 1 (i = 1, 2, 3) with t >= 0, homogenised: rows
// (-N, e_i), (N + 1, -e_i). Its vertices (1, N + s), s in {0, 1}^3, and the
// twelve edges of a cube. With N near 1e17 or 2^60, N + 1 is no double.
integer_rows offset_box(const exact_integer& n)
{
    integer_rows rows;
    for (std::size_t i = 1; i <= 3; ++i) {
        std::vector<exact_integer> low(4), high(4);
        low[0] = -n;
        low[i] = 1;
        high[0] = n + exact_integer(1);
        high[i] = -1;
        rows.push_back(low);
        rows.push_back(high);
    }
    rows.push_back({1, 0, 0, 0});
    return rows;
}

using exact_ray = std::vector<exact_integer>;

struct known_answer {
    std::vector<exact_ray> rays;
    std::set<std::pair<std::size_t, std::size_t>> edges;  // numbers in rays
};

known_answer box_answer(const exact_integer& n)
{
    known_answer a;
    for (unsigned s = 0; s < 8; ++s) {
        exact_ray v{1, n, n, n};
        for (unsigned i = 0; i < 3; ++i)
            if ((s >> i) & 1u)
                v[i + 1] += exact_integer(1);
        a.rays.push_back(v);
    }
    for (unsigned s = 0; s < 8; ++s)
        for (unsigned i = 0; i < 3; ++i)
            if (((s >> i) & 1u) == 0)
                a.edges.insert({s, s | (1u << i)});
    return a;
}

// The segment 0 <= x <= 1e8 of the tool's H-representation, homogenised:
// rows (0, 1), (1e8, -1), with (1, 0) for t >= 0; vertices (1, 0), (1, 1e8).
known_answer segment_answer()
{
    known_answer a;
    a.rays = {{1, 0}, {1, 100000000}};
    a.edges = {{0, 1}};
    return a;
}

struct wide_case {
    std::string name;
    integer_rows ineqs;
    std::size_t ncols;
    known_answer answer;
};

void PrintTo(const wide_case& c, std::ostream* os) { *os << c.name; }

class ExactWideNumbers : public ::testing::TestWithParam<wide_case> {};

TEST_P(ExactWideNumbers, ExactAnswerUnderEveryOption)
{
    const wide_case& c = GetParam();
    const xmatrix a = to_exact(c.ineqs, c.ncols);
    for (options opt : option_grid()) {
        for (int threads : {1, 3}) {
            opt.threads = threads;
            SCOPED_TRACE(describe(opt));
            const exact_result r = solve_exact(a, opt);
            expect_primitive_with_exact_values(a, r);
            ASSERT_EQ(r.out.rays.nrows(), c.answer.rays.size());
            std::vector<std::size_t> to_answer;
            for (std::size_t k = 0; k < r.out.rays.nrows(); ++k) {
                const exact_ray got(r.out.rays.row_data(k), r.out.rays.row_data(k) + c.ncols);
                std::size_t found = c.answer.rays.size();
                for (std::size_t q = 0; q < c.answer.rays.size(); ++q)
                    if (c.answer.rays[q] == got)
                        found = q;
                ASSERT_LT(found, c.answer.rays.size()) << "ray " << k << " is no vertex";
                to_answer.push_back(found);
            }
            EXPECT_EQ(std::set<std::size_t>(to_answer.begin(), to_answer.end()).size(),
                      to_answer.size())
                << "a vertex twice";
            std::set<std::pair<std::size_t, std::size_t>> edges;
            for (std::size_t e = 0; e < r.out.edges.nrows(); ++e) {
                const std::size_t x = to_answer.at(r.out.edges(e, 0));
                const std::size_t y = to_answer.at(r.out.edges(e, 1));
                edges.insert({std::min(x, y), std::max(x, y)});
            }
            EXPECT_EQ(edges, c.answer.edges);
            EXPECT_EQ(edges.size(), r.out.edges.nrows());
        }
    }
}

exact_integer power_of_ten(unsigned k)
{
    exact_integer p = 1;
    for (unsigned i = 0; i < k; ++i)
        p *= exact_integer(10);
    return p;
}

const exact_integer two_to_60 = exact_integer(std::int64_t{1} << 60);

INSTANTIATE_TEST_SUITE_P(
    Cases, ExactWideNumbers,
    ::testing::Values(
        wide_case{"Segment1e8", {{0, 1}, {100000000, -1}, {1, 0}}, 2, segment_answer()},
        wide_case{"BoxAt1e17", offset_box(power_of_ten(17)), 4, box_answer(power_of_ten(17))},
        wide_case{"BoxAt2To60", offset_box(two_to_60), 4, box_answer(two_to_60)},
        // Beyond the machine word: the numbers are promoted on the way.
        wide_case{"BoxAt1e40", offset_box(power_of_ten(40)), 4, box_answer(power_of_ten(40))}),
    case_name());

}  // namespace
