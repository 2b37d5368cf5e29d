// The homogeneous system that the double arithmetic solves for a problem,
// with the rows that cone_layout lays out, scaled by powers of two.
#ifndef VORLITH_CLI_CONE_SYSTEM_HPP
#define VORLITH_CLI_CONE_SYSTEM_HPP

#include "cli/cone_layout.hpp"
#include "io/problem.hpp"
#include "numeric/matrix.hpp"

#include <cstddef>
#include <vector>

namespace vorlith::cli {

/// The solver's input with the bookkeeping to report results in the input's terms.
struct cone_system {
    Moravex::matrix<double> ineqs;            ///< one inequality per row, scaled
    Moravex::matrix<double> eqs;              ///< one equation per row, scaled
    std::vector<std::size_t> ineq_source;     ///< 0-based input row of each inequality, or added_row
    std::vector<double> ineq_scale;           ///< the factor each inequality was multiplied by
    std::size_t homogenising_row = added_row; ///< the inequality x0 >= 0 of an H-input
};

/// How rows are scaled before solving. Every factor is a power of two, so the
/// scaled cone is exactly the input's.
enum class row_scaling {
    none,
    /// Rows whose largest magnitude is below 1/2 are brought into (1/2, 1], so that
    /// the solver's absolute tolerance does not swallow rows of small entries.
    up,
    /// Every row is brought into (1/2, 1]. Shrinking rows of large entries shrinks
    /// their values at the rays towards the tolerance too; on exact-integer inputs
    /// such as cyclic polytopes that loses facets, which is why it is not the default.
    all
};

/// Builds the system for input; equations (plain input only, may be null) adds
/// equation rows. Inequalities and equations are scaled as scaling says.
cone_system make_cone_system(const io::problem& input, const io::problem* equations,
                             row_scaling scaling);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_CONE_SYSTEM_HPP
