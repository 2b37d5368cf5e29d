// The combinatorial adjacency test on hand-built ray pools: both methods,
// the look-ahead filter, the sign tolerance, dynamic column order and the
// thresholds of the progress lines.
#include "solver/construct_edges.hpp"

#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vorlith_test;
using vorlith::position_list;

// A pool of rays that owns its records.
struct pool {
    std::vector<std::unique_ptr<vorlith::ray>> owned;
    vorlith::ray_list list;

    void add(const std::vector<double>& coords, const std::vector<double>& values)
    {
        owned.push_back(make_ray(coords, values));
        list.push_back(owned.back().get());
    }
    std::size_t number_of(const vorlith::ray* r) const
    {
        for (std::size_t k = 0; k < owned.size(); ++k)
            if (owned[k].get() == r)
                return k;
        return owned.size();
    }
};

struct edge_call {
    edge_call(std::size_t w_, std::size_t r_, std::size_t last_, int static_order_ = 1,
              int filter_edges_ = 0)
        : w(w_), r(r_), last(last_), static_order(static_order_), filter_edges(filter_edges_)
    {
    }
    std::size_t w, r, last;
    int static_order;
    int filter_edges;
    int filter_by_next = 1;
    int per_ray = 1;
    int log_console = 0;
    int log_to_stream = 1;
    int threads = 1;
    double eps = 1e-8;
    position_list processed, remaining;
};

struct edge_run {
    std::vector<std::pair<std::size_t, std::size_t>> edges;  // pool numbers, in list order
    std::size_t count = 0;
    std::string log;
};

edge_run run(const pool& p, const edge_call& c, vorlith::edge_list* list = nullptr)
{
    vorlith::edge_list own;
    vorlith::edge_list& edges = list ? *list : own;
    const std::size_t before = edges.size();
    edge_run out;
    out.count = 12345;
    std::ostringstream log;
    vorlith::construct_edges(c.w, c.r, c.last, c.processed, c.remaining, p.list, edges,
                             c.static_order, out.count, c.filter_edges, c.filter_by_next, c.per_ray,
                             c.log_console, c.log_to_stream, log, c.eps, c.threads);
    std::size_t k = 0;
    for (const auto& e : edges)
        if (k++ >= before)
            out.edges.push_back({p.number_of(e.first), p.number_of(e.second)});
    out.log = log.str();
    return out;
}

using pairs = std::vector<std::pair<std::size_t, std::size_t>>;

// z + x >= 0, z - x >= 0, z + y >= 0, z - y >= 0 (positions 0..3) and the four
// rays of the square cone; later positions, when asked for, hold extra values.
pool square(const row_vectors& later = {{}, {}, {}, {}})
{
    const row_vectors coords = {{1, 1, 1}, {1, -1, 1}, {-1, 1, 1}, {-1, -1, 1}};
    const row_vectors values = {{2, 0, 2, 0}, {2, 0, 0, 2}, {0, 2, 2, 0}, {0, 2, 0, 2}};
    pool p;
    for (std::size_t k = 0; k < 4; ++k) {
        std::vector<double> v = values[k];
        v.insert(v.end(), later[k].begin(), later[k].end());
        p.add(coords[k], v);
    }
    return p;
}

const pairs square_edges = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};

TEST(ConstructEdges, SquareConeBothMethods)
{
    pool p = square();
    // An edge already in the list stays in front; only new ones are counted.
    vorlith::ray other;
    for (int per_ray : {1, 0}) {
        SCOPED_TRACE(per_ray ? "per-ray" : "pairwise");
        vorlith::edge_list list{{&other, &other}};
        edge_call c{4, 3, 3};
        c.per_ray = per_ray;
        const edge_run got = run(p, c, &list);
        EXPECT_EQ(got.edges, square_edges);
        EXPECT_EQ(got.count, 4u);
        ASSERT_EQ(list.size(), 5u);
        EXPECT_EQ(list.front().first, &other);
        for (const auto& e : list) {
            if (e.first != &other) {
                EXPECT_LT(p.number_of(e.first), p.number_of(e.second)) << "lower number first";
            }
        }
        EXPECT_EQ(got.log, per_ray ? "        All 4 rays being scanned\n"
                                   : "        4 rays\n        All 6 pairs of rays being scanned\n");
        // No ray is changed.
        EXPECT_EQ(p.owned[3]->values[3], 2.0);
        EXPECT_EQ(p.owned[3]->coords[0], -1.0);
    }
}

struct pool_case {
    std::string name;
    row_vectors coords, values;
    edge_call call;
    pairs edges;
};

void PrintTo(const pool_case& c, std::ostream* os) { *os << c.name; }

class EdgePool : public ::testing::TestWithParam<pool_case> {};

TEST_P(EdgePool, SameEdgesWithBothMethods)
{
    const pool_case& c = GetParam();
    pool p;
    for (std::size_t k = 0; k < c.values.size(); ++k)
        p.add(c.coords.empty() ? std::vector<double>{1.0} : c.coords[k], c.values[k]);
    for (int per_ray : {1, 0}) {
        SCOPED_TRACE(per_ray ? "per-ray" : "pairwise");
        edge_call call = c.call;
        call.per_ray = per_ray;
        const edge_run got = run(p, call);
        EXPECT_EQ(got.edges, c.edges);
        EXPECT_EQ(got.count, c.edges.size());
    }
}

edge_call dynamic_call()
{
    edge_call c{6, 3, 3};
    c.static_order = 0;
    c.processed = {0, 1, 2, 5};
    c.remaining = {4, 3};
    return c;
}

edge_call filtered(int by_next)
{
    edge_call c{6, 3, 3};
    c.filter_edges = 1;
    c.filter_by_next = by_next;
    return c;
}

const row_vectors square_values = {{2, 0, 2, 0}, {2, 0, 0, 2}, {0, 2, 2, 0}, {0, 2, 0, 2}};
// The square with two later positions: (R0, R1) first meet a violation
// where R1 is 0 and only in the second column lie strictly apart; R3 is
// never strictly apart from R1 or R2.
const row_vectors square_with_later = {
    {2, 0, 2, 0, -1, -1}, {2, 0, 0, 2, 0, 1}, {0, 2, 2, 0, 1, 1}, {0, 2, 0, 2, 1, 0}};

const pool_case pool_cases[] = {
    // +-eps has sign 0: R0 still lies on the hyperplanes 1 and 3.
    {"ValuesAtEpsHaveSignZero",
     {},
     {{2, 1e-8, 2, -1e-8}, {2, 0, 0, 2}, {0, 2, 2, 0}, {0, 2, 0, 2}},
     {4, 3, 3},
     square_edges},
    {"ValuesAboveEpsCount",
     {},
     {{2, 2e-8, 2, -2e-8}, {2, 0, 0, 2}, {0, 2, 2, 0}, {0, 2, 0, 2}},
     {4, 3, 3},
     {{1, 3}, {2, 3}}},
    // A copy of R0: each blocks the other's edges, but the two are adjacent.
    {"EqualSupportSets",
     {},
     {{2, 0, 2, 0}, {4, 0, 4, 0}, {2, 0, 0, 2}, {0, 2, 2, 0}, {0, 2, 0, 2}},
     {4, 3, 3},
     {{0, 1}, {2, 4}, {3, 4}}},
    {"OneRay", {}, {{2, 0, 2, 0}}, {4, 3, 3}, {}},
    {"FilterWithoutLaterColumnsSkipsAll", {}, square_values, {4, 3, 3, 1, 1}, {}},
    {"FilterAnyLaterSplit", {}, square_with_later, filtered(0), {{0, 1}, {0, 2}}},
    {"FilterFirstLaterViolation", {}, square_with_later, filtered(1), {{0, 2}}},
    {"UnfilteredIgnoresLaterColumns", {}, square_with_later, {6, 3, 3}, square_edges},
    // Dynamic order: the support sets are the processed positions 0, 1, 2, 5;
    // positions 3 and 4, still to come, must not enter them.
    {"DynamicOrderUsesProcessedPositions",
     {},
     {{2, 0, 2, 1, 1, 0}, {2, 0, 0, 1, 1, 2}, {0, 2, 2, 1, 1, 0}, {0, 2, 0, 1, 1, 2}},
     dynamic_call(),
     square_edges},
};

INSTANTIATE_TEST_SUITE_P(Cases, EdgePool, ::testing::ValuesIn(pool_cases), case_name());

TEST(ConstructEdges, EmptyPoolWritesNothing)
{
    pool p;
    vorlith::ray other;
    vorlith::edge_list list{{&other, &other}};
    for (int per_ray : {1, 0}) {
        cout_capture out;
        edge_call c{4, 3, 3};
        c.per_ray = per_ray;
        c.log_console = 1;
        const edge_run got = run(p, c, &list);
        EXPECT_EQ(got.count, 0u);
        EXPECT_EQ(list.size(), 1u);
        EXPECT_EQ(got.log, "");
        EXPECT_EQ(out.text(), "");
    }
}

TEST(ConstructEdges, OneRayMessages)
{
    pool p;
    p.add({1, 1, 1}, {2, 0, 2, 0});
    edge_call c{4, 3, 3};
    EXPECT_EQ(run(p, c).log, "        All 1 rays being scanned\n");
    c.per_ray = 0;
    EXPECT_EQ(run(p, c).log, "        1 rays\n        All 0 pairs of rays being scanned\n");
}

// The vertices of the d-cube, homogenised: rays (1, s) for s in {-1, 1}^d,
// inequalities x0 + xi >= 0 and x0 - xi >= 0; adjacent when s differs once.
pool cube(std::size_t d)
{
    pool p;
    for (std::size_t mask = 0; mask < (std::size_t{1} << d); ++mask) {
        std::vector<double> coords{1.0}, values;
        for (std::size_t i = 0; i < d; ++i)
            coords.push_back((mask >> i) & 1 ? 1.0 : -1.0);
        for (std::size_t i = 0; i < d; ++i) {
            values.push_back(1.0 + coords[i + 1]);
            values.push_back(1.0 - coords[i + 1]);
        }
        p.add(coords, values);
    }
    return p;
}

TEST(ConstructEdges, CubeEdgesIndependentOfMethodAndThreads)
{
    for (std::size_t d : {3u, 5u, 6u}) {
        SCOPED_TRACE("d = " + std::to_string(d));
        pool p = cube(d);
        pairs expected;
        for (std::size_t a = 0; a < p.owned.size(); ++a)
            for (std::size_t b = a + 1; b < p.owned.size(); ++b) {
                const std::size_t diff = a ^ b;
                if ((diff & (diff - 1)) == 0)
                    expected.push_back({a, b});
            }
        ASSERT_EQ(expected.size(), d << (d - 1));
        for (int per_ray : {1, 0})
            for (int threads : {1, 3}) {
                SCOPED_TRACE("per_ray " + std::to_string(per_ray) + ", threads " +
                             std::to_string(threads));
                edge_call c{2 * d, d + 1, 2 * d - 1};
                c.per_ray = per_ray;
                c.threads = threads;
                const edge_run got = run(p, c);
                EXPECT_EQ(got.edges, expected);
                EXPECT_EQ(got.count, expected.size());
            }
    }
}

// The per-ray test by its definition: rays i < f whose supports united
// have at most last - r + 3 positions, and no third ray's support inside.
pairs per_ray_by_definition(const pool& p, std::size_t positions, std::size_t rank)
{
    std::vector<std::vector<bool>> support;
    for (const auto& r : p.owned) {
        std::vector<bool> s(positions);
        for (std::size_t j = 0; j < positions; ++j)
            s[j] = r->values[j] != 0.0;
        support.push_back(s);
    }
    pairs result;
    const std::size_t n = support.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t f = i + 1; f < n; ++f) {
            std::size_t united = 0;
            for (std::size_t j = 0; j < positions; ++j)
                united += support[i][j] || support[f][j];
            if (united > positions + 2 - rank)
                continue;
            bool refuted = false;
            for (std::size_t g = 0; g < n && !refuted; ++g) {
                if (g == i || g == f)
                    continue;
                bool inside = true;
                for (std::size_t j = 0; j < positions && inside; ++j)
                    inside = !support[g][j] || support[i][j] || support[f][j];
                refuted = inside;
            }
            if (!refuted)
                result.push_back({i, f});
        }
    return result;
}

// Pools large enough for the per-ray method to find candidates by shared
// zero sets: mostly rays on q or q + 1 hyperplanes (q = r - 2), a few on
// more (q + 2 .. q + 1 + spread), some with equal zero sets. When many rays
// are on more, every ray's candidates come from the rows of rays zero at
// each position, with one to eight planes of misses, over pools that end
// inside a word of those rows.
TEST(ConstructEdges, LargePoolsGiveThePairsOfTheDefinition)
{
    struct large_pool {
        std::size_t rays, positions, rank, on_more;
        unsigned seed;
        std::size_t spread = 3;
        std::size_t narrow = 6;  // zeros fall on the first q + narrow positions
    };
    const large_pool cases[] = {{700, 20, 8, 10, 1},         {900, 40, 12, 60, 2},
                                {600, 70, 30, 0, 3},         {701, 30, 10, 300, 4, 7, 9},
                                {517, 80, 14, 200, 5, 6, 8}, {450, 100, 70, 150, 6, 4, 6}};
    for (const large_pool& pc : cases) {
        SCOPED_TRACE("seed " + std::to_string(pc.seed));
        std::mt19937 random(pc.seed);
        const std::size_t q = pc.rank - 2;
        pool p;
        for (std::size_t k = 0; k < pc.rays; ++k) {
            std::vector<double> values(pc.positions, 1.0);
            std::size_t zeros = q + random() % 2;
            if (k < pc.on_more)
                zeros = q + 2 + random() % pc.spread;
            std::vector<std::size_t> order(pc.positions);
            for (std::size_t j = 0; j < pc.positions; ++j)
                order[j] = j;
            // A narrow range of positions makes zero sets overlap often.
            std::shuffle(order.begin(), order.begin() + static_cast<long>(q + pc.narrow), random);
            for (std::size_t z = 0; z < zeros; ++z)
                values[order[z]] = 0.0;
            p.add({1.0}, values);
        }
        const pairs expected = per_ray_by_definition(p, pc.positions, pc.rank);
        EXPECT_FALSE(expected.empty());
        for (int threads : {1, 3}) {
            edge_call c{pc.positions, pc.rank, pc.positions - 1};
            c.threads = threads;
            const edge_run got = run(p, c);
            EXPECT_EQ(got.edges, expected) << "threads " << threads;
            EXPECT_EQ(got.count, expected.size());
        }
    }
}

TEST(BitCount, CountsEveryWordUpToTheLastBit)
{
    const std::uint32_t set[] = {0xFFFFFFFFu, 0x00000001u, 0x80000000u, 0xAAAAAAAAu};
    const std::pair<std::size_t, std::size_t> cases[] = {{1, 32},  {32, 32}, {33, 33}, {64, 33},
                                                         {65, 34}, {96, 34}, {97, 50}, {128, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(vorlith::bit_count(set, c.first), c.second) << "nbits " << c.first;
}

// N rays whose union exceeds every size bound: no pair reaches the
// containment test, so only the scan itself costs time.
pool wide_pool(std::size_t n, std::size_t w)
{
    pool p;
    const std::vector<double> values(w, 1.0);
    for (std::size_t k = 0; k < n; ++k)
        p.add({1.0}, values);
    return p;
}

std::string ray_line(std::size_t i, std::size_t n)
{
    std::ostringstream s;
    s << "            Ray " << i << " / " << n << " (" << 100 * i / n << " %) on iteration 3 / 3\n";
    return s.str();
}

TEST(ConstructEdges, PerRayProgressAboveOneHundredRays)
{
    const std::pair<std::size_t, std::vector<std::size_t>> cases[] = {
        {100, {}}, {101, {1, 100, 101}}, {200, {1, 100, 200}}, {250, {1, 100, 200, 250}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("N = " + std::to_string(c.first));
        pool p = wide_pool(c.first, 3);
        std::string expected = "        All " + std::to_string(c.first) + " rays being scanned\n";
        for (std::size_t i : c.second)
            expected += ray_line(i, c.first);
        const edge_run got = run(p, {3, 3, 2});
        EXPECT_EQ(got.log, expected);
        EXPECT_EQ(got.count, 0u);
    }
}

TEST(ConstructEdges, PairwiseProgressAboveTenMillionPairs)
{
    // 4472 rays give 9,997,156 pairs, 4473 give 10,001,628.
    const std::pair<std::size_t, std::string> cases[] = {
        {4472, "        4472 rays\n        All 9997156 pairs of rays being scanned\n"},
        {4473, "        4473 rays\n        All 10001628 pairs of rays being scanned\n"
               "            Step 1 / 10001628 (0 %) on iteration 4 / 4\n"
               "            Step 10000000 / 10001628 (99 %) on iteration 4 / 4\n"
               "            Step 10001628 / 10001628 (100 %) on iteration 4 / 4\n"}};
    for (const auto& c : cases) {
        pool p = wide_pool(c.first, 4);
        edge_call call{4, 4, 3};
        call.per_ray = 0;
        const edge_run got = run(p, call);
        EXPECT_EQ(got.log, c.second);
        EXPECT_EQ(got.count, 0u);
    }
}

TEST(ConstructEdges, BothSinksGetTheSameText)
{
    pool p = wide_pool(101, 3);
    cout_capture out;
    edge_call c{3, 3, 2};
    c.log_console = 1;
    const edge_run got = run(p, c);
    EXPECT_EQ(out.text(), got.log);
    EXPECT_NE(got.log.find("Ray 101 / 101 (100 %)"), std::string::npos);
}

}  // namespace
