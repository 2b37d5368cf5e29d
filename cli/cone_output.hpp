// Turning the solver's rays back into the representation a user asked for:
// vertices, rays and lines of an H-input's polyhedron, facets and equations of
// a V-input's, or the rays and lineality of a plain cone.
#ifndef VORLITH_CLI_CONE_OUTPUT_HPP
#define VORLITH_CLI_CONE_OUTPUT_HPP

#include "cli/cone_system.hpp"
#include "io/output_block.hpp"
#include "io/problem.hpp"
#include "numeric/matrix.hpp"

#include <cstddef>

namespace vorlith::cli {

/// What solve_cone returned for a cone_system.
struct cone_solution {
    Moravex::matrix<double> rays;
    Moravex::matrix<double> lineality;
    /// The values of every inequality when all_values, else those of
    /// vertex_test_rows alone (cli/cone_layout.hpp): x0 >= 0's in column 0,
    /// or none.
    Moravex::matrix<double> ray_values;
    Moravex::matrix<std::size_t> edges;
    io::run_stats stats;
    bool all_values = true;
};

/// What the output holds beyond the rows.
struct output_request {
    bool values = false;
    bool edges = false;
    bool stats = false;
};

/// The output for input. Vertices are scaled to a leading 1 and every other row
/// so that its first entry of magnitude above eps is +1 or -1; values are
/// those of the input's own rows at the output rows, with the row scaling undone
/// (request.values asks for them, and solution must then hold them all).
/// The block keeps solution and makes its rows from it as they are written.
io::output_block make_output_block(const io::problem& input, const cone_system& system,
                                   cone_solution solution, const output_request& request,
                                   double eps);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_CONE_OUTPUT_HPP
