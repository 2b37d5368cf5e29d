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
#include "solver/parallel_blocks.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith::detail {

class zero_lists {
public:
    /// The length of the list of each position 0 .. last of tables, counted
    /// on up to `threads` threads.
    static std::vector<std::size_t> list_lengths(const adjacency_tables& tables, unsigned threads)
    {
        const std::size_t positions = tables.last() + 1;
        const std::size_t words = tables.words();
        constexpr std::size_t part = 8192;
        const std::size_t parts = (tables.size() + part - 1) / part;
        std::vector<std::size_t> lengths(positions * (parts + 1), 0);
        run_blocks(
            parts, threads, [] { return 0; },
            [&](int, std::size_t b) {
                std::size_t* own = lengths.data() + (b + 1) * positions;
                for (std::size_t t = b * part; t < std::min(tables.size(), (b + 1) * part); ++t)
                    zeros_of(tables.supports() + t * words, positions, words,
                             [&](std::size_t p) { ++own[p]; });
            },
            [](std::size_t) {}, [] {});
        for (std::size_t b = 1; b <= parts; ++b)
            for (std::size_t p = 0; p < positions; ++p)
                lengths[p] += lengths[b * positions + p];
        lengths.resize(positions);
        return lengths;
    }

    /// The entries that collect() reads for ray i, from list_lengths(tables).
    static std::size_t entries_read(const std::vector<std::size_t>& lengths,
                                    const adjacency_tables& tables, std::size_t i)
    {
        std::size_t read = 0;
        zeros_of(tables.supports() + i * tables.words(), lengths.size(), tables.words(),
                 [&](std::size_t p) { read += lengths[p]; });
        return read;
    }

    /// The lists of positions 0 .. last of tables, of the lengths
    /// list_lengths(tables) gives.
    zero_lists(const adjacency_tables& tables, const std::vector<std::size_t>& lengths)
        : positions_(tables.last() + 1), words_(tables.words()), start_(positions_ + 1, 0)
    {
        for (std::size_t p = 0; p < positions_; ++p)
            start_[p + 1] = start_[p] + lengths[p];
        members_.resize(start_[positions_]);
        std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
        for (std::size_t t = 0; t < tables.size(); ++t)
            zeros_of(tables.supports() + t * words_, positions_, words_,
                     [&](std::size_t p) { members_[next[p]++] = static_cast<std::uint32_t>(t); });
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
        zeros_of(tables.supports() + i * words_, positions_, words_, [&](std::size_t p) {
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
    static void zeros_of(const std::uint32_t* support, std::size_t positions, std::size_t words,
                         const F& f)
    {
        for (std::size_t w = 0; w < words; ++w) {
            const std::size_t first = w * 32;
            const std::size_t bits = std::min<std::size_t>(32, positions - first);
            const std::uint32_t valid = bits == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bits) - 1;
            for (std::uint32_t zeros = ~support[w] & valid; zeros != 0; zeros &= zeros - 1)
                f(first + static_cast<std::size_t>(__builtin_ctz(zeros)));
        }
    }

    std::size_t positions_;
    std::size_t words_;
    std::vector<std::size_t> start_;
    std::vector<std::uint32_t> members_;
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_ZERO_LISTS_HPP
