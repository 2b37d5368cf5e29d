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

struct cone_solution;

/// The solver's input with the bookkeeping to report results in the input's terms.
/// The solver sees rows R M C of the input's rows M, with R and C diagonal
/// matrices of powers of two; its rays y are rays x = C y of the input's cone.
struct cone_system {
    Moravex::matrix<double> ineqs;         ///< one inequality per row, scaled
    Moravex::matrix<double> eqs;           ///< one equation per row, scaled
    std::vector<std::size_t> ineq_source;  ///< 0-based input row of each inequality, or added_row
    std::vector<double> ineq_scale;        ///< the factor each inequality was multiplied by
    std::vector<double> column_scale;      ///< x_j = column_scale[j] y_j; empty: all 1
    std::size_t homogenising_row = added_row;  ///< the inequality x0 >= 0 of an H-input
};

/// How rows are scaled before solving. Every factor is a power of two between
/// 2^-1000 and 2^1000, so the scaled cone is exactly the input's.
enum class row_scaling {
    none,
    /// Rows whose largest magnitude is below 1/2 are brought into (1/2, 1], so that
    /// the solver's absolute tolerance does not swallow rows of small entries.
    up,
    /// Every row is brought into (1/2, 1]. Shrinking rows of large entries shrinks
    /// their values at the rays towards the tolerance too; on exact-integer inputs
    /// such as cyclic polytopes that loses facets.
    all,
    /// Columns are scaled so that the largest and the smallest nonzero magnitude
    /// of each lie about as far above 1 as below (found by alternate passes over
    /// rows and columns, the added rows included); then rows whose largest
    /// magnitude is below 1/2, or 2^64 or more, are brought into [1/2, 1).
    /// Inputs with entries near 1e8 in some columns reach the solver with
    /// magnitudes near 1, where its absolute tolerance acts as a relative one.
    equilibrate,
    /// As equilibrate, but the rows keep the centring of the passes too: rows
    /// that differ by large factors (1 to 1e6) then count alike, while a row
    /// of entries far larger than the others loses the margin its size gave
    /// its values over the tolerance. Each fails where the other does not.
    equilibrate_rows
};

/// Builds the system for input; equations (plain input only, may be null) adds
/// equation rows. Inequalities and equations are scaled as scaling says.
cone_system make_cone_system(const io::problem& input, const io::problem* equations,
                             row_scaling scaling);

/// The same with the layout of input given, which reads only input's
/// doubles: a caller that solves several times lays it out once and may free
/// the exact entries.
cone_system make_cone_system(const io::problem& input, const io::problem* equations,
                             const cone_layout& layout, row_scaling scaling);

/// Brings the rays and the lineality basis of a solution of system into the
/// input's coordinates (x = C y). The values stay those of the solved system's
/// rows, the edges and the order of the rays as they were.
void map_to_input_coordinates(const cone_system& system, cone_solution& solution);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_CONE_SYSTEM_HPP
