// The main iteration on small cones whose every output can be traced by
// hand: rays in output order, values, edges, counters; and the ray
// normalisation.
#include "solver/double_description.hpp"

#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vorlith_test;

struct exact_case {
    std::string name;
    row_vectors ineqs;
    std::size_t ncols;
    row_vectors rays;
    row_vectors ray_values;
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    row_vectors lineality;
    std::int64_t rays_constructed, edges_constructed;
};

void PrintTo(const exact_case& c, std::ostream* os) { *os << c.name; }

class ExactRun : public ::testing::TestWithParam<exact_case> {};

void expect_exact(const dmatrix& got, const row_vectors& want, std::size_t ncols, const char* what)
{
    EXPECT_EQ(got.ncols(), ncols) << what;
    ASSERT_EQ(got.nrows(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        for (std::size_t j = 0; j < ncols; ++j)
            EXPECT_EQ(got(i, j), want[i][j]) << what << " (" << i << ", " << j << ")";
}

TEST_P(ExactRun, MatchesTheTrace)
{
    const exact_case& c = GetParam();
    const dmatrix ineqs = to_matrix(c.ineqs, c.ncols);
    result r;
    std::ostringstream log;
    const dmatrix eqs(0, c.ncols);
    const options opt;  // edges wanted, the other options at the module's defaults
    vorlith::double_description(ineqs, params_for(ineqs, eqs, r, opt, log));

    expect_exact(r.rays, c.rays, c.ncols, "rays");
    expect_exact(r.ray_values, c.ray_values, c.ineqs.size(), "ray_values");
    expect_exact(r.lineality, c.lineality, c.ncols, "lineality");
    ASSERT_EQ(r.edges.nrows(), c.edges.size());
    EXPECT_EQ(r.edges.ncols(), 2u);
    for (std::size_t e = 0; e < c.edges.size(); ++e) {
        EXPECT_EQ(r.edges(e, 0), c.edges[e].first) << "edge " << e;
        EXPECT_EQ(r.edges(e, 1), c.edges[e].second) << "edge " << e;
    }
    EXPECT_EQ(r.rays_constructed, c.rays_constructed);
    EXPECT_EQ(r.edges_constructed, c.edges_constructed);
    EXPECT_EQ(log.str(), "");
}

const exact_case exact_cases[] = {
    // The square cone |x| <= z, |y| <= z, pivots 1, 3, 2, then inequality 4.
    {"WorkedExample",
     {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}},
     3,
     {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
     {{2, 0, 2, 0}, {0, 2, 2, 0}, {2, 0, 0, 2}, {0, 2, 0, 2}},
     {{0, 1}, {0, 2}, {1, 3}, {2, 3}},
     {},
     5,
     7},
    // The square cut by x + y <= 1.5 z and x <= 0.75 z, then a redundant z >= 0:
    // the rays made last come first, each divided by its first coordinate.
    {"Pentagon",
     {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}, {-1, -1, 1.5}, {-1, 0, 0.75}, {0, 0, 1}},
     3,
     {{1, -2 / 1.5, 2 / 1.5}, {1, 1, 1 / 0.75}, {1, 2, 2}, {-1, -1, 1}, {-1, 1, 1}},
     {{0.5 / 1.5, 3.5 / 1.5, 4 / 1.5, 0, 3.5 / 1.5, 0, 2 / 1.5},
      {0.25 / 0.75, 1.75 / 0.75, 0.25 / 0.75, 1.75 / 0.75, 0, 0, 1 / 0.75},
      {1, 3, 0, 4, 0, 0.5, 2},
      {2, 0, 2, 0, 3.5, 1.75, 1},
      {2, 0, 0, 2, 1.5, 1.75, 1}},
     {{0, 1}, {0, 3}, {1, 2}, {2, 4}, {3, 4}},
     {},
     9,
     10},
    // r = w: no iteration, the starting rays come out and every pair is an edge.
    {"NoIteration",
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
     3,
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
     {{0, 1}, {0, 2}, {1, 2}},
     {},
     3,
     6},
    // A redundant inequality keeps the rays but moves those on its hyperplane first.
    {"RedundantReordersRays",
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}},
     3,
     {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
     {{0, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}},
     {{0, 1}, {0, 2}, {1, 2}},
     {},
     3,
     6},
    // A value of exactly eps is on the hyperplane: e0 is neither cut nor
    // combined with e2, and stays before the new ray.
    {"ValueAtEpsLiesOnHyperplane",
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1e-8, 1, -1}},
     3,
     {{1, 0, 0}, {0, 1, 1}, {0, 1, 0}},
     {{1, 0, 0, 1e-8}, {0, 1, 1, 0}, {0, 1, 0, 1}},
     {{0, 1}, {0, 2}, {1, 2}},
     {},
     4,
     6},
    // Only the origin: the last ray is cut off, nothing is left to pair.
    {"EmptyCone", {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 2, {}, {}, {}, {}, 2, 1},
    // Rank 0: the first iteration finds no ray and stops.
    {"AllZero", {{0, 0}, {0, 0}, {0, 0}}, 2, {}, {}, {}, {{1, 0}, {0, 1}}, 0, 0},
    {"NoInequalities", {}, 2, {}, {}, {}, {{1, 0}, {0, 1}}, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExactRun, ::testing::ValuesIn(exact_cases), case_name());

result logged_run(const dmatrix& a, int order, int filter_by_next)
{
    options opt;
    opt.order = order;
    opt.filter_by_next = filter_by_next;
    opt.log_to_stream = 1;
    return solve(a, opt);
}

// The whole run, log included, is the same.
bool same_run(const result& x, const result& y)
{
    return x.log == y.log && to_rows(x.rays) == to_rows(y.rays) &&
           to_rows(x.ray_values) == to_rows(y.ray_values) && x.edges.nrows() == y.edges.nrows() &&
           x.rays_constructed == y.rays_constructed && x.edges_constructed == y.edges_constructed;
}

TEST(DoubleDescription, OptionsThatMustNotMatter)
{
    bool static_differs = false;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const dmatrix a = random_polytope(seed, 4, 12);
        // Dynamic rules run the edge construction with filter_by_next 0 whatever is asked.
        for (int order : {4, 5, 7, 8})
            EXPECT_TRUE(same_run(logged_run(a, order, 1), logged_run(a, order, 0)))
                << "order " << order;
        // Codes outside 0..8 are minindex, filter_by_next included.
        for (int by_next : {0, 1})
            for (int order : {-1, 9, 1000})
                EXPECT_TRUE(same_run(logged_run(a, order, by_next), logged_run(a, 0, by_next)))
                    << "order " << order;
        static_differs = static_differs || !same_run(logged_run(a, 0, 1), logged_run(a, 0, 0));
    }
    // Otherwise the systems above could not tell whether the option is ignored.
    EXPECT_TRUE(static_differs);
}

struct normalize_case {
    std::string name;
    std::vector<double> coords, values;
    std::vector<double> want_coords, want_values;
};

void PrintTo(const normalize_case& c, std::ostream* os) { *os << c.name; }

class NormalizeRay : public ::testing::TestWithParam<normalize_case> {};

TEST_P(NormalizeRay, ScalesByFirstSignificantCoordinate)
{
    const normalize_case& c = GetParam();
    Moravex::vector<double> coords(c.coords.size(), c.coords.data());
    Moravex::vector<double> values(c.values.size(), c.values.data());
    const double eps = 1e-8;
    vorlith::normalize_ray(coords, values, eps);
    ASSERT_EQ(coords.size(), c.want_coords.size());
    ASSERT_EQ(values.size(), c.want_values.size());
    for (std::size_t i = 0; i < coords.size(); ++i)
        EXPECT_EQ(coords[i], c.want_coords[i]) << "coords[" << i << "]";
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], c.want_values[i]) << "values[" << i << "]";
}

const normalize_case normalize_cases[] = {
    // -4 is the first magnitude above eps; the sign survives, small entries become 0.
    {"FirstSignificantNegative", {0, 1e-9, -4, 2}, {8, 2e-8, -1}, {0, 0, -1, 0.5}, {2, 0, -0.25}},
    // A coordinate of exactly eps is not significant, and an entry of exactly eps is kept.
    {"EntriesAtEpsKept", {1e-8, 1}, {1e-8, 5e-9}, {1e-8, 1}, {1e-8, 0}},
    // No significant coordinate: everything is divided by eps.
    {"AllCoordinatesTiny", {1e-9, -5e-9}, {2e-9, 0}, {1e-9 / 1e-8, -5e-9 / 1e-8}, {2e-9 / 1e-8, 0}},
    {"AlreadyNormal", {1, -2, 0}, {0, 3}, {1, -2, 0}, {0, 3}},
};

INSTANTIATE_TEST_SUITE_P(Cases, NormalizeRay, ::testing::ValuesIn(normalize_cases), case_name());

}  // namespace

namespace {

// A NaN value lies on no side of a hyperplane. An edge from such a ray to a
// ray cut off by the same inequality used to be kept while its cut-off end
// was destroyed, and the next scan read the freed ray (the sanitizer build
// reports it). The literal system came from fuzzing. The public entry now
// refuses infinite entries, but values overflowing to Inf and NaN from finite
// ones still reach the core, so the core is run directly.
TEST(DoubleDescription, NaNValuesDropEdgesToRaysThatAreCutOff)
{
    const double inf = std::numeric_limits<double>::infinity();
    const dmatrix a = to_matrix({{-1, -1, 2}, {8, 2, 2}, {8, 2, -2}, {8, 2, 9}, {-inf, 2, 0}});
    std::vector<options> runs;
    for (options opt : option_grid())
        for (const double eps : {1e-8, 0.0}) {
            opt.eps = eps;
            runs.push_back(opt);
        }
    for (const options& opt : runs) {
        SCOPED_TRACE(describe(opt));
        result got;
        std::ostringstream log;
        const dmatrix eqs(0, 3);
        vorlith::double_description(a, params_for(a, eqs, got, opt, log));
        EXPECT_EQ(got.rays.ncols(), 3u);
        for (std::size_t e = 0; e < got.edges.nrows(); ++e) {
            EXPECT_LT(got.edges(e, 0), got.rays.nrows());
            EXPECT_LT(got.edges(e, 1), got.rays.nrows());
        }
    }
}

}  // namespace
