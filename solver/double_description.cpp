// The incremental double description method.
//
// Between iterations the cone is the list `current` of rays and the list of
// edges between them. Adding the inequality at position J splits the rays
// into those strictly inside, strictly outside and on its hyperplane; every
// edge that crosses the hyperplane yields a new ray on it, the rays outside
// are dropped, and the edges among the rays on the hyperplane are rebuilt
// by the combinatorial adjacency test. Each ray carries the values of all
// inequalities at it, updated by the same combinations as its coordinates,
// so no dot product is taken inside the iteration.
#include "solver/double_description.hpp"

#include "numeric/vecalg.hpp"
#include "solver/construct_edges.hpp"
#include "solver/initial_basis.hpp"
#include "solver/order_rules.hpp"
#include "solver/progress_log.hpp"
#include "solver/rays.hpp"

#include <cmath>
#include <cstdint>
#include <memory>

namespace vorlith {

namespace {

// Owns every ray of one call: each ray is in exactly one of the four lists,
// so destroying the lists' rays here frees each ray once, also when an
// exception unwinds the iteration.
struct ray_lists {
    ray_list current;
    ray_list inside;
    ray_list outside;
    ray_list on_hyperplane;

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

    static void destroy(ray_list& rays)
    {
        for (ray* each : rays)
            delete each;
        rays.clear();
    }

    // Appends a new ray to target; the ray is owned from the moment it exists.
    static ray* append(ray_list& target, const Moravex::vector<double>& coords,
                       const Moravex::vector<double>& values)
    {
        auto made = std::make_unique<ray>();
        made->coords = coords;
        made->values = values;
        target.push_back(made.get());
        return made.release();
    }
};

double leading_abs(const Moravex::vector<double>& coords, double eps)
{
    const std::size_t n = coords.size();
    const double* data = coords.data();
    for (std::size_t k = 0; k < n; ++k)
        if (std::fabs(data[k]) > eps)
            return std::fabs(data[k]);
    return eps;
}

// v /= s, then every entry of magnitude below eps becomes exactly 0.
void divide_and_zero_small(Moravex::vector<double>& v, double s, double eps)
{
    if (v.is_empty())
        return;
    const std::size_t n = v.size();
    double* data = v.mutable_data();
    for (std::size_t k = 0; k < n; ++k) {
        const double x = data[k] / s;
        data[k] = std::fabs(x) < eps ? 0.0 : x;
    }
}

struct iteration_context {
    const solver_params& params;
    const log_context& log;
    std::size_t w;
    std::size_t m;
    position j;
};

// Makes a new ray from every edge that crosses the hyperplane of position J;
// the edge then joins the new ray and its endpoint strictly inside. Edges
// with no endpoint strictly inside are dropped. Returns the new rays' count.
std::size_t scan_edges(const iteration_context& it, edge_list& edges, ray_lists& lists)
{
    const double eps = it.params.eps;
    const std::size_t total = edges.size();
    it.log.write("    All edges (", total, ") being scanned for generating new rays\n");
    std::size_t made = 0;
    std::size_t u = 0;
    for (auto e = edges.begin(); e != edges.end();) {
        ++u;
        if (total > 5000 && (u == 1 || u % 5000 == 0 || u == total))
            it.log.write("          Edge ", u, " / ", total, " (", 100 * u / total, " %)",
                         " on iteration ", it.m + 1, " / ", it.w, "\n");
        const double x = e->first->values.data()[it.j];
        const double y = e->second->values.data()[it.j];
        if ((x < -eps && y > eps) || (x > eps && y < -eps)) {
            const double ax = std::fabs(x);
            const double ay = std::fabs(y);
            Moravex::vector<double> coords =
                Moravex::combination(e->first->coords, ay, e->second->coords, ax);
            Moravex::vector<double> values =
                Moravex::combination(e->first->values, ay, e->second->values, ax);
            normalize_ray(coords, values, eps);
            ray* fresh = ray_lists::append(lists.on_hyperplane, coords, values);
            if (x < -eps)
                e->first = fresh;
            else
                e->second = fresh;
            ++made;
            ++e;
        } else if (!(x > eps) && !(y > eps)) {
            // Neither endpoint is strictly inside. Written as negations so
            // that a NaN value, which the classification puts on the
            // hyperplane, drops the edge too: kept, it would point at a ray
            // about to be destroyed.
            e = edges.erase(e);
        } else {
            ++e;
        }
    }
    return made;
}

}  // namespace

void normalize_ray(Moravex::vector<double>& coords, Moravex::vector<double>& values,
                   const double& eps)
{
    const double s = leading_abs(coords, eps);
    // Each entry is divided and then tested, one pass per vector: the same
    // doubles as dividing all entries and then zeroing the small ones.
    divide_and_zero_small(coords, s, eps);
    divide_and_zero_small(values, s, eps);
}

void double_description(const Moravex::matrix<double>& ineqs, const solver_params& params)
{
    const double& eps = params.eps;
    const log_context log{params.log_console, params.log_to_stream, params.log_stream};
    const std::size_t w = ineqs.nrows();
    const std::size_t d = ineqs.ncols();

    Moravex::vector<std::size_t> index(w);
    for (std::size_t k = 0; k < w; ++k)
        index[k] = k;

    Moravex::matrix<double> start_rays;
    Moravex::matrix<double> reduced;
    std::size_t r = 0;
    initial_basis(ineqs, start_rays, params.lineality, reduced, r, index, eps);

    const int order = params.order;
    const bool dynamic = is_dynamic_order(order);
    if (order == maxindex || order == lexmin || order == lexmax || order == random)
        apply_order_rule(reduced, index, r, order);
    const int static_order = dynamic ? 0 : 1;
    const int filter_by_next = dynamic ? 0 : params.filter_by_next;

    log.write("rank = ", r, "\n");
    log.write("Initial set of inequalities:\n");

    ray_lists lists;
    for (std::size_t k = 0; k < r; ++k) {
        Moravex::vector<double> coords = start_rays.row_copy(k);
        Moravex::vector<double> values = reduced.row_copy(k);
        normalize_ray(coords, values, eps);
        ray_lists::append(lists.current, coords, values);
        log.write(index[k] + 1, " ");
    }
    log.write("\n");

    edge_list edges;
    for (auto a = lists.current.begin(); a != lists.current.end(); ++a)
        for (auto b = std::next(a); b != lists.current.end(); ++b)
            edges.push_back(edge{*a, *b});

    params.rays_constructed = static_cast<std::int64_t>(lists.current.size());
    params.edges_constructed = static_cast<std::int64_t>(edges.size());

    position_list processed;
    position_list remaining;
    if (dynamic) {
        for (std::size_t k = 0; k < r; ++k)
            processed.push_back(k);
        for (std::size_t k = r; k < w; ++k)
            remaining.push_back(k);
    }

    for (std::size_t m = r; m < w; ++m) {
        params.log_stream.flush();
        if (params.progress)
            params.progress(m + 1, w, lists.current.size());
        log.write("\n---------------------------------------------------------------- \n");
        log.write("Iteration ", m + 1, " / ", w);
        log.write(" (Inequality No ");

        position j = m;
        if (dynamic) {
            const auto chosen = choose_inequality(lists.current, remaining, order);
            j = *chosen;
            remaining.erase(chosen);
            processed.push_back(j);
        }
        log.write(index[j] + 1, " in the original system)\n");
        log.write("    Rays classifying...\n");

        while (!lists.current.empty()) {
            const auto front = lists.current.begin();
            const double v = (*front)->values.data()[j];
            // A NaN compares neither way and lands on the hyperplane.
            ray_list& target = v > eps ? lists.inside
                               : v < -eps ? lists.outside
                                          : lists.on_hyperplane;
            target.splice(target.end(), lists.current, front);
        }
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
            ray_lists::destroy(lists.outside);
            edges.clear();
            break;
        }
        if (n_out == 0) {
            log.write("The current inequality is redundant and it follows from previous ones\n");
        } else {
            const iteration_context it{params, log, w, m, j};
            const std::size_t made = scan_edges(it, edges, lists);
            ray_lists::destroy(lists.outside);
            log.write("            New ", made, " rays constructed\n");
            params.rays_constructed += static_cast<std::int64_t>(made);
            if (m < w - 1) {
                log.write("    Constructing new edges in the current hyperplane...\n");
                std::size_t appended = 0;
                construct_edges(w, r, m, processed, remaining, lists.on_hyperplane, edges,
                                static_order, appended, params.filter_edges, filter_by_next,
                                params.edge_test_per_ray, params.log_console,
                                params.log_to_stream, params.log_stream, eps, params.threads);
                log.write("                ", appended, " new edges constructed\n");
                params.edges_constructed += static_cast<std::int64_t>(appended);
            }
        }
        lists.current.splice(lists.current.end(), lists.on_hyperplane);
        lists.current.splice(lists.current.end(), lists.inside);
    }

    std::size_t final_edges = 0;
    if (params.want_edges != 0) {
        edges.clear();
        log.write("\n****************************************************************\n");
        log.write("    Final constructing of all edges in the cone...\n");
        construct_edges(w, r, w - 1, processed, remaining, lists.current, edges, static_order,
                        final_edges, 0, filter_by_next, params.edge_test_per_ray,
                        params.log_console, params.log_to_stream, params.log_stream, eps,
                        params.threads);
        log.write("                Final number of edges = ", final_edges, "\n");
        params.edges_constructed += static_cast<std::int64_t>(final_edges);
    }

    const std::size_t n_rays = lists.current.size();
    params.rays.resize(n_rays, d);
    params.ray_values.resize(n_rays, w);
    double* values_out = params.ray_values.mutable_data();
    const std::size_t* rows_of = index.data();
    std::size_t k = 0;
    for (ray* each : lists.current) {
        normalize_ray(each->coords, each->values, eps);
        params.rays.set_row(k, each->coords);
        const double* values = each->values.data();
        for (std::size_t p = 0; p < w; ++p)
            values_out[k * w + rows_of[p]] = values[p];
        each->row = k;
        ++k;
    }

    if (params.want_edges != 0) {
        params.edges.resize(final_edges, 2);
        std::size_t* out = params.edges.mutable_data();
        std::size_t e = 0;
        for (const edge& each : edges) {
            out[2 * e] = each.first->row;
            out[2 * e + 1] = each.second->row;
            ++e;
        }
    }
}

}  // namespace vorlith
