// The kept edges' list across the edges of its chunks of room: appends in
// pieces that straddle them, rewiring in place that shrinks the list below a
// chunk, and appends after that land where the list ends.
#include "solver/kept_edges.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using vorlith::detail::edge_fate;
using vorlith::detail::edge_list;
using vorlith::detail::ray_pair;

constexpr std::size_t chunk = edge_list::chunk_edges;

ray_pair edge_of(std::size_t u)
{
    return {static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(u + 1)};
}

TEST(KeptEdges, ListKeepsItsEdgesAcrossChunksAsItGrowsAndShrinks)
{
    edge_list edges;
    std::vector<ray_pair> expected;
    for (const std::size_t piece : {std::size_t{5}, chunk - 5, chunk + 3, 2 * chunk - 1}) {
        std::vector<ray_pair> pairs;
        for (std::size_t u = 0; u < piece; ++u)
            pairs.push_back(edge_of(expected.size() + u));
        edges.append(pairs.data(), pairs.data() + pairs.size());
        expected.insert(expected.end(), pairs.begin(), pairs.end());
    }
    ASSERT_EQ(edges.size(), expected.size());
    for (std::size_t u = 0; u < expected.size(); ++u)
        ASSERT_EQ(edges[u], expected[u]) << "edge " << u;

    // Every third edge kept, every third made to end at a new ray, the rest
    // dropped: the list ends within its first two chunks.
    std::vector<edge_fate> fate(edges.size());
    std::vector<std::uint32_t> ids(8 * chunk);
    for (std::size_t k = 0; k < ids.size(); ++k)
        ids[k] = static_cast<std::uint32_t>(k + 1);
    std::vector<ray_pair> rewired;
    constexpr std::uint32_t first_new = 1000000;
    std::uint32_t next_new = first_new;
    for (std::size_t u = 0; u < fate.size(); ++u) {
        const ray_pair e = expected[u];
        switch (u % 3) {
        case 0:
            fate[u] = edge_fate::kept;
            rewired.push_back({ids[e.first], ids[e.second]});
            break;
        case 1:
            fate[u] = edge_fate::new_second;
            rewired.push_back({ids[e.first], next_new++});
            break;
        default: fate[u] = edge_fate::dropped; break;
        }
    }
    vorlith::detail::rewire_edges(edges, fate, ids, first_new);
    ASSERT_EQ(edges.size(), rewired.size());
    for (std::size_t u = 0; u < rewired.size(); ++u)
        ASSERT_EQ(edges[u], rewired[u]) << "edge " << u;

    const std::vector<ray_pair> more(chunk, ray_pair{3, 4});
    edges.append(more.data(), more.data() + more.size());
    ASSERT_EQ(edges.size(), rewired.size() + chunk);
    EXPECT_EQ(edges[rewired.size() - 1], rewired.back());
    EXPECT_EQ(edges[rewired.size()], (ray_pair{3, 4}));
    EXPECT_EQ(edges[edges.size() - 1], (ray_pair{3, 4}));
    edges.clear();
    EXPECT_EQ(edges.size(), 0u);
}

}  // namespace
