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
#include "solver/progress_point.hpp"
#include "solver/ray_records.hpp"
#include "solver/rays.hpp"
#include "solver/record_tables.hpp"
#include "solver/zero_lists.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorlith::detail {

// Gives a worker thread's cache of freed large integers back when the
// worker's part ends (numeric/exact_integer.hpp); the calling thread keeps
// its own cache for the rest of the solve.
class worker_integers {
public:
    explicit worker_integers(std::thread::id caller) : caller_(caller) {}
    worker_integers(const worker_integers&) = delete;
    worker_integers& operator=(const worker_integers&) = delete;
    ~worker_integers()
    {
        if (std::this_thread::get_id() != caller_)
            Moravex::release_thread_integers();
    }

private:
    std::thread::id caller_;
};

// New rays of one block of scanned rays: coordinates and supports, in the
// order they were made.
template <class Number>
class new_ray_block {
public:
    new_ray_block(std::size_t dimension, std::size_t words) : d_(dimension), words_(words) {}

    std::size_t size() const { return count_; }

    // A ray on the hyperplane between rays of supports a and b: its support
    // is their union.
    void add(const Moravex::vector<Number>& coords, const std::uint32_t* a, const std::uint32_t* b)
    {
        coords_.insert(coords_.end(), coords.data(), coords.data() + d_);
        for (std::size_t k = 0; k < words_; ++k)
            supports_.push_back(a[k] | b[k]);
        ++count_;
    }

    void move_into(ray_records<Number>& records)
    {
        for (std::size_t k = 0; k < count_; ++k)
            records.append(coords_.data() + k * d_, supports_.data() + k * words_);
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

// Runs body(state, b) for the blocks b = 0 .. blocks-1, taken in turn by
// the calling thread and up to threads - 1 workers, each with its own state
// from make_state(). Only the calling thread reports, between its blocks; a
// report that throws stops the workers after their current block, and the
// first exception of any thread reaches the caller once all have ended.
template <class MakeState, class Body>
void run_blocks(std::size_t blocks, unsigned threads, const MakeState& make_state, const Body& body,
                const progress_point& progress, solver_phase phase, std::size_t items,
                std::size_t block)
{
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const std::thread::id caller = std::this_thread::get_id();
    auto work = [&](bool reports) {
        try {
            const worker_integers integers(caller);
            auto state = make_state();
            for (std::size_t b = next++; b < blocks; b = next++) {
                body(state, b);
                if (reports)
                    progress.report(phase, std::min(items, next.load() * block), items);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failure_lock);
            if (!failure)
                failure = std::current_exception();
            next = blocks;
        }
    };
    std::vector<std::thread> workers;
    try {
        for (unsigned t = 1; t < threads && t < blocks; ++t)
            workers.emplace_back(work, false);
    } catch (...) {
        // Fewer threads than asked for: the others and this one do the work.
    }
    work(true);
    for (std::thread& each : workers)
        each.join();
    if (failure)
        std::rethrow_exception(failure);
}

// A worker's scratch space for the pair scan.
template <class Number>
struct pair_scan_state {
    candidate_list candidates;
    zero_lists::counts counts;
    std::vector<std::uint32_t> united;
    std::vector<std::pair<std::size_t, std::size_t>> found;
    basic_ray<Number> inside;
    basic_ray<Number> outside;
    Moravex::vector<Number> coords;
    Moravex::vector<Number> values;

    pair_scan_state(std::size_t rays, std::size_t words)
        : candidates(rays), counts(rays), united(words)
    {
    }
};

// Few pair tests are not worth starting threads for.
constexpr std::size_t smallest_threaded_scan = std::size_t{1} << 18;

// The zero lists of tables when counting over them finds the candidates of
// the scanned rays for less than comparing each with every ray: building the
// lists reads every zero twice, and a ray's count reads the lists of its
// zeros, each entry a scattered increment; a comparison reads the words of
// two supports, about eight rays to an instruction where AVX2 runs. An entry
// costs as much as about sixteen words compared (measured on mit, where the
// counts read a few hundred entries a ray). Lists too long to pay are dropped.
inline std::optional<zero_lists> lists_if_cheaper(const record_tables& tables)
{
    std::optional<zero_lists> lists;
    const std::size_t scanned = tables.scanned();
    const double by_comparing = static_cast<double>(scanned) * static_cast<double>(tables.size()) *
                                static_cast<double>(tables.words()) / 16;
    double by_lists = 2 * static_cast<double>(tables.zeros());
    if (by_lists >= by_comparing)
        return lists;
    lists.emplace(tables, tables.zeros());
    for (std::size_t i = 0; i < scanned && by_lists < by_comparing; ++i)
        by_lists += static_cast<double>(lists->entries_read(tables, i));
    if (by_lists >= by_comparing)
        lists.reset();
    return lists;
}

// The new rays of one iteration: every scanned ray of tables with each of its
// adjacent partners on the other side, block by block.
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
    const std::optional<zero_lists> lists = lists_if_cheaper(tables);
    std::optional<candidate_index> index;
    if (!lists) {
        tables.arrange(threads);
        index.emplace(tables, bound, threads);
    }
    // The candidates of scanned ray i from the lists; false when no partner
    // on the other side is among them.
    auto collect = [&](std::size_t i, pair_scan_state<Number>& state) {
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
    constexpr std::size_t block = rays_per_report;
    const std::size_t blocks = (scanned + block - 1) / block;
    new_ray_blocks<Number> fresh(blocks,
                                 new_ray_block<Number>(records.dimension(), records.words()));
    const std::size_t d = records.dimension();
    auto make_state = [&]() { return pair_scan_state<Number>(n, tables.words()); };
    auto body = [&](pair_scan_state<Number>& state, std::size_t b) {
        constexpr bool pairs_only = true;
        for (std::size_t i = b * block; i < std::min(scanned, (b + 1) * block); ++i) {
            state.found.clear();
            if (!lists)
                scan_ray(tables, *index, i, bound, pairs_only, state.candidates, state.united,
                         state.found);
            else if (collect(i, state))
                test_candidates(tables, i, bound, pairs_only, state.candidates, state.united,
                                state.found);
            for (const auto& pair : state.found) {
                std::size_t in = tables.record(pair.first);
                std::size_t out = tables.record(pair.second);
                if (records.sign(in) < 0)
                    std::swap(in, out);
                state.inside.coords.assign(d, records.coords(in));
                state.outside.coords.assign(d, records.coords(out));
                arithmetic.between(state.inside, records.value(in), state.outside,
                                   records.value(out), state.coords, state.values);
                fresh[b].add(state.coords, records.support(in), records.support(out));
            }
        }
    };
    const bool threaded = threads > 1 && scanned * n >= smallest_threaded_scan;
    run_blocks(blocks, threaded ? threads : 1u, make_state, body, progress, solver_phase::edge_scan,
               scanned, block);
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
    const candidate_index index(tables, bound, threads);
    constexpr bool filter_edges = false;
    const auto found = scan_rays_in_parallel(tables, index, bound, filter_edges, threads, &progress,
                                             solver_phase::final_edges);
    for (const auto& block : found)
        edges.insert(edges.end(), block.begin(), block.end());
    return edges;
}

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_PAIRING_SCAN_HPP
