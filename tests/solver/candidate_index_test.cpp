// The candidate index against the plain search that compares a ray with
// every other: for each ray the index covers, the same candidates in the
// same order with the same union sizes, whether the index grouped its zero
// subsets on one thread or on several.
#include "solver/candidate_search.hpp"
#include "solver/ray_records.hpp"
#include "solver/record_tables.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using vorlith::detail::candidate_index;
using vorlith::detail::candidate_list;

struct index_case {
    std::size_t rays, positions, rank;
    std::size_t spread;  // the zeros lie among the first q + spread positions
    unsigned seed;
};

// Rays on q or q + 1 of the positions (q = rank - 2), one in fifty on more.
vorlith::detail::ray_records<double> random_records(const index_case& c)
{
    std::mt19937 random(c.seed);
    const std::size_t q = c.rank - 2;
    vorlith::detail::ray_records<double> records(1, c.positions);
    std::vector<std::size_t> order(c.positions);
    for (std::size_t k = 0; k < c.rays; ++k) {
        std::vector<std::uint32_t> support(records.words(), 0);
        for (std::size_t p = 0; p < c.positions; ++p)
            support[p / 32] |= std::uint32_t{1} << (p % 32);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::shuffle(order.begin(), order.begin() + static_cast<long>(q + c.spread), random);
        const std::size_t zeros = q + random() % 2 + (k % 50 == 0 ? 2 : 0);
        for (std::size_t z = 0; z < zeros; ++z)
            support[order[z] / 32] &= ~(std::uint32_t{1} << (order[z] % 32));
        double coord = 1.0;
        records.append(&coord, support.data());
    }
    return records;
}

TEST(CandidateIndex, GivesTheCandidatesOfTheFullComparisonOnAnyThreadCount)
{
    // Enough rays that several threads group the subsets in parts, and
    // narrow spreads so that many rays share a subset.
    const index_case cases[] = {{20000, 24, 10, 6, 1}, {12000, 40, 14, 8, 2}, {9000, 70, 30, 6, 3}};
    for (const index_case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        const auto records = random_records(c);
        std::vector<std::size_t> identity(c.rays);
        std::iota(identity.begin(), identity.end(), std::size_t{0});
        vorlith::detail::record_tables tables(records, c.rank, c.positions - 1, identity, 0, c.rays,
                                              1);
        tables.arrange(1);
        const std::size_t bound = tables.last() + 3 - tables.rank();
        candidate_list by_comparing(c.rays);
        for (unsigned threads : {1u, 3u, 8u}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            // A list collects each ray once: it marks what it saw by the ray.
            candidate_list by_index(c.rays);
            const candidate_index index(tables, bound, threads);
            std::size_t covered = 0;
            for (std::size_t i = 0; i < c.rays; i += 7) {
                if (!index.covers(i))
                    continue;
                ++covered;
                index.collect(tables, i, bound, by_index);
                by_comparing.clear();
                vorlith::detail::find_candidates(tables, 0, i, i, bound, by_comparing);
                vorlith::detail::find_candidates(tables, i + 1, c.rays, i, bound, by_comparing);
                ASSERT_EQ(by_index.rays, by_comparing.rays) << "ray " << i;
                ASSERT_EQ(by_index.union_sizes, by_comparing.union_sizes) << "ray " << i;
            }
            EXPECT_GT(covered, c.rays / 8);
        }
    }
}

}  // namespace
