// The pairing engine as a template over the arithmetic; included by the
// files that instantiate it (pairing_double.cpp, pairing_exact.cpp).
//
// Between iterations the cone is its extreme rays alone, as ray records
// (solver/ray_records.hpp): coordinates and the support over the processed
// positions 0 .. m-1. Adding the inequality at position m classifies every
// ray by the sign of its product with the row: P strictly inside, N
// strictly outside, Z on the hyperplane. The rays of the new cone are P, Z
// and, for every pair (p, n) in P x N adjacent in the current cone, the ray
// on the hyperplane between them. Adjacency is the combinatorial test: p and
// n share at least r - 2 zeros (a population count of the union of their
// supports rejects most pairs) and no third ray's support lies within the
// union of theirs. That test, its candidate search and its kernels are the
// ones of the edge construction (solver/construct_edges_impl.hpp), run with
// the rays of the smaller of P and N first in the tables, each paired with
// the other side only. The new ray's support is the union of its parents'
// (a positive combination is zero exactly where both are), so no value is
// carried; new rays come from the arithmetic's between() as in the
// edge-keeping engine.
//
// Where rays have few edges (general position) searching the pairs costs
// more than keeping the edges: then the engine keeps them between iterations
// as pairs of record ids and takes the new rays from those that cross the
// hyperplane (solver/kept_edges.hpp). It starts so and turns to the pair
// search, once and for the rest of the solve, when its cost estimate finds
// the edges among the rays on the hyperplane dearer to rebuild.
//
// The order of the rays is the engine's own and the same for every thread
// count: P and Z keep their order, the new rays follow in the order of the
// kept edges or, in the pair search, of the scanned rays and, for each, of
// its partners.
#ifndef VORLITH_SOLVER_PAIRING_DESCRIPTION_IMPL_HPP
#define VORLITH_SOLVER_PAIRING_DESCRIPTION_IMPL_HPP

#include "numeric/exact_memory.hpp"
#include "solver/construct_edges_impl.hpp"
#include "solver/double_description_impl.hpp"
#include "solver/kept_edges.hpp"
#include "solver/order_rules.hpp"
#include "solver/pairing_description.hpp"
#include "solver/pairing_scan.hpp"
#include "solver/parallel_blocks.hpp"
#include "solver/present_pages.hpp"
#include "solver/ray_records.hpp"
#include "solver/record_tables.hpp"
#include "solver/transpose_elimination.hpp"
#include "solver/value_columns.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace vorlith {

namespace detail {

// The positions of the solve: the caller's row at each position and the
// start of the elimination, as the edge-keeping engine sets them up.
template <class Arithmetic>
struct pairing_start {
    using Number = typename Arithmetic::number;
    Moravex::matrix<Number> start_rays;
    Moravex::matrix<Number> reduced;
    std::size_t rank = 0;
    std::vector<std::size_t> row_of;  // position -> the caller's row

    pairing_start(const Moravex::matrix<Number>& ineqs, const cone_request<Arithmetic>& request,
                  Moravex::matrix<Number>& lineality)
    {
        const std::size_t w = ineqs.nrows();
        Moravex::vector<std::size_t> index(w);
        for (std::size_t k = 0; k < w; ++k)
            index[k] = k;
        row_of.resize(w);
        if (request.order == lexicographic_rows) {
            const std::vector<std::size_t> sorted = request.row_order != nullptr
                                                        ? checked_row_order(*request.row_order, w)
                                                        : lexicographic_row_order(ineqs);
            constexpr bool keep_order = true;
            request.arithmetic.initial_basis(copy_rows(ineqs, sorted), start_rays, lineality,
                                             reduced, rank, index, keep_order);
            for (std::size_t k = 0; k < w; ++k)
                row_of[k] = sorted[index[k]];
            return;
        }
        request.arithmetic.initial_basis(ineqs, start_rays, lineality, reduced, rank, index);
        const int order = request.order;
        if (order == maxindex || order == lexmin || order == lexmax || order == random) {
            std::uint32_t own_state = 0;
            std::uint32_t& state =
                request.random_state != nullptr ? *request.random_state : own_state;
            apply_order_rule(reduced, index, rank, order, state);
        }
        for (std::size_t k = 0; k < w; ++k)
            row_of[k] = index[k];
    }
};

// The r starting rays, each zero at the other pivots.
template <class Arithmetic>
void add_start_rays(const Arithmetic& arithmetic, const pairing_start<Arithmetic>& start,
                    ray_records<typename Arithmetic::number>& records)
{
    using Number = typename Arithmetic::number;
    std::vector<std::uint32_t> support(records.words());
    for (std::size_t k = 0; k < start.rank; ++k) {
        Moravex::vector<Number> coords = start.start_rays.row_copy(k);
        Moravex::vector<Number> values = start.reduced.row_copy(k);
        arithmetic.normalize(coords, values);
        std::fill(support.begin(), support.end(), 0);
        for (std::size_t q = 0; q < start.rank; ++q)
            if (arithmetic.sign(values.data()[q]) != 0)
                support[q / 32] |= std::uint32_t{1} << (q % 32);
        records.append(coords.mutable_data(), support.data());
    }
}

// How many rays met on the hyperplanes a solve under stop_unless_simple
// lets by, of w rows: a few become degenerate rays that the certificate
// carries; many mean a degenerate cone, whose proof would fail or cost more
// than the exact solve saves.
inline std::size_t rays_on_hyperplanes_allowed(std::size_t w) { return 4 + w / 16; }

// The rays of records in the order of the tables of one iteration: the
// scanned side, the side it pairs with, then the rays on the hyperplane.
// Blocks of rays are counted and then placed on up to `threads` threads
// (on one, the three passes over the signs took a twentieth of a threaded
// iteration's tables, fq48-19).
template <class Number>
std::vector<std::size_t> scan_order(const ray_records<Number>& records, int scanned_sign,
                                    unsigned threads)
{
    const int sides[3] = {scanned_sign, -scanned_sign, 0};
    const std::size_t n = records.size();
    constexpr std::size_t block = 4096;
    const std::size_t blocks = (n + block - 1) / block;
    const unsigned used = blocks > 1 ? threads : 1u;
    // at[3 b + s]: the rays of side s in block b, then where they go.
    std::vector<std::size_t> at(3 * blocks, 0);
    run_blocks(
        blocks, used, [] { return 0; },
        [&](int, std::size_t b) {
            for (std::size_t k = b * block; k < std::min(n, (b + 1) * block); ++k)
                for (std::size_t s = 0; s < 3; ++s)
                    at[3 * b + s] += records.sign(k) == sides[s];
        },
        [](std::size_t) {}, [] {});
    std::size_t total = 0;
    for (std::size_t s = 0; s < 3; ++s)
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t count = at[3 * b + s];
            at[3 * b + s] = total;
            total += count;
        }
    std::vector<std::size_t> order(total);
    run_blocks(
        blocks, used, [] { return 0; },
        [&](int, std::size_t b) {
            std::size_t next[3] = {at[3 * b], at[3 * b + 1], at[3 * b + 2]};
            for (std::size_t k = b * block; k < std::min(n, (b + 1) * block); ++k)
                for (std::size_t s = 0; s < 3; ++s)
                    if (records.sign(k) == sides[s])
                        order[next[s]++] = k;
        },
        [](std::size_t) {}, [] {});
    return order;
}

// The sign of every ray at position m, on the worker threads when there are
// many rays: blocks of rays taken in turn, so that a thread the system holds
// up leaves its part to the others (with one part a thread, the others
// waited on the slowest).
template <class Arithmetic>
void classify_rays(const Arithmetic& arithmetic, const typename Arithmetic::number* row,
                   ray_records<typename Arithmetic::number>& records, unsigned threads)
{
    records.classify_by(row);
    constexpr std::size_t block = 2048;
    const std::size_t n = records.size();
    const std::size_t blocks = (n + block - 1) / block;
    run_blocks(
        blocks, blocks > 1 ? threads : 1u, [] { return 0; },
        [&](int, std::size_t b) {
            records.classify(arithmetic, b * block, std::min(n, (b + 1) * block));
        },
        [](std::size_t) {}, [] { Moravex::release_thread_integers(); });
}

}  // namespace detail

template <class Arithmetic>
void pairing_description(const Moravex::matrix<typename Arithmetic::number>& ineqs,
                         const cone_request<Arithmetic>& request,
                         cone_generators<typename Arithmetic::number>& out)
{
    using Number = typename Arithmetic::number;
    if (is_dynamic_order(request.order)) {
        double_description(ineqs, request, out);
        return;
    }
    const Arithmetic& arithmetic = request.arithmetic;
    const log_context& log = request.log;
    const std::size_t w = ineqs.nrows();
    const std::size_t d = ineqs.ncols();

    const detail::pairing_start<Arithmetic> start(ineqs, request, out.lineality);
    const std::size_t r = start.rank;
    if (request.stop_unless_simple && out.lineality.nrows() != 0)
        throw pairing_stopped{};
    // The rows in processing order, for the classification's products.
    const Moravex::matrix<Number> rows = detail::copy_rows(ineqs, start.row_of);

    log.write("rank = ", r, "\n");
    log.write("Initial set of inequalities:\n");
    for (std::size_t k = 0; k < r; ++k)
        log.write(start.row_of[k] + 1, " ");
    log.write("\n");

    detail::ray_records<Number> records(d, w);
    detail::add_start_rays(arithmetic, start, records);
    std::int64_t made_total = 0;
    // The edges of the cone while they are kept, as pairs of record ids.
    detail::edge_mode_choice choice(request.pairing);
    detail::edge_list kept;
    detail::edges_per_ray chains;
    if (choice.keeping())
        kept = detail::start_edges(r);

    // The signs at the next position, where the kept edges' iteration found
    // them ahead.
    std::optional<std::vector<signed char>> ahead;
    detail::progress_point progress{request.progress, request.step_progress, 0, w, 0};
    std::size_t on_hyperplanes = 0;  // rays met on the hyperplanes so far
    for (std::size_t m = r; m < w; ++m) {
        log.log_stream.flush();
        progress.iteration = m + 1;
        progress.rays = records.live();
        if (request.progress != nullptr && *request.progress)
            (*request.progress)(progress.iteration, w, progress.rays);
        log.write("\n---------------------------------------------------------------- \n");
        log.write("Iteration ", m + 1, " / ", w, " (Inequality No ", start.row_of[m] + 1,
                  " in the original system)\n");
        // An exact solve stops here once GMP or FLINT ran short of memory,
        // on this thread or a worker (numeric/exact_memory.hpp).
        Moravex::check_exact_memory();

        if (ahead) {
            records.classify_by(rows.row_data(m));
            records.set_signs(*ahead);
            ahead.reset();
        } else {
            detail::classify_rays(arithmetic, rows.row_data(m), records, request.threads);
        }
        const auto counts = records.count_signs();
        const std::size_t n_in = counts.inside;
        const std::size_t n_out = counts.outside;
        const std::size_t n_on = counts.on;
        log.write("        The number of rays inside the current cone =   ", n_in, "\n");
        log.write("        The number of rays outside the current cone =  ", n_out, "\n");
        log.write("        The number of rays in the current hyperplane = ", n_on, "\n");
        log.write("        Total number of rays =                         ", n_in + n_out + n_on,
                  "\n");

        on_hyperplanes += n_on;
        if (request.stop_unless_simple && on_hyperplanes > detail::rays_on_hyperplanes_allowed(w))
            throw pairing_stopped{};
        if (n_in == 0 && n_on == 0) {
            log.write("The cone is subspace\n");
            records.clear(request.threads);
            kept.clear();
            break;
        }
        if (n_out == 0) {
            log.write("The current inequality is redundant and it follows from previous ones\n");
            records.drop_negative(m, request.threads);
            continue;
        }
        std::size_t made = 0;
        const bool keeping = choice.keeping();
        if (keeping) {
            std::vector<signed char>& signs = ahead.emplace();
            made = detail::rays_from_kept_edges(arithmetic, records, kept, chains, n_out + n_on, m,
                                                m + 1 < w ? rows.row_data(m + 1) : nullptr,
                                                m + 2 == w, signs, request.threads, progress);
            if (m + 1 == w)
                ahead.reset();
        } else {
            const int scanned_sign = n_in <= n_out ? +1 : -1;
            const std::size_t scanned = scanned_sign > 0 ? n_in : n_out;
            detail::record_tables tables(records, r, m - 1,
                                         detail::scan_order(records, scanned_sign, request.threads),
                                         scanned, n_in + n_out, request.threads);
            detail::new_ray_blocks<Number> fresh =
                detail::pair_rays(arithmetic, records, tables, request.threads, progress);
            Moravex::check_exact_memory();
            made = detail::keep_and_add_new_rays(fresh, records, m, request.threads);
        }
        log.write("            New ", made, " rays constructed\n");
        if (choice.drop_edges(n_in, n_out, n_on, made, records.size(), records.words())) {
            kept = detail::edge_list();
            chains.release();
            log.write("    The pair search takes over from the kept edges\n");
        } else if (keeping && m + 1 < w) {
            // The last iteration needs no edges after it. The next one's
            // classification was made with the new rays, and of the edges it
            // reads only those it keeps or makes rays of (kept_edges.hpp).
            const detail::next_row_edges next(*ahead, m + 2 == w);
            log.write("    Constructing new edges in the current hyperplane...\n");
            const std::size_t before = kept.size();
            const std::size_t found =
                detail::hyperplane_edges(records, r, m, request.threads, progress, kept, next);
            if (chains.active())
                chains.appended(kept, before, records.size());
            log.write("                ", found, " new edges constructed\n");
        }
        Moravex::check_exact_memory();
        made_total += static_cast<std::int64_t>(made);
    }
    out.rays_constructed = static_cast<std::int64_t>(r) + made_total;
    out.edges_constructed = made_total;
    // The kept edges are done with; the answer is copied out beside the records.
    kept = detail::edge_list();
    records.close_holes(request.threads);

    const std::size_t n = records.size();
    if (request.want_edges) {
        log.write("\n****************************************************************\n");
        log.write("    Final constructing of all edges in the cone...\n");
        progress.iteration = w;
        progress.rays = n;
        std::vector<std::size_t> identity(n);
        for (std::size_t k = 0; k < n; ++k)
            identity[k] = k;
        detail::record_tables tables(records, r, w == 0 ? 0 : w - 1, std::move(identity), 0, n,
                                     request.threads);
        tables.arrange(request.threads);
        const auto edges = detail::all_edges(tables, request.threads, progress);
        out.edges.resize(edges.size(), 2);
        std::size_t* pairs = out.edges.mutable_data();
        for (std::size_t e = 0; e < edges.size(); ++e) {
            pairs[2 * e] = edges[e].first;
            pairs[2 * e + 1] = edges[e].second;
        }
        log.write("                Final number of edges = ", edges.size(), "\n");
        out.edges_constructed += static_cast<std::int64_t>(edges.size());
    }

    // The rays and the values asked for, one dot product each, on the worker
    // threads: every ray writes its own rows of the results. They are made a
    // few chunks of records at a time, each chunk freed once its rays are
    // out, so that the answer and the records are not held at once. Each
    // value is scaled on its own, so a column comes out the same whichever
    // others are asked.
    const detail::value_columns columns = detail::value_columns_of(request.value_rows, w);
    const std::size_t q = columns.count();
    std::vector<Number> rays_out;
    std::vector<Number> values_out;
    rays_out.reserve(n * d);
    values_out.reserve(n * q);
    constexpr std::size_t group = 8 * detail::ray_records<Number>::chunk_rays;
    for (std::size_t first = 0; first < n; first += group) {
        const std::size_t last = std::min(n, first + group);
        // The resizes write every page of the group's answer on this thread;
        // its pages are asked for on the workers first, a group at a time,
        // as the records' chunks go (all at once, they were held together:
        // rand01-12x64-V 75 -> 91 MB).
        detail::make_pages_present(rays_out.data() + first * d, (last - first) * d * sizeof(Number),
                                   request.threads);
        detail::make_pages_present(values_out.data() + first * q,
                                   (last - first) * q * sizeof(Number), request.threads);
        rays_out.resize(last * d);
        values_out.resize(last * q);
        // Blocks of rays taken in turn, so that a thread the system holds
        // up leaves its part to the others.
        constexpr std::size_t block = 1024;
        constexpr std::size_t smallest_threaded = 4096;
        const std::size_t count = last - first;
        detail::run_blocks(
            (count + block - 1) / block, count >= smallest_threaded ? request.threads : 1u,
            [] { return 0; },
            [&](int, std::size_t b) {
                Moravex::vector<Number> values(q);
                const std::size_t end = first + std::min(count, (b + 1) * block);
                for (std::size_t k = first + b * block; k < end; ++k) {
                    Moravex::vector<Number> coords(d, records.coords(k));
                    Number* v = values.mutable_data();
                    for (std::size_t c = 0; c < q; ++c)
                        v[c] =
                            detail::dot_product(ineqs.row_data(columns.rows[c]), coords.data(), d);
                    arithmetic.normalize(coords, values);
                    std::copy(coords.data(), coords.data() + d, rays_out.data() + k * d);
                    std::copy(values.data(), values.data() + q, values_out.data() + k * q);
                }
            },
            [](std::size_t) {}, [] { Moravex::release_thread_integers(); });
        records.release_rays_below(last, request.threads);
    }
    out.rays.assign_elements(n, d, std::move(rays_out));
    out.ray_values.assign_elements(n, q, std::move(values_out));
    Moravex::check_exact_memory();
}

}  // namespace vorlith

#endif  // VORLITH_SOLVER_PAIRING_DESCRIPTION_IMPL_HPP
