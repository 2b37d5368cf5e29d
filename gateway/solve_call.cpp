// The solver calls of the two modules. Each module is a shared object of its
// own with its own copy of this file's statics, so the random order's state
// below is per module and starts again when the host loads the module anew.
#include "gateway/solve_call.hpp"

#include "gateway/exact_conversion.hpp"
#include "solver/interrupt_point.hpp"
#include "solver/solve_cone_exact.hpp"

#include <cstdint>
#include <fstream>
#include <vector>

namespace vorlith::gateway {
namespace {

// The random order's generator states, carried from call to call: one per
// arithmetic, so that in-process callers of both (the tests) keep them apart.
std::uint32_t double_random_state = 0;
std::uint32_t exact_random_state = 0;

// The module knows the nine orders only: every other code acts as minindex,
// also those that the solver gives a meaning of its own.
int documented_order(int order) { return order >= 0 && order <= 8 ? order : 0; }

call_results solve_in_doubles(const call_inputs& in, const progress_callback& progress)
{
    call_results out;
    std::ofstream log_stream;  // never opened: the host's call never logs
    const call_options& opt = in.options;
    const solver_params params{in.ineqs,
                               in.eqs,
                               out.rays,
                               out.lineality,
                               out.ray_values,
                               out.edges,
                               out.rays_constructed,
                               out.edges_constructed,
                               opt.want_edges,
                               documented_order(opt.order),
                               opt.filter_by_next,
                               opt.edge_test_per_ray,
                               opt.filter_edges,
                               opt.eps,
                               0,
                               0,
                               log_stream,
                               1,
                               progress,
                               &double_random_state};
    solve_cone(params);
    return out;
}

call_results solve_exactly(const call_inputs& in, const progress_callback& progress)
{
    const scaled_integer_rows ineqs = to_integer_rows(in.ineqs);
    const scaled_integer_rows eqs = to_integer_rows(in.eqs);
    exact_options options;
    options.want_edges = in.options.want_edges != 0;
    options.order = documented_order(in.options.order);
    options.filter_by_next = in.options.filter_by_next != 0;
    options.edge_test_per_ray = in.options.edge_test_per_ray != 0;
    options.filter_edges = in.options.filter_edges != 0;
    options.progress = progress;
    options.random_state = &exact_random_state;
    // The same method, order of rays and counters as vorlithmx.
    options.engine = cone_engine::edges;
    const exact_cone cone = solve_cone_exact(ineqs.rows, eqs.rows, options);

    call_results out;
    std::vector<mpz_class> divisors;
    out.rays = normalized_rows(cone.rays, divisors);
    // Value (k, i) is that of the integer row i at the integer ray k; the
    // value of the caller's row at the returned ray differs from it by the
    // row's power of two and the ray's divisor, both exact.
    const std::size_t p = cone.ray_values.rows;
    const std::size_t m = cone.ray_values.cols;
    out.ray_values = Moravex::matrix<double>(p, m);
    for (std::size_t k = 0; k < p; ++k) {
        interrupt_point();
        for (std::size_t i = 0; i < m; ++i)
            out.ray_values(k, i) =
                nearest_double(cone.ray_values(k, i), -ineqs.row_shifts[i], divisors[k]);
    }
    out.lineality = normalized_rows(cone.lineality, divisors);
    if (options.want_edges)
        out.edges = cone.edges;
    out.rays_constructed = cone.rays_constructed;
    out.edges_constructed = cone.edges_constructed;
    return out;
}

}  // namespace

call_results solve_call(arithmetic kind, const call_inputs& in, const progress_callback& progress)
{
    if (kind == arithmetic::exact)
        return solve_exactly(in, progress);
    return solve_in_doubles(in, progress);
}

}  // namespace vorlith::gateway
