// Adjacency of rays by the combinatorial test on packed support sets.
//
// Two extreme rays a, b of a cone of rank r are adjacent exactly when no
// other extreme ray lies on every hyperplane that both lie on; in terms of
// support sets (the positions where a ray is not zero), when no other ray's
// support is contained in support(a) | support(b). Adjacent rays share at
// least r - 2 hyperplanes among positions 0 .. last, which bounds the size
// of the union and lets most pairs be rejected by one population count.
#include "solver/construct_edges.hpp"

#include "solver/adjacency_tables.hpp"
#include "solver/candidate_search.hpp"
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

std::size_t bit_count(const std::uint32_t* set, std::size_t nbits)
{
    const std::size_t words = (nbits - 1) / 32 + 1;
    std::size_t total = 0;
    for (std::size_t k = 0; k < words; ++k) {
        // Parallel bit count: no branch, no table.
        std::uint32_t x = set[k];
        x = x - ((x >> 1) & 0x55555555u);
        x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0Fu;
        total += (x * 0x01010101u) >> 24;
    }
    return total;
}
namespace {

using namespace detail;

// The first of the leading end entries of by_union, other than f, whose
// support lies in set; end when there is none. Eight entries are tested
// without a branch, so that the compiler can vectorise; Words is the number
// of words of a support when it is small, 0 otherwise.
template <std::size_t Words>
std::size_t first_within(const candidate_list& candidates, std::size_t end,
                         const std::uint32_t* set, std::size_t words, std::size_t f)
{
    const std::size_t w = Words != 0 ? Words : words;
    std::uint32_t outside[Words != 0 ? Words : 1];
    for (std::size_t k = 0; k < (Words != 0 ? Words : 1); ++k)
        outside[k] = ~set[k];
    const std::uint32_t* supports = candidates.sorted_supports.data();
    auto is_within = [&](std::size_t c) {
        const std::uint32_t* support = supports + c * w;
        std::uint32_t beyond = 0;
        if constexpr (Words != 0) {
            for (std::size_t k = 0; k < Words; ++k)
                beyond |= support[k] & outside[k];
        } else {
            for (std::size_t k = 0; k < w; ++k)
                beyond |= support[k] & ~set[k];
        }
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
            if (candidates.by_union[c + k] != f)
                return c + k;
        }
    }
    for (; c < end; ++c)
        if (is_within(c) && candidates.by_union[c] != f)
            return c;
    return end;
}

// Supports of this many words or fewer are copied next to each other for
// the containment scan; longer ones are read where they are, since the copy
// would cost as much as the scan.
constexpr std::size_t gathered_words = 4;

// The same as first_within, reading the supports from the tables.
std::size_t first_within_tables(const adjacency_tables& tables, const candidate_list& candidates,
                                std::size_t end, const std::uint32_t* set, std::size_t f)
{
    for (std::size_t c = 0; c < end; ++c) {
        const std::size_t g = candidates.by_union[c];
        if (g != f && tables.is_within(g, set))
            return c;
    }
    return end;
}

std::size_t first_within_any(const adjacency_tables& tables, const candidate_list& candidates,
                             std::size_t end, const std::uint32_t* set, std::size_t f)
{
    const std::size_t words = tables.words();
    switch (words) {
    case 1: return first_within<1>(candidates, end, set, words, f);
    case 2: return first_within<2>(candidates, end, set, words, f);
    case 3: return first_within<3>(candidates, end, set, words, f);
    case 4: return first_within<4>(candidates, end, set, words, f);
    default: return first_within_tables(tables, candidates, end, set, f);
    }
}

// The edges from ray i to higher-numbered rays, in increasing order of the
// partner, appended to found as pairs (i, f).
//
// A ray g whose support lies in support(i) | support(f) has a union with i
// no larger than f's, so the containment test looks at the candidates in
// increasing order of their union with i and stops past f's. The order in
// which the candidates are tried decides which one refutes a pair, never
// whether one does.
void scan_ray(const adjacency_tables& tables, const candidate_index& index, std::size_t i,
              std::size_t bound, int filter_edges, candidate_list& candidates,
              std::vector<std::uint32_t>& united,
              std::vector<std::pair<std::size_t, std::size_t>>& found)
{
    // A union is never smaller than support(i): then ray i has no candidate.
    if (bit_count(tables.supports() + i * tables.words(), tables.last() + 1) > bound)
        return;
    if (index.covers(i)) {
        index.collect(tables, i, bound, candidates);
        if (filter_edges != 0) {
            bool any = false;
            for (const std::size_t f : candidates.rays) {
                if (f < i)
                    continue;
                const bool split = !tables.no_later_split(i, f);
                candidates.mark_split(f, split);
                any = any || split;
            }
            if (!any)
                return;
        }
    } else {
        // The partners above i first: when the look-ahead filter leaves none
        // of them, the rays below i (needed only to refute pairs) are not
        // looked at.
        candidates.clear();
        find_candidates(tables, i + 1, tables.size(), i, bound, candidates);
        if (filter_edges != 0) {
            bool any = false;
            for (const std::size_t f : candidates.rays) {
                const bool split = !tables.no_later_split(i, f);
                candidates.mark_split(f, split);
                any = any || split;
            }
            if (!any)
                return;
        }
        find_candidates(tables, 0, i, i, bound, candidates);
    }
    candidates.sort_by_union(bound);
    if (tables.words() <= gathered_words)
        candidates.gather_supports(tables.supports(), tables.words());
    const std::size_t none = tables.size();
    std::size_t blocker = none;
    const std::size_t count = candidates.rays.size();
    for (std::size_t c = 0; c < count; ++c) {
        const std::size_t f = candidates.rays[c];
        if (!(i < f))
            continue;
        if (filter_edges != 0 && !candidates.is_split(f))
            continue;
        tables.unite_into(i, f, united.data());
        if (blocker != none && blocker != f && tables.is_within(blocker, united.data()))
            continue;
        const std::size_t limit = candidates.union_sizes[c];
        const std::size_t end = candidates.count_up_to(limit);
        const std::size_t refuter =
            first_within_any(tables, candidates, end, united.data(), f);
        const bool adjacent = refuter == end;
        if (!adjacent)
            blocker = candidates.by_union[refuter];
        if (adjacent)
            found.emplace_back(i, f);
    }
}

// Rays are scanned in blocks handed out to the workers; each block's edges
// are kept apart and appended in block order, so the result does not
// depend on the number of threads.
std::vector<std::vector<std::pair<std::size_t, std::size_t>>>
scan_rays_in_parallel(const adjacency_tables& tables, const candidate_index& index,
                      std::size_t bound, int filter_edges, unsigned threads)
{
    const std::size_t n = tables.size();
    constexpr std::size_t block = 64;
    const std::size_t blocks = (n + block - 1) / block;
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> found(blocks);
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    auto work = [&]() {
        try {
            candidate_list candidates(n);
            std::vector<std::uint32_t> united(tables.words());
            for (std::size_t b = next++; b < blocks; b = next++)
                for (std::size_t i = b * block; i < std::min(n, (b + 1) * block); ++i)
                    scan_ray(tables, index, i, bound, filter_edges, candidates, united,
                             found[b]);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failure_lock);
            if (!failure)
                failure = std::current_exception();
            next = blocks;
        }
    };
    std::vector<std::thread> workers;
    try {
        for (unsigned t = 1; t < threads; ++t)
            workers.emplace_back(work);
    } catch (...) {
        // Fewer threads than asked for: the others and this one do the work.
    }
    work();
    for (std::thread& each : workers)
        each.join();
    if (failure)
        std::rethrow_exception(failure);
    return found;
}

void per_ray_method(adjacency_tables& tables, edge_list& edges, std::size_t& count,
                    int filter_edges, const log_context& log, unsigned threads)
{
    const std::size_t n = tables.size();
    const std::size_t bound = tables.last() + 3 - tables.rank();
    const auto iteration = static_cast<std::uint32_t>(tables.last() + 1);
    const auto w = static_cast<std::uint32_t>(tables.ineq_count());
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
            edges.push_back(edge{tables.ray_at(pair.first), tables.ray_at(pair.second)});
        }
    };

    log.write("        All ", static_cast<std::uint32_t>(n), " rays being scanned", "\n");
    const candidate_index index(tables, bound, threads);
    if (threads > 1 && n > 256) {
        const auto found = scan_rays_in_parallel(tables, index, bound, filter_edges, threads);
        for (std::size_t i = 0; i < n; ++i)
            progress(i);
        for (const auto& block : found)
            append(block);
        return;
    }
    candidate_list candidates(n);
    std::vector<std::uint32_t> united(tables.words());
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t i = 0; i < n; ++i) {
        progress(i);
        found.clear();
        scan_ray(tables, index, i, bound, filter_edges, candidates, united, found);
        append(found);
    }
}

void pairwise_method(adjacency_tables& tables, edge_list& edges, std::size_t& count,
                     int filter_edges, const log_context& log)
{
    const std::size_t n = tables.size();
    const auto pairs = static_cast<std::int64_t>(n) * (static_cast<std::int64_t>(n) - 1) / 2;
    const auto iteration = static_cast<std::uint32_t>(tables.last() + 1);
    const auto w = static_cast<std::uint32_t>(tables.ineq_count());

    log.write("        ", static_cast<std::uint32_t>(n), " rays\n");
    log.write("        All ", pairs, " pairs of rays being scanned\n");
    std::int64_t u = 0;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        for (std::size_t k = j + 1; k < n; ++k) {
            ++u;
            if (pairs > 10000000 && (u == 1 || u % 10000000 == 0 || u == pairs))
                log.write("            Step ", u, " / ", pairs, " (", 100 * u / pairs, " %)",
                          " on iteration ", iteration, " / ", w, "\n");
            if (filter_edges != 0 && tables.no_later_split(j, k))
                continue;
            if (tables.adjacent_pair(j, k)) {
                ++count;
                edges.push_back(edge{tables.ray_at(j), tables.ray_at(k)});
            }
        }
    }
}
}  // namespace

void construct_edges(std::size_t ineq_count, std::size_t rank, std::size_t last,
                     const position_list& processed, const position_list& remaining,
                     const ray_list& pool, edge_list& edges, int static_order,
                     std::size_t& count, int filter_edges, int filter_by_next,
                     int edge_test_per_ray, int log_console, int log_to_stream,
                     std::ostream& log_stream, const double& eps, int threads)
{
    if (pool.empty()) {
        count = 0;
        return;
    }
    const unsigned workers = threads > 1 ? static_cast<unsigned>(threads) : 1u;
    adjacency_tables tables(ineq_count, rank, last, processed, remaining, pool, static_order,
                            filter_by_next, eps, workers);
    const log_context log{log_console, log_to_stream, log_stream};
    count = 0;
    if (edge_test_per_ray != 0)
        per_ray_method(tables, edges, count, filter_edges, log, workers);
    else
        pairwise_method(tables, edges, count, filter_edges, log);
}

}  // namespace vorlith
