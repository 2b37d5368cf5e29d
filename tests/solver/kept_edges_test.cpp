// The kept edges' list across the edges of its chunks of room: appends in
// pieces that straddle them, rewiring under new ids that shrinks the list
// below a chunk, and appends after that land where the list ends; rewiring
// under the same ids, which leaves holes until they are many.
#include "solver/kept_edges.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

// Of the rewired edges only those the next iteration reads stay, as the
// signs of its row say: with a ray outside, those with an end strictly
// inside (where the ids change) or, before the last iteration, those that
// cross its hyperplane; with none outside (a hole's sign -2 is none), all.
TEST(KeptEdges, RewiringKeepsOnlyTheEdgesTheNextIterationReads)
{
    struct next_case {
        bool renamed;
        int lowest_sign;
        bool last;
    };
    const next_case cases[] = {{true, -1, false}, {true, -1, true},  {false, -1, false},
                               {false, -1, true}, {false, -2, true}, {true, 0, true}};
    for (const next_case c : cases) {
        SCOPED_TRACE(testing::Message() << "renamed " << c.renamed << ", lowest sign "
                                        << c.lowest_sign << ", last " << c.last);
        constexpr std::size_t count = 60;
        std::vector<ray_pair> pairs;
        for (std::size_t u = 0; u < count; ++u)
            pairs.push_back(edge_of(2 * u));
        edge_list edges;
        edges.append(pairs.data(), pairs.data() + pairs.size());
        // Ids 2k under renaming, the same ids else; new rays from 1000 on.
        std::vector<std::uint32_t> ids(2 * count);
        for (std::size_t k = 0; k < ids.size(); ++k)
            ids[k] = static_cast<std::uint32_t>(c.renamed ? 2 * k : k);
        constexpr std::uint32_t first_new = 1000;
        std::vector<std::vector<edge_change>> changes(1);
        std::vector<ray_pair> rewired;
        std::uint32_t next_new = first_new;
        for (std::size_t u = 0; u < count; ++u) {
            const ray_pair e = pairs[u];
            if (u % 5 == 0) {
                changes[0].push_back({u, edge_fate::dropped});
            } else if (u % 4 == 0) {
                changes[0].push_back({u, edge_fate::new_first});
                rewired.push_back({ids[e.second], next_new++});
            } else {
                rewired.push_back({ids[e.first], ids[e.second]});
            }
        }
        // Signs -1, 0, +1 in turn, none below lowest_sign; where that is -2
        // (holes), every fourth id a hole and no -1.
        std::vector<signed char> next_signs(next_new);
        for (std::size_t k = 0; k < next_signs.size(); ++k) {
            const int sign = std::max(c.lowest_sign == -1 ? -1 : 0, static_cast<int>(k % 3) - 1);
            next_signs[k] = static_cast<signed char>(c.lowest_sign == -2 && k % 4 == 3 ? -2 : sign);
        }
        std::vector<ray_pair> wanted;
        for (const ray_pair& e : rewired) {
            const int s1 = next_signs[e.first];
            const int s2 = next_signs[e.second];
            if (c.lowest_sign != -1 || (c.last ? s1 * s2 < 0 : !c.renamed || s1 > 0 || s2 > 0))
                wanted.push_back(e);
        }
        if (c.lowest_sign == -1 && (c.renamed || c.last)) {
            ASSERT_LT(wanted.size(), rewired.size());
        }
        vorlith::detail::rewire_edges(edges, changes, c.renamed ? &ids : nullptr, first_new,
                                      vorlith::detail::next_row_edges(next_signs, c.last));
        std::vector<ray_pair> left;
        for (std::size_t u = 0; u < edges.size(); ++u)
            if (edges[u] != edge_hole)
                left.push_back(edges[u]);
        EXPECT_EQ(left, wanted);
        EXPECT_EQ(edges.holes(), edges.size() - left.size());
    }
}

}  // namespace
