// The host-independent middle of a call: the checked arguments in, the
// solver's answer as the matrices the outputs are made from. The two
// modules differ only here: vorlithmx solves in doubles with the tolerance,
// vorlithmx_exact exactly from the doubles' exact values.
#ifndef VORLITH_GATEWAY_SOLVE_CALL_HPP
#define VORLITH_GATEWAY_SOLVE_CALL_HPP

#include "numeric/matrix.hpp"
#include "solver/solve_cone.hpp"

#include <cstddef>
#include <cstdint>

namespace vorlith::gateway {

/// Which module a call belongs to.
enum class arithmetic { double_precision, exact };

/// The solver options that inputs 3 to 8 set, with their defaults.
struct call_options {
    int want_edges = 0;
    int order = 0;
    int filter_by_next = 1;
    int edge_test_per_ray = 1;
    int filter_edges = 1;
    double eps = 1e-8;  ///< not used by the exact module
};

/// The checked and converted arguments of one call.
struct call_inputs {
    Moravex::matrix<double> ineqs;
    Moravex::matrix<double> eqs;
    call_options options;
};

/// What the outputs are made from, in the module's documented form.
struct call_results {
    Moravex::matrix<double> rays;
    Moravex::matrix<double> lineality;
    Moravex::matrix<double> ray_values;
    Moravex::matrix<std::size_t> edges;  ///< 0-based; 0 x 0 when edges were not wanted
    std::int64_t rays_constructed = 0;
    std::int64_t edges_constructed = 0;
};

/// Solves in the given arithmetic. progress is called at every iteration on
/// this thread and may throw to stop the solve, which frees everything.
/// The random order's generator state is the module's own (one per loaded
/// module, so that unloading it restarts the sequence).
call_results solve_call(arithmetic kind, const call_inputs& in, const progress_callback& progress);

}  // namespace vorlith::gateway

#endif  // VORLITH_GATEWAY_SOLVE_CALL_HPP
