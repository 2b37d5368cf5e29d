// The rows the tool solves under the default processing order and the order
// it takes them in: all rows sorted lexicographically; for the hull of many
// points, where the exact hull of the first few shows that it pays, the order
// of solver/hull_point_order.hpp, which takes the points most likely to be
// vertices first; either way less the points that solver/inner_point_filter
// finds strictly inside that hull.
#ifndef VORLITH_CLI_HULL_ROW_ORDER_HPP
#define VORLITH_CLI_HULL_ROW_ORDER_HPP

#include "cli/cone_system.hpp"
#include "cli/exact_cone_system.hpp"
#include "io/problem.hpp"
#include "solver/inner_point_filter.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace vorlith::cli {

/// Rows of a system to solve, in the order to take them.
struct solve_rows {
    std::vector<std::size_t> order;  ///< rows of the system; all of them unless some were set aside
    bool all = true;                 ///< no row set aside
};

/// The rows of system, the cone of an input of kind, to solve and their order;
/// in_file_order: all rows in the input's order; set_aside allows setting
/// inner points aside (its probe solve uses threads). With double_probe the
/// probe is solved by the double engine (the raw double mode's, whose answer
/// is not proven): the caller checks the rows set aside against its answer
/// (set_aside_rows_inside). The environment variable
/// VORLITH_DOUBLE_PROBE_MARGIN_FOR_TESTS replaces its margin, so that tests
/// can make it set aside vertices.
solve_rows default_solve_rows(io::representation kind, const cone_system& system,
                              bool in_file_order, bool set_aside, int threads,
                              const std::optional<double_probe_settings>& double_probe = {});

/// Whether every row of system not in kept (the rows solved) is strictly
/// inside the cone of rays: its value at each exceeds eps, the engine's
/// tolerance, and no lineality came out. Where not, a row set aside by a
/// double probe may be a vertex, and the run solves again with every row.
bool set_aside_rows_inside(const cone_system& system, const std::vector<std::size_t>& kept,
                           const Moravex::matrix<double>& rays,
                           const Moravex::matrix<double>& lineality, double eps);

/// The same for the exact system.
solve_rows default_solve_rows(io::representation kind, const exact_cone_system& system,
                              bool in_file_order, bool set_aside, int threads);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_HULL_ROW_ORDER_HPP
