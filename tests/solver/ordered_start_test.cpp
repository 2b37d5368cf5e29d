// The default order's start in double precision: the first independent rows
// in sorted order can be nearly dependent, and the rays of that start then
// carry errors that later cost facets.
#include "support.hpp"

#include "solver/order_rules.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace {

using namespace vorlith_test;

// The facets of the cyclic polytope C(n, d), d = 2m even: n / (n - m) binom(n - m, m).
std::int64_t cyclic_facets(std::int64_t n, std::int64_t m)
{
    std::int64_t binom = 1;
    for (std::int64_t k = 1; k <= m; ++k)
        binom = binom * (n - m - k + 1) / k;
    return n * binom / (n - m);
}

struct moment_curve_case {
    int points;
    int dimension;
};

void PrintTo(const moment_curve_case& c, std::ostream* os)
{
    *os << "C(" << c.points << ", " << c.dimension << ")";
}

class OrderedStart : public ::testing::TestWithParam<moment_curve_case> {};

// Points (1, t, ..., t^d) for t = -n/2 .. n/2 - 1, every entry an integer
// below 2^53: sorted, the first d + 1 of them are the closest together, and
// a start basis kept in that order lost 23 of the 31059 facets of C(34, 8).
TEST_P(OrderedStart, MomentCurvePointsKeepEveryFacet)
{
    const moment_curve_case c = GetParam();
    row_vectors points;
    for (int i = 0; i < c.points; ++i) {
        const double t = i - c.points / 2;
        std::vector<double> row{1.0};
        for (int k = 1; k <= c.dimension; ++k)
            row.push_back(row.back() * t);
        points.push_back(row);
    }
    options opt;
    opt.want_edges = 0;
    opt.order = vorlith::lexicographic_rows;
    const result got = solve(to_matrix(points), opt);
    EXPECT_EQ(got.lineality.nrows(), 0u);
    EXPECT_EQ(static_cast<std::int64_t>(got.rays.nrows()),
              cyclic_facets(c.points, c.dimension / 2));
}

INSTANTIATE_TEST_SUITE_P(Cyclic, OrderedStart,
                         ::testing::Values(moment_curve_case{32, 8}, moment_curve_case{34, 8},
                                           moment_curve_case{46, 6}));

}  // namespace
