// The kept edges of each ray, for the iterations where few rays lie outside
// or on the hyperplane: the edges that change are those of such rays, and
// reading them from the rays costs in proportion to them, where reading the
// whole list cost every edge at every iteration (a hull of points on a
// sphere: two dozen rays outside of ten thousand, a quarter of the solve).
//
// Each ray's edges form a chain through the edge list: an edge holds one link
// for each of its ends, the next edge of that end's chain, and each ray the
// first edge of its own. Which link a chain follows at an edge is told by
// which end of the edge the ray is. A chain of a live ray never holds a hole:
// the edges that go at an iteration (no end inside) are unlinked from the
// chains of their ends on the hyperplane, and the ends outside go with
// their chains. Where the edges move up or are renamed, the chains are made
// anew from the list, as they are when taken up.
#ifndef VORLITH_SOLVER_EDGES_PER_RAY_HPP
#define VORLITH_SOLVER_EDGES_PER_RAY_HPP

#include "solver/kept_edge_list.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace vorlith::detail {

class edges_per_ray {
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

    /// Whether the chains are kept.
    bool active() const { return active_; }

    /// Whether chains pay at an iteration with `low` rays outside or on the
    /// hyperplane of `live`: taken up where they are a sixteenth, dropped
    /// past an eighth (between, as they were). Where they are many, the
    /// chains are read for most edges, out of order, and their links would
    /// add a third to the edges' room (rand01-12x64-V).
    static bool pays(bool active, std::size_t low, std::size_t live, std::size_t edges)
    {
        if (edges >= none / 2)
            return false;
        return active ? 8 * low <= live : 16 * low <= live;
    }

    /// Makes the chains of the edges (holes skipped) of rays 0 .. rays-1.
    void build(const edge_list& edges, std::size_t rays)
    {
        first_.assign(rays, none);
        links_.assign(2 * edges.size(), none);
        for (std::size_t u = edges.size(); u-- > 0;) {
            const ray_pair e = edges[u];
            if (e != edge_hole)
                link(e, static_cast<std::uint32_t>(u));
        }
        active_ = true;
    }

    void release()
    {
        first_ = std::vector<std::uint32_t>();
        links_ = std::vector<std::uint32_t>();
        active_ = false;
    }

    /// body(u) for each edge u of ray r.
    template <class Body>
    void for_each(const edge_list& edges, std::size_t r, const Body& body) const
    {
        for (std::uint32_t u = first_[r]; u != none;) {
            const std::uint32_t next = links_[2 * std::size_t{u} + end_of(edges[u], r)];
            body(u);
            u = next;
        }
    }

    /// The edges of rays outside or on (signs of -1 and 0; holes -2), those
    /// that do not stay as they are, in increasing order; the rays on the
    /// hyperplane are set in `on`.
    std::vector<std::size_t> changing(const edge_list& edges, const signed char* signs,
                                      std::size_t rays, std::vector<std::uint32_t>& on) const
    {
        std::vector<std::size_t> found;
        on.clear();
        for (std::size_t k = 0; k < rays; ++k) {
            if (k % 8 == 0 && k + 8 <= rays && !any_low(signs + k)) {
                k += 7;
                continue;
            }
            const signed char s = signs[k];
            if (s != -1 && s != 0)
                continue;
            if (s == 0)
                on.push_back(static_cast<std::uint32_t>(k));
            // An edge between two such rays is taken from the lower one.
            for_each(edges, k, [&](std::uint32_t u) {
                const std::size_t other = other_end(edges[u], k);
                const signed char t = signs[other];
                if (s == -1 ? t != -1 || other > k : t == 0 && other > k)
                    found.push_back(u);
            });
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    /// Unlinks from the chains of the rays `on` their edges with no end
    /// inside (signs as changing() read them), which go.
    void unlink_going(const edge_list& edges, const signed char* signs,
                      const std::vector<std::uint32_t>& on)
    {
        for (const std::uint32_t r : on) {
            std::uint32_t* at = &first_[r];
            while (*at != none) {
                const std::uint32_t u = *at;
                std::uint32_t* next = &links_[2 * std::size_t{u} + end_of(edges[u], r)];
                if (signs[other_end(edges[u], r)] <= 0)
                    *at = *next;
                else
                    at = next;
            }
        }
    }

    /// After the crossing edge u became (kept ray, new ray), its first end
    /// having been its second (moved), links u into the new ray's chain.
    void rewired(std::uint32_t u, const ray_pair& e, bool moved)
    {
        std::uint32_t* links = &links_[2 * std::size_t{u}];
        if (moved)
            links[0] = links[1];
        grow_to(e.second + std::size_t{1});
        links[1] = first_[e.second];
        first_[e.second] = u;
    }

    /// Links the edges from `from` on, appended to the list.
    void appended(const edge_list& edges, std::size_t from, std::size_t rays)
    {
        grow_to(rays);
        links_.resize(2 * edges.size(), none);
        for (std::size_t u = from; u < edges.size(); ++u)
            link(edges[u], static_cast<std::uint32_t>(u));
    }

private:
    // Whether any of the eight signs at s is -1 or 0: most are +1, and the
    // signs are read eight at a time (a byte of 0 in x or in ~x).
    static bool any_low(const signed char* s)
    {
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t highs = 0x8080808080808080u;
        std::uint64_t x;
        std::memcpy(&x, s, sizeof x);
        const std::uint64_t y = ~x;
        return (((x - ones) & ~x) | ((y - ones) & ~y)) & highs;
    }

    static std::size_t end_of(const ray_pair& e, std::size_t r) { return e.first == r ? 0 : 1; }
    static std::size_t other_end(const ray_pair& e, std::size_t r)
    {
        return e.first == r ? e.second : e.first;
    }

    void grow_to(std::size_t rays)
    {
        if (first_.size() < rays)
            first_.resize(rays, none);
    }

    void link(const ray_pair& e, std::uint32_t u)
    {
        links_[2 * std::size_t{u}] = first_[e.first];
        first_[e.first] = u;
        links_[2 * std::size_t{u} + 1] = first_[e.second];
        first_[e.second] = u;
    }

    bool active_ = false;
    std::vector<std::uint32_t> first_;  // each ray's first edge
    std::vector<std::uint32_t> links_;  // each edge's next, per end
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_EDGES_PER_RAY_HPP
