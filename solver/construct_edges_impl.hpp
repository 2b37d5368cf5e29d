// The edge construction as templates over the arithmetic; included by the
// files that instantiate it (construct_edges.cpp for doubles, exact_core.cpp
// for exact integers).
//
// Two extreme rays a, b of a cone of rank r are adjacent exactly when no
// other extreme ray lies on every hyperplane that both lie on; in terms of
// support sets (the positions where a ray is not zero), when no other ray's
// support is contained in support(a) | support(b). Adjacent rays share at
// least r - 2 hyperplanes among positions 0 .. last, which bounds the size
// of the union and lets most pairs be rejected by one population count.
#ifndef VORLITH_SOLVER_CONSTRUCT_EDGES_IMPL_HPP
#define VORLITH_SOLVER_CONSTRUCT_EDGES_IMPL_HPP

#include "solver/adjacency_tables.hpp"
#include "solver/candidate_search.hpp"
#include "solver/construct_edges.hpp"
#include "solver/parallel_blocks.hpp"
#include "solver/progress_log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vorlith {

namespace detail {

// The first of the leading end entries of by_union, other than f, whose
// support lies in set; end when there is none. Eight entries are tested
// without a branch, so that the compiler can vectorise; Words is the number
// of gathered words of a support, all of them or its first words, whose
// rest rest_within(g) tests.
template <std::size_t Words, class RestWithin>
std::size_t first_within(const candidate_list& candidates, std::size_t end,
                         const std::uint32_t* set, std::size_t f, const RestWithin& rest_within)
{
    std::uint32_t outside[Words];
    for (std::size_t k = 0; k < Words; ++k)
        outside[k] = ~set[k];
    const std::uint32_t* supports = candidates.sorted_supports.data();
    auto is_within = [&](std::size_t c) {
        const std::uint32_t* support = supports + c * Words;
        std::uint32_t beyond = 0;
        for (std::size_t k = 0; k < Words; ++k)
            beyond |= support[k] & outside[k];
        return beyond == 0;
    };
    std::size_t c = 0;
    for (; c + 8 <= end; c += 8) {
        unsigned hits = 0;
        for (unsigned k = 0; k < 8; ++k)
            hits |= static_cast<unsigned>(is_within(c + k)) << k;
        while (hits != 0) {
            const auto k = static_cast<unsigned>(__builtin_ctz(hits));
            hits &= hits - 1;
            const std::size_t g = candidates.by_union[c + k];
            if (g != f && rest_within(g))
                return c + k;
        }
    }
    for (; c < end; ++c)
        if (is_within(c) && candidates.by_union[c] != f && rest_within(candidates.by_union[c]))
            return c;
    return end;
}

template <std::size_t Words>
std::size_t first_within(const candidate_list& candidates, std::size_t end,
                         const std::uint32_t* set, std::size_t f)
{
    return first_within<Words>(candidates, end, set, f, [](std::size_t) { return true; });
}

// Supports of this many words or fewer are copied next to each other for
// the containment scan; of longer ones, the first this many words, and the
// rest is read where it is for the few candidates whose first words lie
// within the union. The first words hold the first positions processed,
// where the rays have most of their zeros, so they reject most candidates:
// read from the tables, each candidate's support was a miss of the cache of
// its own (prodst62: 109 words, the containment test half of the solve).
constexpr std::size_t gathered_words = 4;

// The gathered words of the supports of by_union, in its order.
inline void gather_leading_words(const adjacency_tables& tables, candidate_list& candidates)
{
    const std::size_t words = tables.words();
    if (words <= gathered_words) {
        candidates.gather_supports(tables.supports(), words);
        return;
    }
    candidates.sorted_supports.resize(candidates.by_union.size() * gathered_words);
    std::uint32_t* target = candidates.sorted_supports.data();
    for (const std::size_t g : candidates.by_union) {
        const std::uint32_t* source = tables.supports() + g * words;
        for (std::size_t k = 0; k < gathered_words; ++k)
            *target++ = source[k];
    }
}

// The union of the supports of rays a and b of tables for the containment
// test: where supports are longer than the gathered words, only those are
// made, and the rest of the union is read from the two supports for the few
// rays whose first words lie within it (over many positions, making the
// whole union for every pair cost as much as the tests).
class pair_union {
public:
    pair_union(const adjacency_tables& tables, std::uint32_t* set)
        : supports_(tables.supports()), words_(tables.words()), set_(set)
    {
    }

    const std::uint32_t* set() const { return set_; }

    void unite(std::size_t a, std::size_t b)
    {
        a_ = supports_ + a * words_;
        b_ = supports_ + b * words_;
        for (std::size_t k = 0; k < std::min(words_, gathered_words); ++k)
            set_[k] = a_[k] | b_[k];
    }

    // The words of ray g's support past the gathered ones lie within the union.
    bool rest_within(std::size_t g) const
    {
        const std::uint32_t* support = supports_ + g * words_;
        for (std::size_t k = gathered_words; k < words_; ++k)
            if ((support[k] & ~(a_[k] | b_[k])) != 0)
                return false;
        return true;
    }

    // Ray g's support lies within the union.
    bool within(std::size_t g) const
    {
        const std::uint32_t* support = supports_ + g * words_;
        for (std::size_t k = 0; k < std::min(words_, gathered_words); ++k)
            if ((support[k] & ~set_[k]) != 0)
                return false;
        return rest_within(g);
    }

private:
    const std::uint32_t* supports_;
    std::size_t words_;
    std::uint32_t* set_;
    const std::uint32_t* a_ = nullptr;
    const std::uint32_t* b_ = nullptr;
};

inline std::size_t first_within_any(const adjacency_tables& tables,
                                    const candidate_list& candidates, std::size_t end,
                                    const pair_union& united, std::size_t f)
{
    static_assert(gathered_words == 4, "one case per gathered length");
    const std::uint32_t* set = united.set();
    switch (tables.words()) {
    case 1: return first_within<1>(candidates, end, set, f);
    case 2: return first_within<2>(candidates, end, set, f);
    case 3: return first_within<3>(candidates, end, set, f);
    case 4: return first_within<4>(candidates, end, set, f);
    default:
        return first_within<gathered_words>(candidates, end, set, f,
                                            [&](std::size_t g) { return united.rest_within(g); });
    }
}

template <class Tables>
void test_candidates(const Tables& tables, std::size_t i, std::size_t bound, bool filter_edges,
                     candidate_list& candidates, std::vector<std::uint32_t>& united,
                     std::vector<std::pair<std::size_t, std::size_t>>& found);

// The candidates of ray i for its edges to higher-numbered rays; false when
// it has none to test (then the list may be left part-filled).
//
// A ray g whose support lies in support(i) | support(f) has a union with i
// no larger than f's, so the containment test looks at the candidates in
// increasing order of their union with i and stops past f's. The order in
// which the candidates are tried decides which one refutes a pair, never
// whether one does.
template <class Tables>
bool collect_candidates(const Tables& tables, const candidate_index& index, std::size_t i,
                        std::size_t bound, bool filter_edges, candidate_list& candidates)
{
    // A union is never smaller than support(i): then ray i has no candidate.
    if (bit_count(tables.supports() + i * tables.words(), tables.last() + 1) > bound)
        return false;
    if (index.covers(i)) {
        index.collect(tables, i, bound, candidates);
        if (filter_edges) {
            bool any = false;
            for (const std::size_t f : candidates.rays) {
                if (f < i)
                    continue;
                const bool split = !tables.no_later_split(i, f);
                candidates.mark_split(f, split);
                any = any || split;
            }
            if (!any)
                return false;
        }
    } else {
        // The partners above i first: when the look-ahead filter leaves none
        // of them, the rays below i (needed only to refute pairs) are not
        // looked at.
        candidates.clear();
        find_candidates(tables, i + 1, tables.size(), i, bound, candidates);
        if (filter_edges) {
            bool any = false;
            for (const std::size_t f : candidates.rays) {
                const bool split = !tables.no_later_split(i, f);
                candidates.mark_split(f, split);
                any = any || split;
            }
            if (!any)
                return false;
        }
        // A simple ray's partners need no refuting (is_simple).
        if (tables.trusts_simple_rays() && tables.is_simple(i))
            return true;
        find_candidates(tables, 0, i, i, bound, candidates);
    }
    return true;
}

// The edges from ray i to higher-numbered rays, in increasing order of the
// partner, appended to found as pairs (i, f).
template <class Tables>
void scan_ray(const Tables& tables, const candidate_index& index, std::size_t i, std::size_t bound,
              bool filter_edges, candidate_list& candidates, std::vector<std::uint32_t>& united,
              std::vector<std::pair<std::size_t, std::size_t>>& found)
{
    if (collect_candidates(tables, index, i, bound, filter_edges, candidates))
        test_candidates(tables, i, bound, filter_edges, candidates, united, found);
}

// Orders the candidates of a ray for the containment test.
// Where the tables trust simple rays, those refute no pair and are left out.
template <class Tables>
void prepare_candidates(const Tables& tables, std::size_t bound, candidate_list& candidates)
{
    if (tables.trusts_simple_rays())
        candidates.sort_by_union(bound, [&](std::size_t g) { return !tables.is_simple(g); });
    else
        candidates.sort_by_union(bound);
    gather_leading_words(tables, candidates);
}

// The containment test of ray i with the candidates from .. to-1 of
// prepared candidates (those above i, and those the filter marks split
// when it is on), in the candidates' order; the adjacent pairs are appended
// to found. Ranges of one list may be tested on different threads: each
// candidate's test reads the list alone.
template <class Tables>
void test_candidate_range(const Tables& tables, std::size_t i, bool filter_edges,
                          const candidate_list& candidates, std::size_t from, std::size_t to,
                          std::vector<std::uint32_t>& united,
                          std::vector<std::pair<std::size_t, std::size_t>>& found)
{
    const std::size_t none = tables.size();
    std::size_t blocker = none;
    const bool trusted = tables.trusts_simple_rays();
    const bool simple = trusted && tables.is_simple(i);
    pair_union pair(tables, united.data());
    for (std::size_t c = from; c < to; ++c) {
        const std::size_t f = candidates.rays[c];
        if (!(i < f))
            continue;
        if (filter_edges && !candidates.is_split(f))
            continue;
        if (simple || (trusted && tables.is_simple(f))) {
            found.emplace_back(i, f);
            continue;
        }
        pair.unite(i, f);
        if (blocker != none && blocker != f && pair.within(blocker))
            continue;
        const std::size_t limit = candidates.union_sizes[c];
        const std::size_t end = candidates.count_up_to(limit);
        const std::size_t refuter = first_within_any(tables, candidates, end, pair, f);
        const bool adjacent = refuter == end;
        if (!adjacent)
            blocker = candidates.by_union[refuter];
        if (adjacent)
            found.emplace_back(i, f);
    }
}

// The containment test of ray i with each of its candidates, as
// test_candidate_range gives it over the whole list.
template <class Tables>
void test_candidates(const Tables& tables, std::size_t i, std::size_t bound, bool filter_edges,
                     candidate_list& candidates, std::vector<std::uint32_t>& united,
                     std::vector<std::pair<std::size_t, std::size_t>>& found)
{
    // A simple ray's pairs are settled without the order (is_simple).
    if (!(tables.trusts_simple_rays() && tables.is_simple(i)))
        prepare_candidates(tables, bound, candidates);
    test_candidate_range(tables, i, filter_edges, candidates, 0, candidates.rays.size(), united,
                         found);
}

// Rays are scanned in blocks handed out to the workers; each block's edges
// are kept apart and appended in block order, so the result does not
// depend on the number of threads. Only the calling thread reports, between
// its blocks; a report that throws stops the other threads after their
// current block.
template <class Tables>
std::vector<std::vector<std::pair<std::size_t, std::size_t>>>
scan_rays_in_parallel(const Tables& tables, const candidate_index& index, std::size_t bound,
                      bool filter_edges, unsigned threads, const progress_point* progress,
                      solver_phase phase)
{
    const std::size_t n = tables.size();
    constexpr std::size_t block = rays_per_report;
    const std::size_t blocks = (n + block - 1) / block;
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> found(blocks);
    // Each thread finds a block's edges in its own buffer, since threads
    // appending to neighbouring entries of found would share cache lines.
    struct scratch {
        candidate_list candidates;
        std::vector<std::uint32_t> united;
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
    };
    run_blocks(
        blocks, threads,
        [&] {
            return scratch{candidate_list(n), std::vector<std::uint32_t>(tables.words()), {}};
        },
        [&](scratch& own, std::size_t b) {
            own.pairs.clear();
            for (std::size_t i = b * block; i < std::min(n, (b + 1) * block); ++i)
                scan_ray(tables, index, i, bound, filter_edges, own.candidates, own.united,
                         own.pairs);
            found[b].assign(own.pairs.begin(), own.pairs.end());
        },
        [&](std::size_t done) {
            if (progress != nullptr)
                progress->report(phase, std::min(n, done * block), n);
        },
        [] {});
    // The workers may have taken every block before this thread took one, so
    // the caller hears of the finished part once more here: a report that
    // throws then still stops the solve.
    if (progress != nullptr)
        progress->report(phase, n, n);
    return found;
}

template <class Arithmetic>
using edges_of = basic_edge_list<typename Arithmetic::number>;

template <class Arithmetic>
std::size_t per_ray_method(const edge_request<Arithmetic>& request,
                           const pool_tables<Arithmetic>& tables, edges_of<Arithmetic>& edges)
{
    const std::size_t n = tables.size();
    // Two adjacent rays share at least r - 2 of the hyperplanes of positions
    // 0 .. last, so the union of their supports has at most
    // (last + 1) - (r - 2) positions.
    const std::size_t bound = request.last + 3 - request.rank;
    const auto iteration = static_cast<std::uint32_t>(request.last + 1);
    const auto w = static_cast<std::uint32_t>(request.ineq_count);
    const log_context& log = request.log;
    std::size_t count = 0;
    auto progress = [&](std::size_t i) {
        if (n > 100 && (i == 0 || i % 100 == 99 || i == n - 1))
            log.write("            Ray ", static_cast<std::uint32_t>(i + 1), " / ",
                      static_cast<std::uint32_t>(n), " (",
                      static_cast<std::uint32_t>(100 * (i + 1) / n), " %)", " on iteration ",
                      iteration, " / ", w, "\n");
    };
    auto append = [&](const std::vector<std::pair<std::size_t, std::size_t>>& found) {
        for (const auto& pair : found) {
            ++count;
            edges.push_back({tables.ray_at(pair.first), tables.ray_at(pair.second)});
        }
    };

    log.write("        All ", static_cast<std::uint32_t>(n), " rays being scanned", "\n");
    if (request.filter_edges && tables.filter_leaves_no_pair()) {
        // Often so on the last iterations: then the candidates need not be
        // looked for. The log and the reports are those of the scan.
        for (std::size_t i = 0; i < n; ++i) {
            progress(i);
            if (request.progress != nullptr && (i + 1) % rays_per_report == 0)
                request.progress->report(request.phase, i + 1, n);
        }
        return 0;
    }
    const candidate_index index(tables, bound, request.threads);
    if (request.threads > 1 && n > 256) {
        const auto found = scan_rays_in_parallel(tables, index, bound, request.filter_edges,
                                                 request.threads, request.progress, request.phase);
        for (std::size_t i = 0; i < n; ++i)
            progress(i);
        for (const auto& block : found)
            append(block);
        return count;
    }
    candidate_list candidates(n);
    std::vector<std::uint32_t> united(tables.words());
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t i = 0; i < n; ++i) {
        progress(i);
        found.clear();
        scan_ray(tables, index, i, bound, request.filter_edges, candidates, united, found);
        append(found);
        if (request.progress != nullptr && (i + 1) % rays_per_report == 0)
            request.progress->report(request.phase, i + 1, n);
    }
    return count;
}

template <class Arithmetic>
std::size_t pairwise_method(const edge_request<Arithmetic>& request,
                            pool_tables<Arithmetic>& tables, edges_of<Arithmetic>& edges)
{
    const std::size_t n = tables.size();
    const auto pairs = static_cast<std::int64_t>(n) * (static_cast<std::int64_t>(n) - 1) / 2;
    const auto iteration = static_cast<std::uint32_t>(request.last + 1);
    const auto w = static_cast<std::uint32_t>(request.ineq_count);
    const log_context& log = request.log;
    std::size_t count = 0;

    log.write("        ", static_cast<std::uint32_t>(n), " rays\n");
    log.write("        All ", pairs, " pairs of rays being scanned\n");
    std::int64_t u = 0;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        for (std::size_t k = j + 1; k < n; ++k) {
            ++u;
            if (pairs > 10000000 && (u == 1 || u % 10000000 == 0 || u == pairs))
                log.write("            Step ", u, " / ", pairs, " (", 100 * u / pairs, " %)",
                          " on iteration ", iteration, " / ", w, "\n");
            if (request.progress != nullptr && u % pairs_per_report == 0)
                request.progress->report(request.phase, static_cast<std::size_t>(u),
                                         static_cast<std::size_t>(pairs));
            if (request.filter_edges && tables.no_later_split(j, k))
                continue;
            if (tables.adjacent_pair(j, k)) {
                ++count;
                edges.push_back({tables.ray_at(j), tables.ray_at(k)});
            }
        }
    }
    return count;
}
}  // namespace detail

template <class Arithmetic>
std::size_t find_edges(const edge_request<Arithmetic>& request,
                       const basic_ray_list<typename Arithmetic::number>& pool,
                       basic_edge_list<typename Arithmetic::number>& edges)
{
    if (pool.empty())
        return 0;
    detail::pool_tables<Arithmetic> tables(request, pool);
    if (request.per_ray)
        return detail::per_ray_method(request, tables, edges);
    return detail::pairwise_method(request, tables, edges);
}

}  // namespace vorlith

#endif  // VORLITH_SOLVER_CONSTRUCT_EDGES_IMPL_HPP
