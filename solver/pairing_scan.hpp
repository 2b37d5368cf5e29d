// The pair scan of one iteration of the pairing engine, and its final edge
// construction: blocks of rays handed out to the worker threads, each block's
// results kept apart and taken in block order, so that nothing depends on the
// number of threads.
#ifndef VORLITH_SOLVER_PAIRING_SCAN_HPP
#define VORLITH_SOLVER_PAIRING_SCAN_HPP

#include "numeric/exact_integer.hpp"
#include "numeric/vector.hpp"
#include "solver/candidate_search.hpp"
#include "solver/construct_edges_impl.hpp"
#include "solver/parallel_blocks.hpp"
#include "solver/progress_point.hpp"
#include "solver/ray_records.hpp"
#include "solver/rays.hpp"
#include "solver/record_tables.hpp"
#include "solver/worker_integers.hpp"
#include "solver/zero_lists.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorlith::detail {

// New rays of one block of scanned rays: coordinates and supports, in the
// order they were made.
template <class Number>
class new_ray_block {
public:
    new_ray_block(std::size_t dimension, std::size_t words) : d_(dimension), words_(words) {}

    std::size_t size() const { return count_; }

    // Room for `rays` rays in all, so that a block whose count is known takes
    // no more than it needs (grown by doubling, the blocks of an iteration
    // held up to twice their rays).
    void reserve(std::size_t rays)
    {
        coords_.reserve(rays * d_);
        supports_.reserve(rays * words_);
    }

    // A ray on the hyperplane between rays a and b of records: its support
    // is the union of theirs.
    void add(const Moravex::vector<Number>& coords, const ray_records<Number>& records,
             std::size_t a, std::size_t b)
    {
        coords_.insert(coords_.end(), coords.data(), coords.data() + d_);
        supports_.resize(supports_.size() + words_);
        records.unite_supports(a, b, supports_.data() + supports_.size() - words_);
        ++count_;
    }

    // Moves the rays to records' rays first, first + 1, ..., which exist,
    // and frees the block.
    void move_into(ray_records<Number>& records, std::size_t first)
    {
        for (std::size_t k = 0; k < count_; ++k) {
            std::move(coords_.begin() + static_cast<std::ptrdiff_t>(k * d_),
                      coords_.begin() + static_cast<std::ptrdiff_t>((k + 1) * d_),
                      records.coords_at(first + k));
            std::copy(supports_.begin() + static_cast<std::ptrdiff_t>(k * words_),
                      supports_.begin() + static_cast<std::ptrdiff_t>((k + 1) * words_),
                      records.support_at(first + k));
        }
        coords_.clear();
        coords_.shrink_to_fit();
        supports_.clear();
        supports_.shrink_to_fit();
        count_ = 0;
    }

private:
    std::size_t d_;
    std::size_t words_;
    std::size_t count_ = 0;
    std::vector<Number> coords_;
    std::vector<std::uint32_t> supports_;
};

template <class Number>
using new_ray_blocks = std::vector<new_ray_block<Number>>;

// The rays of the next cone in records: the rays of sign 0 and +1 kept (the
// latter gaining position p) and those of the blocks appended in block
// order, the blocks moved on the worker threads when there are many rays;
// returns the number of new rays.
template <class Number>
std::size_t keep_and_add_new_rays(new_ray_blocks<Number>& blocks, ray_records<Number>& records,
                                  std::size_t p, unsigned threads)
{
    std::vector<std::size_t> first(blocks.size() + 1, 0);
    for (std::size_t b = 0; b < blocks.size(); ++b)
        first[b + 1] = first[b] + blocks[b].size();
    const std::size_t made = first.back();
    const std::size_t start = records.keep_and_append(p, made, threads);
    constexpr std::size_t smallest_threaded_move = 4096;
    run_blocks(
        blocks.size(), made >= smallest_threaded_move ? threads : 1u, [] { return 0; },
        [&](int, std::size_t b) { blocks[b].move_into(records, start + first[b]); },
        [](std::size_t) {}, [] {});
    return made;
}

// A worker's scratch space for making the new rays of adjacent pairs.
template <class Number>
struct pair_making_state {
    std::vector<std::uint32_t> united;
    std::vector<std::pair<std::size_t, std::size_t>> found;
    basic_ray<Number> inside;
    basic_ray<Number> outside;
    Moravex::vector<Number> coords;
    Moravex::vector<Number> values;

    explicit pair_making_state(std::size_t words) : united(words) {}
};

// A worker's scratch space for the pair scan.
template <class Number>
struct pair_scan_state : pair_making_state<Number> {
    candidate_list candidates;
    zero_lists::counts counts;

    pair_scan_state(std::size_t rays, std::size_t words)
        : pair_making_state<Number>(words), candidates(rays), counts(rays)
    {
    }
};

// The new rays of one block of scanned rays. A scanned ray with many
// candidates is left out of its block and tested afterwards by all threads
// together: heavy[k] is such a ray, whose new rays come between segments[k]
// and segments[k + 1]. The first few such rays of a scan keep their
// candidates, prepared for the test on the thread that found them.
template <class Number>
struct scan_block_result {
    std::vector<new_ray_block<Number>> segments;
    std::vector<std::size_t> heavy;
    std::vector<std::size_t> heavy_count;              // the candidates of heavy[k]
    std::vector<candidate_list::prepared> heavy_list;  // none kept: empty
};

// A scanned ray with at least this many candidates has its candidates
// shared out among the threads, in ranges of heavy_range of them: a few such
// rays can take most of an iteration (bv7, where six rays scanned against
// 16,813 make 100,836 new rays), more than a block of rays should.
constexpr std::size_t heavy_candidates = 4096;
constexpr std::size_t heavy_range = 256;

// Few pair tests are not worth starting threads for.
constexpr std::size_t smallest_threaded_scan = std::size_t{1} << 18;

// The zero lists of tables when counting over them finds the candidates of
// the scanned rays for less than comparing each with every ray: building the
// lists reads every zero twice, and a ray's count reads the lists of its
// zeros, each entry a scattered increment; a comparison reads the words of
// two supports, about eight rays to an instruction where AVX2 runs. An entry
// costs as much as about sixteen words compared (measured on mit, where the
// counts read a few hundred entries a ray). Lists too long to pay are dropped.
// Making the lists also costs a few passes over the positions, which is
// what they cost for the few rays on a hyperplane of a hull of many points
// (sphere4x1600-V: twenty rays of 1600 positions, a tenth of the solve).
//
// The entries the scanned rays read are sum_p s_p l_p over the positions,
// where s_p of the l_p rays of list p are scanned, so at least sum_p s_p^2,
// which is at least S^2 / positions for the S zeros of the scanned rays:
// where that bound alone passes the comparisons, the lists are not counted
// (fq48-19: at every iteration, a twentieth of the solve on eight threads).
inline std::optional<zero_lists> lists_if_cheaper(const record_tables& tables, unsigned threads)
{
    std::optional<zero_lists> lists;
    const std::size_t scanned = tables.scanned();
    const double by_comparing = static_cast<double>(scanned) * static_cast<double>(tables.size()) *
                                static_cast<double>(tables.words()) / 16;
    const auto positions = static_cast<double>(tables.last() + 1);
    double by_lists = 2 * static_cast<double>(tables.zeros()) + positions;
    const auto scanned_zeros = static_cast<double>(tables.scanned_zeros());
    if (by_lists + scanned_zeros * scanned_zeros / positions >= by_comparing)
        return lists;
    // The lengths of the lists tell the entries read without the lists.
    const std::vector<std::size_t> lengths = zero_lists::list_lengths(tables, threads);
    for (std::size_t i = 0; i < scanned && by_lists < by_comparing; ++i)
        by_lists += static_cast<double>(zero_lists::entries_read(lengths, tables, i));
    if (by_lists < by_comparing)
        lists.emplace(tables, lengths);
    return lists;
}

// The new rays of one iteration: every scanned ray of tables with each of its
// adjacent partners on the other side, in the order of the scanned rays and,
// for each, of its partners. Blocks of scanned rays go to the threads in
// turn, rays with many candidates are shared out afterwards; the order of
// the result depends on neither.
template <class Arithmetic>
new_ray_blocks<typename Arithmetic::number>
pair_rays(const Arithmetic& arithmetic, const ray_records<typename Arithmetic::number>& records,
          record_tables& tables, unsigned threads, const progress_point& progress)
{
    using Number = typename Arithmetic::number;
    const std::size_t n = tables.size();
    const std::size_t scanned = tables.scanned();
    // Adjacent rays share at least r - 2 of the positions 0 .. last, so the
    // union of their supports has at most last + 3 - r of them.
    const std::size_t bound = tables.last() + 3 - tables.rank();
    const std::optional<zero_lists> lists = lists_if_cheaper(tables, threads);
    std::optional<candidate_index> index;
    if (!lists) {
        tables.arrange(threads);
        index.emplace(tables, bound, threads, tables.rays_by_zeros());
    }
    constexpr bool pairs_only = true;
    // The candidates of scanned ray i; false when no partner on the other
    // side is among them.
    auto collect = [&](std::size_t i, pair_scan_state<Number>& state) {
        if (!lists)
            return collect_candidates(tables, *index, i, bound, pairs_only, state.candidates);
        if (bit_count(tables.supports() + i * tables.words(), tables.last() + 1) > bound)
            return false;
        lists->collect(tables, i, bound, state.counts, state.candidates);
        bool any = false;
        for (const std::size_t f : state.candidates.rays) {
            const bool partner = !tables.no_later_split(i, f);
            state.candidates.mark_split(f, partner);
            any = any || partner;
        }
        return any;
    };
    const std::size_t d = records.dimension();
    // The rays between the pairs of state.found, appended to target.
    auto make_rays = [&](pair_making_state<Number>& state, new_ray_block<Number>& target) {
        for (const auto& pair : state.found) {
            std::size_t in = tables.record(pair.first);
            std::size_t out = tables.record(pair.second);
            if (records.sign(in) < 0)
                std::swap(in, out);
            state.inside.coords.assign(d, records.coords(in));
            state.outside.coords.assign(d, records.coords(out));
            arithmetic.between(state.inside, records.value(in), state.outside, records.value(out),
                               state.coords, state.values);
            target.add(state.coords, records, in, out);
        }
    };
    // Few pair tests are done on this thread alone, but for the rays with
    // many candidates, which are shared out in any case.
    const bool threaded = threads > 1 && scanned * n >= smallest_threaded_scan;
    const unsigned used = threaded ? threads : 1u;
    // Blocks shrink as the scan goes, to a ray at the end, so that every
    // thread gets some when the scanned rays are few and the threads end
    // together: the blocks are taken in order, and a block of the same size
    // as the first ones taken last kept the others waiting on it.
    std::vector<std::size_t> block_start{0};
    for (std::size_t at = 0; at < scanned;) {
        at += std::clamp<std::size_t>((scanned - at) / (8 * std::size_t{used}), 1, rays_per_report);
        block_start.push_back(at);
    }
    const std::size_t blocks = block_start.size() - 1;
    const new_ray_block<Number> empty(d, records.words());
    std::vector<scan_block_result<Number>> results(blocks);
    const auto end_thread = [] { Moravex::release_thread_integers(); };
    // The candidates of up to one heavy ray for each thread are kept from
    // the scan, so that the threads do not collect and order them again
    // while the others wait (as many lists as one batch of them below held).
    std::atomic<std::size_t> lists_kept{0};
    run_blocks(
        blocks, used, [&] { return pair_scan_state<Number>(n, tables.words()); },
        [&](pair_scan_state<Number>& state, std::size_t b) {
            scan_block_result<Number>& result = results[b];
            result.segments.push_back(empty);
            for (std::size_t i = block_start[b]; i < block_start[b + 1]; ++i) {
                if (!collect(i, state))
                    continue;
                if (threads > 1 && state.candidates.rays.size() >= heavy_candidates) {
                    result.heavy.push_back(i);
                    result.heavy_count.push_back(state.candidates.rays.size());
                    result.segments.push_back(empty);
                    result.heavy_list.emplace_back();
                    if (lists_kept++ < threads) {
                        prepare_candidates(tables, bound, state.candidates);
                        state.candidates.keep_prepared(result.heavy_list.back());
                    }
                    continue;
                }
                state.found.clear();
                test_candidates(tables, i, bound, pairs_only, state.candidates, state.united,
                                state.found);
                make_rays(state, result.segments.back());
            }
        },
        [&](std::size_t done) {
            progress.report(solver_phase::edge_scan, block_start[done], scanned);
        },
        end_thread);

    std::vector<std::size_t> heavy;
    std::vector<std::size_t> heavy_count;
    std::vector<candidate_list::prepared> heavy_list;
    for (scan_block_result<Number>& result : results) {
        heavy.insert(heavy.end(), result.heavy.begin(), result.heavy.end());
        heavy_count.insert(heavy_count.end(), result.heavy_count.begin(), result.heavy_count.end());
        for (candidate_list::prepared& list : result.heavy_list)
            heavy_list.push_back(std::move(list));
    }
    // The prepared candidates of heavy ray k in state, from the scan or
    // collected and ordered now.
    auto prepared_candidates = [&](std::size_t k, pair_scan_state<Number>& state) {
        if (heavy_list[k].rays.empty()) {
            collect(heavy[k], state);
            prepare_candidates(tables, bound, state.candidates);
        } else {
            state.candidates.take_prepared(heavy_list[k]);
            heavy_list[k] = candidate_list::prepared();
        }
    };
    // The new rays of heavy ray k are made[made_start[k] .. made_start[k + 1]-1].
    std::vector<new_ray_block<Number>> made;
    std::vector<std::size_t> made_start{0};
    if (heavy.size() >= 4 * std::size_t{threads}) {
        // Enough of them to keep every thread busy with whole rays, taken
        // in decreasing number of candidates, so that no thread starts one
        // of the largest when the others are nearly done (bv7).
        std::vector<std::size_t> by_count(heavy.size());
        for (std::size_t k = 0; k < heavy.size(); ++k)
            by_count[k] = k;
        std::stable_sort(by_count.begin(), by_count.end(), [&](std::size_t a, std::size_t b) {
            return heavy_count[a] > heavy_count[b];
        });
        made.resize(heavy.size(), empty);
        run_blocks(
            heavy.size(), threads, [&] { return pair_scan_state<Number>(n, tables.words()); },
            [&](pair_scan_state<Number>& state, std::size_t t) {
                const std::size_t k = by_count[t];
                prepared_candidates(k, state);
                state.found.clear();
                test_candidate_range(tables, heavy[k], pairs_only, state.candidates, 0,
                                     state.candidates.rays.size(), state.united, state.found);
                make_rays(state, made[k]);
            },
            [&](std::size_t done) {
                progress.report(solver_phase::edge_scan, scanned - heavy.size() + done, scanned);
            },
            end_thread);
        for (std::size_t k = 0; k < heavy.size(); ++k)
            made_start.push_back(k + 1);
    } else if (!heavy.empty()) {
        // Each ray's candidates in ranges, on every thread. The rays go in
        // batches of one for each thread: their lists are collected and
        // ordered at once, a ray to a thread (each list's room made on its
        // thread the first time), and then the ranges of all the batch's
        // rays are shared out together. One ray at a time kept the threads
        // waiting on each ray's collection (fq48-19: 26 rays of about 7,000
        // candidates over 10 iterations).
        const std::size_t batch = std::min<std::size_t>(threads, heavy.size());
        std::vector<std::optional<pair_scan_state<Number>>> gathered(batch);
        for (std::size_t first = 0; first < heavy.size(); first += batch) {
            const std::size_t last = std::min(heavy.size(), first + batch);
            run_blocks(
                last - first, threads, [] { return 0; },
                [&](int, std::size_t k) {
                    if (!gathered[k])
                        gathered[k].emplace(n, tables.words());
                    prepared_candidates(first + k, *gathered[k]);
                },
                [](std::size_t) {}, end_thread);
            // Range g of the batch belongs to its ray k where range_start[k]
            // <= g < range_start[k + 1].
            std::vector<std::size_t> range_start{0};
            for (std::size_t k = 0; k < last - first; ++k) {
                const std::size_t count = gathered[k]->candidates.rays.size();
                range_start.push_back(range_start.back() + (count + heavy_range - 1) / heavy_range);
            }
            const std::size_t base = made.size();
            made.resize(base + range_start.back(), empty);
            run_blocks(
                range_start.back(), threads,
                [&] { return pair_making_state<Number>(tables.words()); },
                [&](pair_making_state<Number>& state, std::size_t g) {
                    const std::size_t k = static_cast<std::size_t>(
                        std::upper_bound(range_start.begin(), range_start.end(), g) -
                        range_start.begin() - 1);
                    const candidate_list& candidates = gathered[k]->candidates;
                    const std::size_t from = (g - range_start[k]) * heavy_range;
                    state.found.clear();
                    test_candidate_range(tables, heavy[first + k], pairs_only, candidates, from,
                                         std::min(candidates.rays.size(), from + heavy_range),
                                         state.united, state.found);
                    make_rays(state, made[base + g]);
                },
                [&](std::size_t) {
                    progress.report(solver_phase::edge_scan, scanned - heavy.size() + first,
                                    scanned);
                },
                end_thread);
            for (std::size_t k = 1; k < range_start.size(); ++k)
                made_start.push_back(base + range_start[k]);
        }
    }

    new_ray_blocks<Number> fresh;
    std::size_t k = 0;
    for (scan_block_result<Number>& result : results) {
        for (std::size_t h = 0; h < result.heavy.size(); ++h, ++k) {
            fresh.push_back(std::move(result.segments[h]));
            for (std::size_t m = made_start[k]; m < made_start[k + 1]; ++m)
                fresh.push_back(std::move(made[m]));
        }
        fresh.push_back(std::move(result.segments.back()));
    }
    return fresh;
}

// Every edge of the cone of tables (no filter), as pairs of table rows,
// lower row first, in increasing order of the first and then the second.
inline std::vector<std::pair<std::size_t, std::size_t>>
all_edges(const record_tables& tables, unsigned threads, const progress_point& progress)
{
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    if (tables.size() == 0)
        return edges;
    const std::size_t bound = tables.last() + 3 - tables.rank();
    const candidate_index index(tables, bound, threads, tables.rays_by_zeros());
    constexpr bool filter_edges = false;
    const auto found = scan_rays_in_parallel(tables, index, bound, filter_edges, threads, &progress,
                                             solver_phase::final_edges);
    for (const auto& block : found)
        edges.insert(edges.end(), block.begin(), block.end());
    return edges;
}

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_PAIRING_SCAN_HPP
