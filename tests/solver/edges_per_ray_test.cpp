// The chains of each ray's kept edges over rounds of an iteration's changes:
// the edges they name as changing are those a read of the whole list finds,
// in its order, and after the rays outside go, the crossing edges end at new
// rays, the edges with no end inside go (leaving holes, or moving the list up
// once the holes are many) and new edges come after the last, each live
// ray's chain holds exactly the edges that name it.
#include "solver/edges_per_ray.hpp"
#include "solver/kept_edges.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using vorlith::detail::edge_change;
using vorlith::detail::edge_fate;
using vorlith::detail::edge_hole;
using vorlith::detail::edge_list;
using vorlith::detail::edges_per_ray;
using vorlith::detail::ray_pair;

// Each live ray's chain against the edges of the list that name it.
void expect_chains_match(const edges_per_ray& chains, const edge_list& edges,
                         const std::vector<signed char>& signs)
{
    std::vector<std::set<std::uint32_t>> naming(signs.size());
    for (std::size_t u = 0; u < edges.size(); ++u) {
        const ray_pair e = edges[u];
        if (e == edge_hole)
            continue;
        naming[e.first].insert(static_cast<std::uint32_t>(u));
        naming[e.second].insert(static_cast<std::uint32_t>(u));
    }
    for (std::size_t r = 0; r < signs.size(); ++r) {
        if (signs[r] == -2) {
            ASSERT_TRUE(naming[r].empty()) << "a gone ray " << r << " is named";
            continue;
        }
        // A chain that runs in a circle stops at the list's length.
        std::vector<std::uint32_t> chain;
        bool circle = false;
        chains.for_each(edges, r, [&](std::uint32_t u) {
            if (chain.size() > edges.size())
                circle = true;
            else
                chain.push_back(u);
        });
        ASSERT_FALSE(circle) << "ray " << r;
        const std::set<std::uint32_t> held(chain.begin(), chain.end());
        ASSERT_EQ(held.size(), chain.size()) << "ray " << r << " holds an edge twice";
        ASSERT_EQ(held, naming[r]) << "ray " << r;
    }
}

TEST(EdgesPerRay, ChainsFollowTheChangesOfEachIteration)
{
    struct round_case {
        const char* name;
        std::size_t outside;  // rays outside at each round
        std::size_t on;       // rays on the hyperplane at each round
    };
    const round_case cases[] = {
        {"few outside", 3, 0},
        {"many on the hyperplane, edges among them", 2, 12},
        {"many outside: the holes pass an eighth and the list moves up", 40, 10},
    };
    for (const round_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(12);
        constexpr std::size_t start_rays = 80;
        std::vector<signed char> signs(start_rays, 1);
        std::vector<ray_pair> pairs;
        for (std::uint32_t a = 0; a < start_rays; ++a)
            for (std::uint32_t b = a + 1; b < start_rays; ++b)
                if (random() % 16 == 0)
                    pairs.push_back({a, b});
        edge_list edges;
        edges.append(pairs.data(), pairs.data() + pairs.size());
        edges_per_ray chains;
        chains.build(edges, signs.size());
        bool moved_once = false;
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(round);
            // Signs of this round: some live rays outside, some on.
            std::vector<std::size_t> live;
            for (std::size_t r = 0; r < signs.size(); ++r)
                if (signs[r] != -2) {
                    signs[r] = 1;
                    live.push_back(r);
                }
            // The same picks with any standard library (not std::shuffle).
            for (std::size_t k = live.size(); k > 1; --k)
                std::swap(live[k - 1], live[random() % k]);
            for (std::size_t k = 0; k < std::min(live.size(), c.outside + c.on); ++k)
                signs[live[k]] = k < c.outside ? -1 : 0;

            // What a read of the whole list finds.
            std::vector<std::size_t> expected;
            std::vector<std::vector<edge_change>> changes(1);
            for (std::size_t u = 0; u < edges.size(); ++u) {
                const ray_pair e = edges[u];
                if (e == edge_hole)
                    continue;
                const int s1 = signs[e.first];
                const int s2 = signs[e.second];
                if (s1 == 1 || s2 == 1) {
                    if (s1 * s2 < 0)
                        changes[0].push_back(
                            {u, s1 > 0 ? edge_fate::new_second : edge_fate::new_first});
                    else
                        continue;
                } else {
                    changes[0].push_back({u, edge_fate::dropped});
                }
                expected.push_back(u);
            }
            std::vector<std::uint32_t> on;
            ASSERT_EQ(chains.changing(edges, signs.data(), signs.size(), on), expected);

            chains.unlink_going(edges, signs.data(), on);
            const std::size_t first_new = signs.size();
            const bool moved = vorlith::detail::rewire_edges(edges, changes, nullptr, first_new);
            std::size_t made = 0;
            for (const edge_change& change : changes[0])
                made += change.fate != edge_fate::dropped;
            for (signed char& s : signs)
                if (s == -1)
                    s = -2;
            signs.resize(first_new + made, 0);
            if (moved) {
                moved_once = true;
                chains.build(edges, signs.size());
            } else {
                for (const edge_change& change : changes[0])
                    if (change.fate != edge_fate::dropped)
                        chains.rewired(static_cast<std::uint32_t>(change.edge), edges[change.edge],
                                       change.fate == edge_fate::new_first);
            }
            // New edges among the rays on the hyperplane and the new ones.
            std::vector<std::uint32_t> face(on);
            for (std::size_t k = first_new; k < signs.size(); ++k)
                face.push_back(static_cast<std::uint32_t>(k));
            std::vector<ray_pair> added;
            for (std::size_t a = 0; a + 1 < face.size(); ++a)
                added.push_back({face[a], face[a + 1 + random() % (face.size() - a - 1)]});
            const std::size_t before = edges.size();
            edges.append(added.data(), added.data() + added.size());
            chains.appended(edges, before, signs.size());
            expect_chains_match(chains, edges, signs);
            if (HasFatalFailure())
                return;
        }
        if (c.outside > 10) {
            EXPECT_TRUE(moved_once);
        }
    }
}

}  // namespace
