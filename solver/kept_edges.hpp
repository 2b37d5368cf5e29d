// The pairing engine's edge-keeping mode: the edges of the current cone kept
// between iterations as pairs of dense ray ids, in the order they were made.
// Adding an inequality then takes the new rays from the kept edges that cross
// its hyperplane instead of searching the adjacent pairs: each such edge
// (p, n) becomes (p, new ray), the edges with no endpoint strictly inside go,
// the rest stay, and the edges among the rays on the hyperplane are found by
// the shared adjacency test over the ray records (record_tables). That last
// step is what the mode costs; where the rays on the hyperplane are many
// beside the rays the pair search would scan, the engine drops the edges and
// searches the pairs from then on (pairing_description_impl.hpp).
//
// Where the rays keep their ids (ray_records.hpp), an edge that goes leaves
// a hole in the list and an edge that crosses is rewired where it lies: the
// list is read once at each iteration, where moving every edge after the
// first that went, as the rays' ids changed, took a fifth of a hull of
// points on a sphere. The holes go when the rays move up, or when they are
// many.
#ifndef VORLITH_SOLVER_KEPT_EDGES_HPP
#define VORLITH_SOLVER_KEPT_EDGES_HPP

#include "numeric/exact_memory.hpp"
#include "numeric/exact_integer.hpp"
#include "solver/double_description.hpp"
#include "solver/edges_per_ray.hpp"
#include "solver/for_each_block.hpp"
#include "solver/kept_edge_list.hpp"
#include "solver/mapped_room.hpp"
#include "solver/parallel_blocks.hpp"
#include "solver/pairing_scan.hpp"
#include "solver/worker_integers.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vorlith::detail {

// The start of the solve: r rays in general position, every two adjacent.
inline edge_list start_edges(std::size_t rank)
{
    std::vector<ray_pair> pairs;
    pairs.reserve(rank * (rank - (rank > 0 ? 1 : 0)) / 2);
    for (std::size_t a = 0; a < rank; ++a)
        for (std::size_t b = a + 1; b < rank; ++b)
            pairs.emplace_back(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
    edge_list edges;
    edges.append(pairs.data(), pairs.data() + pairs.size());
    return edges;
}

// What becomes of a kept edge at one iteration.
enum class edge_fate : unsigned char { kept, dropped, new_first, new_second };

// An edge that does not stay as it is.
struct edge_change {
    std::size_t edge;
    edge_fate fate;
};

// The new rays of the edges that cross the hyperplane of the latest
// classification, in edge order, and the edges that change, in edge order
// block by block (an edge not named is kept).
template <class Number>
struct crossing_rays {
    new_ray_blocks<Number> fresh;
    std::vector<std::vector<edge_change>> changes;
};

/// Whether an edge between rays of signs s1 and s2 crosses a hyperplane.
inline bool crosses(signed char s1, signed char s2) { return s1 * s2 < 0; }

// The kept edges that the next iteration reads, told by the signs of their
// endpoints at its row, found ahead: where some ray lies outside, it drops
// the edges with no endpoint strictly inside, and the last iteration reads
// only those that cross its hyperplane. The rest go at once, before they are
// rewired and beside the records at the peak of a solve (rand01-12x64-V:
// of 2.7 million edges before the last iteration 40,161 cross it; before the
// others about a sixth go).
class next_row_edges {
public:
    /// Every edge (no signs known).
    next_row_edges() = default;
    /// By the signs of the records at the next row (holes of sign -2 count
    /// as none outside); last: it is the last.
    next_row_edges(const std::vector<signed char>& signs, bool last)
        : signs_(std::find(signs.begin(), signs.end(), -1) != signs.end() ? &signs : nullptr),
          last_(last)
    {
    }

    /// Whether any edge goes.
    bool drops() const { return signs_ != nullptr; }
    /// Whether the next iteration is the last.
    bool last() const { return last_; }

    /// Whether the edge between records a and b is read.
    bool wanted(std::size_t a, std::size_t b) const
    {
        if (signs_ == nullptr)
            return true;
        const signed char s1 = (*signs_)[a];
        const signed char s2 = (*signs_)[b];
        return last_ ? crosses(s1, s2) : s1 > 0 || s2 > 0;
    }

private:
    const std::vector<signed char>* signs_ = nullptr;
    bool last_ = false;
};

// Few edges are not worth starting threads for.
constexpr std::size_t smallest_threaded_edge_scan = 4 * edges_per_report;

// A new ray on every edge whose endpoints lie strictly on opposite sides,
// block by block of edges_per_report edges on the worker threads. An edge
// with no endpoint strictly inside (a NaN classifies as 0) is dropped. Each
// block counts its crossing edges first and takes room for as many rays:
// blocks grown by doubling held up to twice the new rays, beside the records
// and the edges at the peak of a solve (rand01-12x64-V). With `picked`, the
// edges read are those it names (increasing), the others staying as they
// are; the rays and changes are those of reading every edge.
template <class Arithmetic>
crossing_rays<typename Arithmetic::number>
scan_kept_edges(const Arithmetic& arithmetic,
                const ray_records<typename Arithmetic::number>& records, const edge_list& edges,
                unsigned threads, const progress_point& progress,
                const std::vector<std::size_t>* picked = nullptr)
{
    using Number = typename Arithmetic::number;
    const std::size_t total = picked != nullptr ? picked->size() : edges.size();
    constexpr std::size_t block = edges_per_report;
    const std::size_t blocks = (total + block - 1) / block;
    const std::size_t d = records.dimension();
    crossing_rays<Number> result{
        new_ray_blocks<Number>(blocks, new_ray_block<Number>(d, records.words())),
        std::vector<std::vector<edge_change>>(blocks)};
    struct scratch {
        basic_ray<Number> inside;
        basic_ray<Number> outside;
        Moravex::vector<Number> coords;
        Moravex::vector<Number> values;
    };
    static_assert(edge_list::chunk_edges % block == 0, "a block of edges lies in one chunk");
    auto body = [&](scratch& state, std::size_t b) {
        const signed char* signs = records.signs();
        std::vector<edge_change>& changes = result.changes[b];
        const std::size_t begin = b * block;
        const std::size_t end = std::min(total, (b + 1) * block);
        // Most edges stay: both ends on or inside and one inside, where the
        // signs' bits make 1 (-1 and holes' -2 have every high bit).
        auto stays = [&](const ray_pair& e) {
            return (signs[e.first] | signs[e.second]) == 1 || e == edge_hole;
        };
        auto visit = [&](std::size_t u, const ray_pair& e) {
            const std::size_t first = e.first;
            const std::size_t second = e.second;
            const int s1 = signs[first];
            const int s2 = signs[second];
            if (s1 * s2 < 0) {
                const std::size_t in = s1 > 0 ? first : second;
                const std::size_t out = s1 > 0 ? second : first;
                state.inside.coords.assign(d, records.coords(in));
                state.outside.coords.assign(d, records.coords(out));
                arithmetic.between(state.inside, records.value(in), state.outside,
                                   records.value(out), state.coords, state.values);
                result.fresh[b].add(state.coords, records, in, out);
                changes.push_back({u, s1 > 0 ? edge_fate::new_second : edge_fate::new_first});
            } else if (s1 <= 0 && s2 <= 0) {
                changes.push_back({u, edge_fate::dropped});
            }
        };
        if (picked != nullptr) {
            const std::size_t* named = picked->data();
            result.fresh[b].reserve(static_cast<std::size_t>(
                std::count_if(named + begin, named + end, [&](std::size_t u) {
                    return crosses(signs[edges[u].first], signs[edges[u].second]);
                })));
            for (std::size_t i = begin; i < end; ++i)
                visit(named[i], edges[named[i]]);
            return;
        }
        const ray_pair* in_block = &edges[begin];
        result.fresh[b].reserve(static_cast<std::size_t>(
            std::count_if(in_block, in_block + (end - begin), [&](const ray_pair& e) {
                return !stays(e) && crosses(signs[e.first], signs[e.second]);
            })));
        for (std::size_t u = begin; u < end; ++u) {
            const ray_pair e = in_block[u - begin];
            if (!stays(e))
                visit(u, e);
        }
    };
    const bool threaded = threads > 1 && total >= smallest_threaded_edge_scan;
    run_blocks(
        blocks, threaded ? threads : 1u, [] { return scratch{}; }, body,
        [&](std::size_t done) {
            progress.report(solver_phase::edge_scan, std::min(total, done * block), total);
        },
        [] { Moravex::release_thread_integers(); });
    return result;
}

// Applies the changes of scan_kept_edges to edges in order, the new rays
// numbered from first_new on in the order they were made. With ids (as
// records.ids_after_keep() gives them) the edges move up to close the holes,
// renamed; without, the ids stay, and the edges that go leave holes, closed
// once they are an eighth of the list. Of the edges, those that the next
// iteration reads stay (under the same ids, only where it is the last).
// Returns whether edges moved or went beyond the changes (false: only the
// changes were made, each where its edge lies).
inline bool rewire_edges(edge_list& edges, const std::vector<std::vector<edge_change>>& changes,
                         const std::vector<std::uint32_t>* ids, std::size_t first_new,
                         const next_row_edges& next_reads = next_row_edges())
{
    auto next_new = static_cast<std::uint32_t>(first_new);
    // Under the same ids, where few rays went, a pass over every edge would
    // cost more than the rewiring: the next iteration drops its edges
    // itself, and only the edges that the last one does not read go here.
    const bool filtered = ids != nullptr || next_reads.last();
    if (ids == nullptr) {
        for (const auto& block : changes) {
            for (const edge_change& change : block) {
                const ray_pair e = edges[change.edge];
                switch (change.fate) {
                case edge_fate::kept: break;
                case edge_fate::dropped: edges.make_hole(change.edge); break;
                case edge_fate::new_first: edges[change.edge] = {e.second, next_new++}; break;
                case edge_fate::new_second: edges[change.edge] = {e.first, next_new++}; break;
                }
            }
        }
        if (next_reads.drops() && filtered)
            for (std::size_t u = 0; u < edges.size(); ++u)
                if (edges[u] != edge_hole && !next_reads.wanted(edges[u].first, edges[u].second))
                    edges.make_hole(u);
        if (8 * edges.holes() <= edges.size())
            return filtered;
    }
    // Each edge's change, if any, is the next in order.
    auto block = changes.begin();
    std::size_t next = 0;
    std::size_t kept = 0;
    for (std::size_t u = 0; u < edges.size(); ++u) {
        while (block != changes.end() && next == block->size()) {
            ++block;
            next = 0;
        }
        edge_fate fate = edge_fate::kept;
        if (ids != nullptr && block != changes.end() && (*block)[next].edge == u)
            fate = (*block)[next++].fate;
        const ray_pair e = edges[u];
        if (e == edge_hole)
            continue;
        ray_pair rewired = e;
        switch (fate) {
        case edge_fate::dropped: continue;
        case edge_fate::kept:
            if (ids != nullptr)
                rewired = {(*ids)[e.first], (*ids)[e.second]};
            break;
        case edge_fate::new_first: rewired = {(*ids)[e.second], next_new++}; break;
        case edge_fate::new_second: rewired = {(*ids)[e.first], next_new++}; break;
        }
        if (!filtered || next_reads.wanted(rewired.first, rewired.second))
            edges[kept++] = rewired;
    }
    edges.shrink_to(kept);
    return true;
}

// Appends to edges every edge among the rays `among` of records (record ids
// in increasing order), by the shared adjacency test over their supports on
// positions 0 .. last: all rays of the cone, or those on the hyperplane of
// position last, which are a face of the new cone (a ray that refutes a pair
// of them lies on that hyperplane too). The edges come in the order of the
// scan, the same for every thread count; returns how many were found, of
// which those the next iteration reads (`next`) are appended.
template <class Number>
std::size_t edges_among(const ray_records<Number>& records, std::vector<std::size_t> among,
                        std::size_t rank, std::size_t last, unsigned threads,
                        const progress_point& progress, edge_list& edges,
                        const next_row_edges& next = next_row_edges())
{
    const std::size_t h = among.size();
    if (h < 2)
        return 0;
    // Every ray is scanned and no pair is skipped (filter off).
    record_tables tables(records, rank, last, std::move(among), h, h, threads);
    const std::size_t bound = last + 3 - rank;
    const std::optional<zero_lists> lists =
        bound < last + 1 ? lists_if_cheaper(tables, threads) : std::optional<zero_lists>();
    std::optional<candidate_index> index;
    if (!lists) {
        tables.arrange(threads);
        index.emplace(tables, bound, threads, tables.rays_by_zeros());
    }
    constexpr std::size_t block = rays_per_report;
    const std::size_t blocks = (h + block - 1) / block;
    // Each block's edges as record ids, in the width the kept edges have.
    std::vector<std::vector<ray_pair>> found(blocks);
    std::vector<std::size_t> found_count(blocks, 0);
    struct scratch {
        candidate_list candidates;
        zero_lists::counts counts;
        std::vector<std::uint32_t> united;
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
    };
    auto make_state = [&] {
        return scratch{candidate_list(h),
                       zero_lists::counts(h),
                       std::vector<std::uint32_t>(tables.words()),
                       {}};
    };
    auto body = [&](scratch& state, std::size_t b) {
        constexpr bool filter_edges = false;
        state.pairs.clear();
        for (std::size_t i = b * block; i < std::min(h, (b + 1) * block); ++i) {
            if (!lists) {
                scan_ray(tables, *index, i, bound, filter_edges, state.candidates, state.united,
                         state.pairs);
            } else if (bit_count(tables.supports() + i * tables.words(), last + 1) <= bound) {
                lists->collect(tables, i, bound, state.counts, state.candidates);
                test_candidates(tables, i, bound, filter_edges, state.candidates, state.united,
                                state.pairs);
            }
        }
        found_count[b] = state.pairs.size();
        const auto appended = [&](const std::pair<std::size_t, std::size_t>& pair) {
            return next.wanted(tables.record(pair.first), tables.record(pair.second));
        };
        found[b].reserve(static_cast<std::size_t>(
            std::count_if(state.pairs.begin(), state.pairs.end(), appended)));
        for (const auto& pair : state.pairs)
            if (appended(pair))
                found[b].emplace_back(static_cast<std::uint32_t>(tables.record(pair.first)),
                                      static_cast<std::uint32_t>(tables.record(pair.second)));
    };
    const bool threaded = threads > 1 && h * h >= smallest_threaded_scan;
    run_blocks(
        blocks, threaded ? threads : 1u, make_state, body,
        [&](std::size_t done) {
            progress.report(solver_phase::edge_construction, std::min(h, done * block), h);
        },
        [] { Moravex::release_thread_integers(); });
    for (auto& pairs : found) {
        edges.append(pairs.data(), pairs.data() + pairs.size());
        pairs = std::vector<ray_pair>();
    }
    return std::accumulate(found_count.begin(), found_count.end(), std::size_t{0});
}

// The edges among the rays on the hyperplane of position last (sign 0).
template <class Number>
std::size_t hyperplane_edges(const ray_records<Number>& records, std::size_t rank, std::size_t last,
                             unsigned threads, const progress_point& progress, edge_list& edges,
                             const next_row_edges& next = next_row_edges())
{
    std::vector<std::size_t> on;
    records.for_each_not_inside(0, records.size(), [&](std::size_t k) {
        if (records.sign(k) == 0)
            on.push_back(k);
    });
    return edges_among(records, std::move(on), rank, last, threads, progress, edges, next);
}

// The signs of the rays of records at a row (d entries) not yet classified,
// as the classification will find them (holes stay holes), on the worker
// threads.
template <class Arithmetic>
std::vector<signed char>
signs_at(const Arithmetic& arithmetic, const typename Arithmetic::number* row,
         const ray_records<typename Arithmetic::number>& records, unsigned threads)
{
    std::vector<signed char> signs(records.size());
    const std::thread::id caller = std::this_thread::get_id();
    for_each_block(records.size(), threads, [&](std::size_t begin, std::size_t end) {
        const worker_integers integers(caller);
        records.signs_at(arithmetic, row, signs.data(), begin, end);
    });
    return signs;
}

// The new rays of one iteration from the kept edges, joined to records after
// the rays outside are dropped (their supports gain position m); returns the
// number of new rays. At the last iteration (no next_row) the edges are
// freed before the records grow; else the signs of the rays at next_row (d
// entries; next_is_last: the row of the last iteration) are set in `ahead`,
// and of the edges rewired to the new ids those the next iteration reads stay.
// Where the rays outside or on the hyperplane (`low`) are few, the edges are
// read from their chains, kept in `chains` from then on.
template <class Arithmetic>
std::size_t rays_from_kept_edges(const Arithmetic& arithmetic,
                                 ray_records<typename Arithmetic::number>& records,
                                 edge_list& edges, edges_per_ray& chains, std::size_t low,
                                 std::size_t m, const typename Arithmetic::number* next_row,
                                 bool next_is_last, std::vector<signed char>& ahead,
                                 unsigned threads, const progress_point& progress)
{
    if (!edges_per_ray::pays(chains.active(), low, records.live(), edges.size()))
        chains.release();
    else if (!chains.active())
        chains.build(edges, records.size());
    std::vector<std::uint32_t> on;
    std::vector<std::size_t> picked;
    if (chains.active())
        picked = chains.changing(edges, records.signs(), records.size(), on);
    crossing_rays<typename Arithmetic::number> crossing = scan_kept_edges(
        arithmetic, records, edges, threads, progress, chains.active() ? &picked : nullptr);
    picked = std::vector<std::size_t>();
    Moravex::check_exact_memory();
    if (next_row == nullptr) {
        edges.clear();
        chains.release();
        crossing.changes = std::vector<std::vector<edge_change>>();
        return keep_and_add_new_rays(crossing.fresh, records, m, threads);
    }
    if (chains.active())
        chains.unlink_going(edges, records.signs(), on);
    std::vector<std::uint32_t> ids;
    const bool renamed = records.moves_up();
    if (renamed)
        ids = records.ids_after_keep();
    const std::size_t made = keep_and_add_new_rays(crossing.fresh, records, m, threads);
    ahead = signs_at(arithmetic, next_row, records, threads);
    const bool moved = rewire_edges(edges, crossing.changes, renamed ? &ids : nullptr,
                                    records.size() - made, next_row_edges(ahead, next_is_last));
    if (chains.active() && moved) {
        chains.build(edges, records.size());
    } else if (chains.active()) {
        for (const auto& block : crossing.changes)
            for (const edge_change& change : block)
                if (change.fate == edge_fate::new_first || change.fate == edge_fate::new_second)
                    chains.rewired(static_cast<std::uint32_t>(change.edge), edges[change.edge],
                                   change.fate == edge_fate::new_first);
    }
    return made;
}

// Whether the next iteration keeps edges, decided after each iteration from
// its counts and the supports' length alone, so that the choice is the same
// for every thread count and arithmetic. Keeping them costs the edges among
// the next cone's rays on the hyperplane (h of them): h * h support
// comparisons and, where many rays lie on the hyperplane, long containment
// tests among them; the pair search compares the rays of the smaller side
// with every ray. The rays of the next iteration are not known yet, so this
// one's stand in for them. Taking the edges up again would cost all edges of
// the cone, so the change is made once, when keeping them costs clearly more
// and enough to matter (below that, early on, the counts say little of the
// iterations to come). Ids are 32 bits wide; a cone past that (none that
// fits in memory) goes to the pair search too.
class edge_mode_choice {
public:
    explicit edge_mode_choice(pairing_mode mode)
        : mode_(mode), keeping_(mode != pairing_mode::pair_search)
    {
    }

    bool keeping() const { return keeping_; }

    /// After an iteration that found inside, outside and on rays and made
    /// made new ones, rays in all now, with supports of words words: true
    /// when the kept edges are to be dropped for the pair search.
    bool drop_edges(std::size_t inside, std::size_t outside, std::size_t on, std::size_t made,
                    std::size_t rays, std::size_t words)
    {
        if (!keeping_)
            return false;
        const bool too_many = rays >= std::numeric_limits<std::uint32_t>::max();
        if (mode_ != pairing_mode::automatic && !too_many)
            return false;
        const double h = static_cast<double>(on + made);
        const double keeping_cost = h * h;
        const double pairing_cost = static_cast<double>(std::min(inside, outside)) *
                                    static_cast<double>(inside + outside + on);
        const double word_count = static_cast<double>(words);
        const bool on_many = 4 * on > inside + outside + on;
        // The work of the dearer iterations adds up: with few rays over many
        // positions (cube14-V: 16,384 rows, a few dozen rays), no single
        // iteration's rebuild is large, but thousands of them are.
        if (keeping_cost > 8 * pairing_cost)
            dearer_work_ += keeping_cost * word_count;
        if (on_many && keeping_cost > 4 * pairing_cost)
            dearer_on_many_work_ += keeping_cost * word_count;
        const bool dearer = dearer_work_ >= 1 << 24 || dearer_on_many_work_ >= 1 << 19;
        if (too_many || dearer)
            keeping_ = false;
        return !keeping_;
    }

private:
    pairing_mode mode_;
    bool keeping_;
    double dearer_work_ = 0;
    double dearer_on_many_work_ = 0;
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_KEPT_EDGES_HPP
