// Turning the exact solver's rays back into the representation a user asked
// for, in exact numbers: vertices with leading 1 and rational coordinates,
// rays, lines, facets and equations as primitive integer rows.
#ifndef VORLITH_CLI_EXACT_CONE_OUTPUT_HPP
#define VORLITH_CLI_EXACT_CONE_OUTPUT_HPP

#include "cli/cone_output.hpp"
#include "cli/exact_cone_system.hpp"
#include "io/output_block.hpp"
#include "io/problem.hpp"

namespace vorlith::cli {

/// The output for input; values are those of the input's own rows at the
/// output rows, exactly. solution holds every inequality's values when
/// request.values asks for them, else those of vertex_test_rows alone
/// (cli/cone_layout.hpp). The block keeps solution and makes its rows from
/// it as they are written.
io::output_block make_exact_output_block(const io::problem& input, const exact_cone_system& system,
                                         exact_solution solution, const io::run_stats& stats,
                                         const output_request& request);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_EXACT_CONE_OUTPUT_HPP
