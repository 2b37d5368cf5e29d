// The candidate search through the zero sets: for each processed position
// the rays that are zero there, so that the candidates of a ray (the rays
// sharing at least q = r - 2 of its zeros) are found by counting over the
// lists of its own zeros instead of comparing it with every ray. It pays
// where zero sets are small beside the positions (many inequalities in few
// dimensions); where they are dense, comparing supports is cheaper.
#ifndef VORLITH_SOLVER_ZERO_LISTS_HPP
#define VORLITH_SOLVER_ZERO_LISTS_HPP

#include "solver/adjacency_tables.hpp"
#include "solver/candidate_search.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith::detail {

class zero_lists {
public:
    /// The lists of positions 0 .. last of tables; zeros is their total length.
    zero_lists(const adjacency_tables& tables, std::size_t zeros)
        : positions_(tables.last() + 1), words_(tables.words()), start_(positions_ + 1, 0),
          members_(zeros)
    {
        const std::size_t n = tables.size();
        for_each_zero(tables, n, [&](std::size_t p, std::size_t) { ++start_[p + 1]; });
        for (std::size_t p = 0; p < positions_; ++p)
            start_[p + 1] += start_[p];
        std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
        for_each_zero(tables, n, [&](std::size_t p, std::size_t t) {
            members_[next[p]++] = static_cast<std::uint32_t>(t);
        });
    }

    /// The entries that collect() reads for ray i.
    std::size_t entries_read(const adjacency_tables& tables, std::size_t i) const
    {
        std::size_t read = 0;
        zeros_of(tables.supports() + i * words_,
                 [&](std::size_t p) { read += start_[p + 1] - start_[p]; });
        return read;
    }

    /// Scratch space of one thread for collect().
    struct counts {
        explicit counts(std::size_t rays) : shared(rays, 0) {}
        std::vector<std::uint32_t> shared;
        std::vector<std::uint32_t> touched;
    };

    /// The candidates of ray i under bound on the union of supports, in
    /// increasing ray number, with their union sizes: as find_candidates
    /// gives them, counted over the lists of i's zeros.
    void collect(const adjacency_tables& tables, std::size_t i, std::size_t bound, counts& scratch,
                 candidate_list& candidates) const
    {
        candidates.clear();
        if (bound >= positions_)
            return;
        const std::size_t needed = positions_ - bound;
        std::vector<std::uint32_t>& shared = scratch.shared;
        std::vector<std::uint32_t>& touched = scratch.touched;
        touched.clear();
        zeros_of(tables.supports() + i * words_, [&](std::size_t p) {
            for (std::size_t e = start_[p]; e < start_[p + 1]; ++e) {
                const std::uint32_t t = members_[e];
                if (shared[t]++ == 0)
                    touched.push_back(t);
            }
        });
        // Only the few that share enough zeros are sorted.
        std::size_t kept = 0;
        for (const std::uint32_t t : touched) {
            if (t != i && shared[t] >= needed)
                touched[kept++] = t;
            else
                shared[t] = 0;
        }
        touched.resize(kept);
        std::sort(touched.begin(), touched.end());
        for (const std::uint32_t t : touched) {
            candidates.add(t, positions_ - shared[t]);
            shared[t] = 0;
        }
    }

private:
    // f(p) for each position p of 0 .. positions-1 outside support.
    template <class F>
    void zeros_of(const std::uint32_t* support, const F& f) const
    {
        for (std::size_t w = 0; w < words_; ++w) {
            const std::size_t first = w * 32;
            const std::size_t bits = std::min<std::size_t>(32, positions_ - first);
            const std::uint32_t valid = bits == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bits) - 1;
            for (std::uint32_t zeros = ~support[w] & valid; zeros != 0; zeros &= zeros - 1)
                f(first + static_cast<std::size_t>(__builtin_ctz(zeros)));
        }
    }

    template <class F>
    void for_each_zero(const adjacency_tables& tables, std::size_t n, const F& f) const
    {
        for (std::size_t t = 0; t < n; ++t)
            zeros_of(tables.supports() + t * words_, [&](std::size_t p) { f(p, t); });
    }

    std::size_t positions_;
    std::size_t words_;
    std::vector<std::size_t> start_;
    std::vector<std::uint32_t> members_;
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_ZERO_LISTS_HPP
