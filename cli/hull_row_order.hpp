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

#include <cstddef>
#include <vector>

namespace vorlith::cli {

/// Rows of a system to solve, in the order to take them.
struct solve_rows {
    std::vector<std::size_t> order;  ///< rows of the system; all of them unless some were set aside
    bool all = true;                 ///< no row set aside
};

/// The rows of system, the cone of an input of kind, to solve and their order;
/// in_file_order: all rows in the input's order; set_aside allows setting
/// inner points aside (its probe solve uses threads).
solve_rows default_solve_rows(io::representation kind, const cone_system& system,
                              bool in_file_order, bool set_aside, int threads);

/// The same for the exact system.
solve_rows default_solve_rows(io::representation kind, const exact_cone_system& system,
                              bool in_file_order, bool set_aside, int threads);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_HULL_ROW_ORDER_HPP
