// A system restricted to some of its inequalities, and its solution widened
// back to all of them: the tool solves the hull of many points without the
// points set aside strictly inside (cli/hull_row_order.hpp), whose values at
// the rays it then takes as dot products.
#ifndef VORLITH_CLI_REDUCED_SYSTEM_HPP
#define VORLITH_CLI_REDUCED_SYSTEM_HPP

#include "cli/cone_output.hpp"
#include "cli/cone_system.hpp"
#include "cli/exact_cone_system.hpp"

#include <cstddef>
#include <vector>

namespace vorlith::cli {

/// system with the inequalities rows (in that order) and all its equations.
cone_system with_rows(const cone_system& system, const std::vector<std::size_t>& rows);

/// The same for the exact system.
exact_cone_system with_rows(const exact_cone_system& system, const std::vector<std::size_t>& rows);

/// Turns the values of a solution of with_rows(system, rows) into those of
/// every inequality of system, in its order, when wanted (the solve then
/// returned all of them); the rays are still the solved system's (before
/// map_to_input_coordinates). Unwanted, the values stay those the solve was
/// asked for, which the output reads: vertex_test_rows (cli/cone_layout.hpp).
void widen_values(const cone_system& system, const std::vector<std::size_t>& rows,
                  cone_solution& solution, bool wanted);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_REDUCED_SYSTEM_HPP
