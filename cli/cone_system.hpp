// The homogeneous system that the solver gets for a problem: for an
// H-representation the homogenised cone of its polyhedron, for a
// V-representation the cone of the rows valid for its generators, for a plain
// matrix the cone itself.
#ifndef VORLITH_CLI_CONE_SYSTEM_HPP
#define VORLITH_CLI_CONE_SYSTEM_HPP

#include "cli/problem.hpp"
#include "numeric/matrix.hpp"

#include <cstddef>
#include <limits>
#include <vector>

namespace vorlith::cli {

/// Marks an inequality that the tool adds itself rather than reading it.
constexpr std::size_t added_row = std::numeric_limits<std::size_t>::max();

/// The solver's input with the bookkeeping to report results in the input's terms.
struct cone_system {
    Moravex::matrix<double> ineqs;            ///< one inequality per row, scaled
    Moravex::matrix<double> eqs;              ///< one equation per row, scaled
    std::vector<std::size_t> ineq_source;     ///< 0-based input row of each inequality, or added_row
    std::vector<double> ineq_scale;           ///< the factor each inequality was multiplied by
    std::size_t homogenising_row = added_row; ///< the inequality x0 >= 0 of an H-input
};

/// Builds the system for input; equations (plain input only, may be null) adds
/// equation rows. With scale, each row is multiplied by the power of two that
/// brings its largest magnitude into (1/2, 1]: the cone stays exactly the same,
/// while the solver's absolute tolerance meets every row at the same magnitude.
cone_system make_cone_system(const io::problem& input, const io::problem* equations, bool scale);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_CONE_SYSTEM_HPP
