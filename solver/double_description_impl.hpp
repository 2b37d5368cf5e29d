// The double description core as a template over the arithmetic; included
// by the files that instantiate it (double_description.cpp for doubles,
// exact_core.cpp for exact integers).
//
// Between iterations the cone is the list `current` of rays and the list of
// edges between them. Adding the inequality at position J splits the rays
// into those strictly inside, strictly outside and on its hyperplane; every
// edge that crosses the hyperplane yields a new ray on it, the rays outside
// are dropped, and the edges among the rays on the hyperplane are rebuilt
// by the combinatorial adjacency test. Each ray carries the values of all
// inequalities at it, updated by the same combinations as its coordinates,
// so no dot product is taken inside the iteration. Signs, new rays and
// their scaling come from the arithmetic; the rest is the same for both.
#ifndef VORLITH_SOLVER_DOUBLE_DESCRIPTION_IMPL_HPP
#define VORLITH_SOLVER_DOUBLE_DESCRIPTION_IMPL_HPP

#include "solver/construct_edges_impl.hpp"
#include "solver/transpose_elimination.hpp"
#include "solver/double_description.hpp"
#include "solver/order_rules_impl.hpp"
#include "solver/parallel_blocks.hpp"
#include "solver/for_each_block.hpp"
#include "solver/rays.hpp"
#include "solver/value_columns.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vorlith {

namespace detail {

// The rows of m in lexicographically ascending order (entry by entry, the
// earlier row first of equal ones).
template <class Number>
std::vector<std::size_t> lexicographic_row_order(const Moravex::matrix<Number>& m)
{
    std::vector<std::size_t> rows(m.nrows());
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k] = k;
    const std::size_t n = m.ncols();
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        const Number* x = m.row_data(a);
        const Number* y = m.row_data(b);
        return std::lexicographical_compare(x, x + n, y, y + n);
    });
    return rows;
}

// order itself when it is a permutation of 0 .. w-1.
inline std::vector<std::size_t> checked_row_order(const std::vector<std::size_t>& order,
                                                  std::size_t w)
{
    std::vector<bool> seen(w);
    bool valid = order.size() == w;
    for (std::size_t k = 0; valid && k < w; ++k) {
        valid = order[k] < w && !seen[order[k]];
        if (valid)
            seen[order[k]] = true;
    }
    if (!valid)
        throw std::invalid_argument("the row order is not a permutation of the inequalities");
    return order;
}

// Owns every ray of one call: each ray is in exactly one of the four lists,
// so destroying the lists' rays here frees each ray once, also when an
// exception unwinds the iteration.
template <class Number>
struct ray_lists {
    using ray_type = basic_ray<Number>;
    using list = basic_ray_list<Number>;

    list current;
    list inside;
    list outside;
    list on_hyperplane;

    ray_lists() = default;
    ray_lists(const ray_lists&) = delete;
    ray_lists& operator=(const ray_lists&) = delete;
    ~ray_lists()
    {
        destroy(current);
        destroy(inside);
        destroy(outside);
        destroy(on_hyperplane);
    }

    static void destroy(list& rays)
    {
        for (ray_type* each : rays)
            delete each;
        rays.clear();
    }

    // Appends a new ray to target; the ray is owned from the moment it exists.
    static ray_type* append(list& target, const Moravex::vector<Number>& coords,
                            const Moravex::vector<Number>& values)
    {
        auto made = std::make_unique<ray_type>();
        made->coords = coords;
        made->values = values;
        target.push_back(made.get());
        return made.release();
    }
};

template <class Arithmetic>
struct iteration_context {
    const cone_request<Arithmetic>& request;
    std::size_t w;
    std::size_t m;
    position j;
    side_counts* counts;  ///< under a dynamic order, else nullptr
    const progress_point& progress;
};

// Makes a new ray from every edge that crosses the hyperplane of position J;
// the edge then joins the new ray and its endpoint strictly inside. Edges
// with no endpoint strictly inside are dropped. Returns the new rays' count.
template <class Arithmetic, class Number = typename Arithmetic::number>
std::size_t scan_edges(const iteration_context<Arithmetic>& it, basic_edge_list<Number>& edges,
                       ray_lists<Number>& lists)
{
    const Arithmetic& arithmetic = it.request.arithmetic;
    const log_context& log = it.request.log;
    const std::size_t total = edges.size();
    log.write("    All edges (", total, ") being scanned for generating new rays\n");
    std::size_t made = 0;
    std::size_t u = 0;
    Moravex::vector<Number> coords;
    Moravex::vector<Number> values;
    for (auto e = edges.begin(); e != edges.end();) {
        ++u;
        if (total > 5000 && (u == 1 || u % 5000 == 0 || u == total))
            log.write("          Edge ", u, " / ", total, " (", 100 * u / total, " %)",
                      " on iteration ", it.m + 1, " / ", it.w, "\n");
        if (u % edges_per_report == 0)
            it.progress.report(solver_phase::edge_scan, u, total);
        const Number& x = e->first->values.data()[it.j];
        const Number& y = e->second->values.data()[it.j];
        const int sx = arithmetic.sign(x);
        const int sy = arithmetic.sign(y);
        if ((sx < 0 && sy > 0) || (sx > 0 && sy < 0)) {
            arithmetic.between(*e->first, x, *e->second, y, coords, values);
            basic_ray<Number>* fresh =
                ray_lists<Number>::append(lists.on_hyperplane, coords, values);
            if (it.counts != nullptr)
                it.counts->count(*fresh, arithmetic, +1);
            if (sx < 0)
                e->first = fresh;
            else
                e->second = fresh;
            ++made;
            ++e;
        } else if (sx <= 0 && sy <= 0) {
            // Neither endpoint is strictly inside. A NaN value, which the
            // classification puts on the hyperplane, has sign 0 and drops
            // the edge too: kept, it would point at a ray about to be
            // destroyed.
            e = edges.erase(e);
        } else {
            ++e;
        }
    }
    return made;
}

// Moves every ray of current to inside, outside or on_hyperplane by the sign
// of its value at position j, keeping their order. On more threads the signs
// are read in parallel first, which takes the reads of the rays and their
// values off the list walk.
template <class Arithmetic, class Number = typename Arithmetic::number>
void classify(const Arithmetic& arithmetic, position j, unsigned threads, ray_lists<Number>& lists)
{
    auto target_of = [&](int s) -> basic_ray_list<Number>& {
        // A NaN has sign 0 and lands on the hyperplane.
        return s > 0 ? lists.inside : s < 0 ? lists.outside : lists.on_hyperplane;
    };
    constexpr std::size_t smallest_parallel_classification = 4096;
    if (threads <= 1 || lists.current.size() < smallest_parallel_classification) {
        while (!lists.current.empty()) {
            const auto front = lists.current.begin();
            const int s = arithmetic.sign((*front)->values.data()[j]);
            target_of(s).splice(target_of(s).end(), lists.current, front);
        }
        return;
    }
    std::vector<typename basic_ray_list<Number>::iterator> at;
    at.reserve(lists.current.size());
    for (auto k = lists.current.begin(); k != lists.current.end(); ++k)
        at.push_back(k);
    std::vector<signed char> signs(at.size());
    for_each_block(at.size(), threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k)
            signs[k] = arithmetic.sign((*at[k])->values.data()[j]);
    });
    for (std::size_t k = 0; k < at.size(); ++k)
        target_of(signs[k]).splice(target_of(signs[k]).end(), lists.current, at[k]);
}

// With more edges than one block, and more than one thread, the edges are
// scanned in parallel; below it, the threads would cost more than they save.
constexpr std::size_t smallest_parallel_scan = edges_per_report + 1;

// scan_edges on the threads. The edges are cut into blocks of
// edges_per_report; each block's new rays are made on whichever thread takes
// it and kept apart, and then the calling thread joins them in edge order,
// as the serial scan would have made them: the rays, edges and log are the
// same for any number of threads. A ray made but not yet joined is freed
// by its block when an exception ends the scan.
template <class Arithmetic, class Number = typename Arithmetic::number>
std::size_t scan_edges_in_parallel(const iteration_context<Arithmetic>& it,
                                   basic_edge_list<Number>& edges, ray_lists<Number>& lists)
{
    using ray_type = basic_ray<Number>;
    const Arithmetic& arithmetic = it.request.arithmetic;
    const log_context& log = it.request.log;
    const std::size_t total = edges.size();
    log.write("    All edges (", total, ") being scanned for generating new rays\n");
    std::vector<typename basic_edge_list<Number>::iterator> at;
    at.reserve(total);
    for (auto e = edges.begin(); e != edges.end(); ++e)
        at.push_back(e);

    // What becomes of each edge: kept, dropped, or moved to a new ray in
    // place of its first or second endpoint.
    enum : unsigned char { kept, dropped, new_first, new_second };
    std::vector<unsigned char> fate(total);
    constexpr std::size_t block = edges_per_report;
    const std::size_t blocks = (total + block - 1) / block;
    std::vector<std::vector<std::unique_ptr<ray_type>>> made_in(blocks);
    const position j = it.j;
    run_blocks(
        blocks, it.request.threads, [&] { return arithmetic.worker_state(); },
        [&](const auto&, std::size_t b) {
            for (std::size_t u = b * block; u < std::min(total, (b + 1) * block); ++u) {
                const basic_edge<Number>& e = *at[u];
                const Number& x = e.first->values.data()[j];
                const Number& y = e.second->values.data()[j];
                const int sx = arithmetic.sign(x);
                const int sy = arithmetic.sign(y);
                if ((sx < 0 && sy > 0) || (sx > 0 && sy < 0)) {
                    auto fresh = std::make_unique<ray_type>();
                    arithmetic.between(*e.first, x, *e.second, y, fresh->coords, fresh->values);
                    made_in[b].push_back(std::move(fresh));
                    fate[u] = sx < 0 ? new_first : new_second;
                } else {
                    // As in scan_edges, a NaN has sign 0 and drops the edge.
                    fate[u] = sx <= 0 && sy <= 0 ? dropped : kept;
                }
            }
        },
        [&](std::size_t done) {
            it.progress.report(solver_phase::edge_scan, std::min(total, done * block), total);
        },
        [&] { arithmetic.end_thread(); });
    arithmetic.check_memory();

    std::size_t made = 0;
    std::size_t next_made = 0;
    for (std::size_t u = 1; u <= total; ++u) {
        if (total > 5000 && (u == 1 || u % 5000 == 0 || u == total))
            log.write("          Edge ", u, " / ", total, " (", 100 * u / total, " %)",
                      " on iteration ", it.m + 1, " / ", it.w, "\n");
        // Each block's rays are taken in the order it made them.
        if ((u - 1) % block == 0)
            next_made = 0;
        const auto e = at[u - 1];
        const unsigned char what = fate[u - 1];
        if (what == dropped) {
            edges.erase(e);
            continue;
        }
        if (what == kept)
            continue;
        std::unique_ptr<ray_type>& fresh = made_in[(u - 1) / block][next_made++];
        lists.on_hyperplane.push_back(fresh.get());
        ray_type* joined = fresh.release();
        if (it.counts != nullptr)
            it.counts->count(*joined, arithmetic, +1);
        if (what == new_first)
            e->first = joined;
        else
            e->second = joined;
        ++made;
    }
    return made;
}

}  // namespace detail

template <class Arithmetic>
void double_description(const Moravex::matrix<typename Arithmetic::number>& ineqs,
                        const cone_request<Arithmetic>& request,
                        cone_generators<typename Arithmetic::number>& out)
{
    using Number = typename Arithmetic::number;
    const Arithmetic& arithmetic = request.arithmetic;
    const log_context& log = request.log;
    const std::size_t w = ineqs.nrows();
    const std::size_t d = ineqs.ncols();

    Moravex::vector<std::size_t> index(w);
    for (std::size_t k = 0; k < w; ++k)
        index[k] = k;

    Moravex::matrix<Number> start_rays;
    Moravex::matrix<Number> reduced;
    std::size_t r = 0;
    const bool sorted = request.order == lexicographic_rows;
    if (sorted) {
        // The core runs on the sorted rows; index then maps its positions
        // to the caller's rows, so the log and the values refer to those.
        const std::vector<std::size_t> row_of =
            request.row_order != nullptr ? detail::checked_row_order(*request.row_order, w)
                                         : detail::lexicographic_row_order(ineqs);
        constexpr bool keep_order = true;
        arithmetic.initial_basis(detail::copy_rows(ineqs, row_of), start_rays, out.lineality,
                                 reduced, r, index, keep_order);
        for (std::size_t k = 0; k < w; ++k)
            index[k] = row_of[index[k]];
    } else {
        arithmetic.initial_basis(ineqs, start_rays, out.lineality, reduced, r, index);
    }

    const int order = sorted ? static_cast<int>(minindex) : request.order;
    const bool dynamic = is_dynamic_order(order);
    if (order == maxindex || order == lexmin || order == lexmax || order == random) {
        std::uint32_t own_state = 0;
        std::uint32_t& state = request.random_state != nullptr ? *request.random_state : own_state;
        apply_order_rule(reduced, index, r, order, state);
    }
    const bool static_order = !dynamic;
    const bool filter_by_next = dynamic ? false : request.filter_by_next;

    log.write("rank = ", r, "\n");
    log.write("Initial set of inequalities:\n");

    detail::ray_lists<Number> lists;
    for (std::size_t k = 0; k < r; ++k) {
        Moravex::vector<Number> coords = start_rays.row_copy(k);
        Moravex::vector<Number> values = reduced.row_copy(k);
        arithmetic.normalize(coords, values);
        detail::ray_lists<Number>::append(lists.current, coords, values);
        log.write(index[k] + 1, " ");
    }
    log.write("\n");

    basic_edge_list<Number> edges;
    for (auto a = lists.current.begin(); a != lists.current.end(); ++a)
        for (auto b = std::next(a); b != lists.current.end(); ++b)
            edges.push_back({*a, *b});

    out.rays_constructed = static_cast<std::int64_t>(lists.current.size());
    out.edges_constructed = static_cast<std::int64_t>(edges.size());

    position_list processed;
    position_list remaining;
    // A dynamic order's scores, kept up to date instead of recounted.
    std::unique_ptr<side_counts> counts;
    if (dynamic) {
        for (std::size_t k = 0; k < r; ++k)
            processed.push_back(k);
        for (std::size_t k = r; k < w; ++k)
            remaining.push_back(k);
        counts = std::make_unique<side_counts>(w);
        for (const basic_ray<Number>* each : lists.current)
            counts->count(*each, arithmetic, +1);
    }
    // Drops the rays cut off by the current inequality, and their counts.
    auto drop_outside = [&]() {
        if (counts)
            for (const basic_ray<Number>* each : lists.outside)
                counts->count(*each, arithmetic, -1);
        detail::ray_lists<Number>::destroy(lists.outside);
    };
    // What the long loops report; the iteration's numbers are set per iteration.
    detail::progress_point progress{request.progress, request.step_progress, 0, w, 0};
    // The edge constructions of the iterations; last and the filter are set per call.
    edge_request<Arithmetic> edge_call{w,
                                       r,
                                       0,
                                       processed,
                                       remaining,
                                       static_order,
                                       request.filter_edges,
                                       filter_by_next,
                                       request.edge_test_per_ray,
                                       arithmetic,
                                       log,
                                       request.threads,
                                       &progress};
    edge_call.cached_in_rays = true;

    for (std::size_t m = r; m < w; ++m) {
        log.log_stream.flush();
        progress.iteration = m + 1;
        progress.rays = lists.current.size();
        if (request.progress != nullptr && *request.progress)
            (*request.progress)(progress.iteration, w, progress.rays);
        log.write("\n---------------------------------------------------------------- \n");
        log.write("Iteration ", m + 1, " / ", w);
        log.write(" (Inequality No ");

        position j = m;
        if (dynamic) {
            const auto chosen = counts->choose(remaining, order);
            j = *chosen;
            remaining.erase(chosen);
            processed.push_back(j);
        }
        log.write(index[j] + 1, " in the original system)\n");
        log.write("    Rays classifying...\n");

        detail::classify(arithmetic, j, request.threads, lists);
        const std::size_t n_in = lists.inside.size();
        const std::size_t n_out = lists.outside.size();
        const std::size_t n_on = lists.on_hyperplane.size();
        log.write("        The number of rays inside the current cone =   ", n_in, "\n");
        log.write("        The number of rays outside the current cone =  ", n_out, "\n");
        log.write("        The number of rays in the current hyperplane = ", n_on, "\n");
        log.write("        Total number of rays =                         ", n_in + n_out + n_on,
                  "\n");

        if (n_in == 0 && n_on == 0) {
            log.write("The cone is subspace\n");
            drop_outside();
            edges.clear();
            break;
        }
        if (n_out == 0) {
            log.write("The current inequality is redundant and it follows from previous ones\n");
        } else {
            const detail::iteration_context<Arithmetic> it{request,      w,       m, j,
                                                           counts.get(), progress};
            const std::size_t made =
                request.threads > 1 && edges.size() >= detail::smallest_parallel_scan
                    ? detail::scan_edges_in_parallel(it, edges, lists)
                    : detail::scan_edges(it, edges, lists);
            drop_outside();
            log.write("            New ", made, " rays constructed\n");
            out.rays_constructed += static_cast<std::int64_t>(made);
            if (m < w - 1) {
                log.write("    Constructing new edges in the current hyperplane...\n");
                edge_call.last = m;
                const std::size_t appended = find_edges(edge_call, lists.on_hyperplane, edges);
                log.write("                ", appended, " new edges constructed\n");
                out.edges_constructed += static_cast<std::int64_t>(appended);
            }
        }
        lists.current.splice(lists.current.end(), lists.on_hyperplane);
        lists.current.splice(lists.current.end(), lists.inside);
    }

    std::size_t final_edges = 0;
    if (request.want_edges) {
        edges.clear();
        log.write("\n****************************************************************\n");
        log.write("    Final constructing of all edges in the cone...\n");
        // Past the last position there is no later inequality for the
        // look-ahead filter to consult: it would skip every pair.
        constexpr bool look_ahead_in_final_call = false;
        edge_call.last = w - 1;
        edge_call.filter_edges = look_ahead_in_final_call;
        edge_call.phase = solver_phase::final_edges;
        progress.iteration = w;
        progress.rays = lists.current.size();
        final_edges = find_edges(edge_call, lists.current, edges);
        log.write("                Final number of edges = ", final_edges, "\n");
        out.edges_constructed += static_cast<std::int64_t>(final_edges);
    }

    const std::size_t n_rays = lists.current.size();
    const detail::value_columns columns = detail::value_columns_of(request.value_rows, w);
    const std::size_t q = columns.count();
    out.rays.resize(n_rays, d);
    out.ray_values.resize(n_rays, q);
    Number* values_out = out.ray_values.mutable_data();
    const std::size_t* rows_of = index.data();
    std::size_t k = 0;
    for (basic_ray<Number>* each : lists.current) {
        arithmetic.normalize(each->coords, each->values);
        out.rays.set_row(k, each->coords);
        const Number* values = each->values.data();
        if (columns.all) {
            for (std::size_t p = 0; p < w; ++p)
                values_out[k * w + rows_of[p]] = values[p];
        } else {
            for (std::size_t p = 0; p < w; ++p)
                if (columns.column_of[rows_of[p]] != detail::value_columns::none)
                    values_out[k * q + columns.column_of[rows_of[p]]] = values[p];
        }
        each->row = k;
        ++k;
    }

    if (request.want_edges) {
        out.edges.resize(final_edges, 2);
        std::size_t* pairs = out.edges.mutable_data();
        std::size_t e = 0;
        for (const basic_edge<Number>& each : edges) {
            pairs[2 * e] = each.first->row;
            pairs[2 * e + 1] = each.second->row;
            ++e;
        }
    }
}

}  // namespace vorlith

#endif  // VORLITH_SOLVER_DOUBLE_DESCRIPTION_IMPL_HPP
