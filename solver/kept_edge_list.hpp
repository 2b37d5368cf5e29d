// The kept edges of the pairing engine's edge-keeping mode: pairs of dense
// ray ids in chunks of room (solver/kept_edges.hpp keeps and rewires them).
#ifndef VORLITH_SOLVER_KEPT_EDGE_LIST_HPP
#define VORLITH_SOLVER_KEPT_EDGE_LIST_HPP

#include "solver/mapped_room.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vorlith::detail {

using ray_pair = std::pair<std::uint32_t, std::uint32_t>;

/// Where a kept edge went: no edge joins a ray to itself, and the scan
/// reads the signs of a hole's ends as of any edge's.
constexpr ray_pair edge_hole{0, 0};

// The kept edges, the largest array of the solve (rand01-12x64-V: 2.5
// million), in chunks of room gained and freed as they grow and shrink: one
// array, grown at nearly every iteration, held the old and the new array
// together at the peak.
class edge_list {
public:
    static constexpr std::size_t chunk_edges = std::size_t{1} << 16;

    /// The edges, holes included.
    std::size_t size() const { return count_; }
    /// The holes among them.
    std::size_t holes() const { return holes_; }
    /// Edge u goes, leaving a hole.
    void make_hole(std::size_t u)
    {
        (*this)[u] = edge_hole;
        ++holes_;
    }
    const ray_pair& operator[](std::size_t u) const
    {
        return chunks_[u / chunk_edges].get()[u % chunk_edges];
    }
    ray_pair& operator[](std::size_t u) { return chunks_[u / chunk_edges].get()[u % chunk_edges]; }

    /// Appends the edges first .. last-1.
    void append(const ray_pair* first, const ray_pair* last)
    {
        while (first != last) {
            if (count_ == chunks_.size() * chunk_edges) {
                chunks_.reserve(chunks_.size() + 1);
                chunks_.emplace_back(static_cast<ray_pair*>(map_room(chunk_bytes)));
            }
            const std::size_t room = chunk_edges - count_ % chunk_edges;
            const std::size_t taken = std::min(room, static_cast<std::size_t>(last - first));
            std::uninitialized_copy(first, first + taken, &(*this)[count_]);
            first += taken;
            count_ += taken;
        }
    }

    /// Keeps the first n edges (n <= size()), which hold no hole, freeing
    /// the room past them.
    void shrink_to(std::size_t n)
    {
        count_ = n;
        holes_ = 0;
        chunks_.resize((n + chunk_edges - 1) / chunk_edges);
    }

    void clear() { shrink_to(0); }

private:
    static constexpr std::size_t chunk_bytes = chunk_edges * sizeof(ray_pair);
    struct unmap {
        void operator()(ray_pair* room) const noexcept { unmap_room(room, chunk_bytes); }
    };
    // The edges are made as they are appended; those past size() stay made
    // (they need no destruction).
    std::vector<std::unique_ptr<ray_pair, unmap>> chunks_;
    std::size_t count_ = 0;
    std::size_t holes_ = 0;
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_KEPT_EDGE_LIST_HPP
