// The kept edges' list across the edges of its chunks of room: appends in
// pieces that straddle them, rewiring under new ids that shrinks the list
// below a chunk, and appends after that land where the list ends; rewiring
// under the same ids, which leaves holes until they are many.
#include "solver/kept_edges.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using vorlith::detail::edge_change;
using vorlith::detail::edge_fate;
using vorlith::detail::edge_hole;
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
    // dropped, under new ids: the list ends within its first two chunks.
    std::vector<std::vector<edge_change>> changes(2);
    std::vector<std::uint32_t> ids(8 * chunk);
    for (std::size_t k = 0; k < ids.size(); ++k)
        ids[k] = static_cast<std::uint32_t>(k + 1);
    std::vector<ray_pair> rewired;
    constexpr std::uint32_t first_new = 1000000;
    std::uint32_t next_new = first_new;
    for (std::size_t u = 0; u < expected.size(); ++u) {
        const ray_pair e = expected[u];
        std::vector<edge_change>& block = changes[u < chunk ? 0 : 1];
        switch (u % 3) {
        case 0: rewired.push_back({ids[e.first], ids[e.second]}); break;
        case 1:
            block.push_back({u, edge_fate::new_second});
            rewired.push_back({ids[e.first], next_new++});
            break;
        default: block.push_back({u, edge_fate::dropped}); break;
        }
    }
    vorlith::detail::rewire_edges(edges, changes, &ids, first_new);
    ASSERT_EQ(edges.size(), rewired.size());
    ASSERT_EQ(edges.holes(), 0u);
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

// Under the same ids each edge changes where it lies and an edge that goes
// leaves a hole, until the holes pass an eighth of the list: then the edges
// move up in their order, the holes of earlier rounds gone too.
TEST(KeptEdges, RewiringInPlaceLeavesHolesUntilTheyAreMany)
{
    struct rewire_case {
        std::size_t dropped_every;  // every so many edges one goes
        bool squeezed;
    };
    for (const rewire_case c : {rewire_case{10, false}, rewire_case{3, true}}) {
        SCOPED_TRACE(c.dropped_every);
        edge_list edges;
        std::vector<ray_pair> pairs;
        for (std::size_t u = 0; u < 100; ++u)
            pairs.push_back(edge_of(2 * u));
        edges.append(pairs.data(), pairs.data() + pairs.size());
        // A hole of an earlier round, at edge 1.
        edges.make_hole(1);
        std::vector<std::vector<edge_change>> changes(1);
        std::vector<ray_pair> left;  // the edges in order, holes as edge_hole
        std::uint32_t next_new = 500;
        for (std::size_t u = 0; u < pairs.size(); ++u) {
            if (u == 1) {
                left.push_back(edge_hole);
            } else if (u % c.dropped_every == 0) {
                changes[0].push_back({u, edge_fate::dropped});
                left.push_back(edge_hole);
            } else if (u % 7 == 0) {
                changes[0].push_back({u, edge_fate::new_first});
                left.push_back({pairs[u].second, next_new++});
            } else {
                left.push_back(pairs[u]);
            }
        }
        vorlith::detail::rewire_edges(edges, changes, nullptr, 500);
        std::vector<ray_pair> squeezed;
        for (const ray_pair& e : left)
            if (e != edge_hole)
                squeezed.push_back(e);
        const std::vector<ray_pair>& expected = c.squeezed ? squeezed : left;
        ASSERT_EQ(edges.size(), expected.size());
        EXPECT_EQ(edges.holes(), c.squeezed ? 0 : left.size() - squeezed.size());
        for (std::size_t u = 0; u < expected.size(); ++u)
            ASSERT_EQ(edges[u], expected[u]) << "edge " << u;
    }
}

}  // namespace
