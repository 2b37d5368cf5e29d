// The homogeneous system that the exact arithmetic solves for a problem: the
// rows that cone_layout lays out, each scaled to a primitive integer row.
#ifndef VORLITH_CLI_EXACT_CONE_SYSTEM_HPP
#define VORLITH_CLI_EXACT_CONE_SYSTEM_HPP

#include "cli/cone_layout.hpp"
#include "io/problem.hpp"
#include "numeric/exact_integer.hpp"
#include "numeric/matrix.hpp"
#include "solver/solve_cone_exact_integers.hpp"

#include <gmpxx.h>

#include <cstddef>
#include <vector>

namespace vorlith::cli {

/// The exact solver's answer as the tool reads it: small entries in one word.
using exact_solution = cone_generators<Moravex::exact_integer>;

/// The exact solver's input with the bookkeeping to report results in the input's terms.
/// The inequalities are in the solver's own integers, which hold a word
/// without an allocation: a GMP integer each took a heap block of its own,
/// and on the hull of 3,000 points in 3-D building them cost about as much as
/// the solve.
struct exact_cone_system {
    Moravex::matrix<Moravex::exact_integer> ineqs;  ///< one inequality per row, integers with gcd 1
    integer_matrix eqs;                             ///< one equation per row, integers with gcd 1
    std::vector<std::size_t> ineq_source;  ///< 0-based input row of each inequality, or added_row
    std::vector<mpq_class> ineq_scale;  ///< the positive factor each inequality was multiplied by
    std::size_t homogenising_row = added_row;  ///< the inequality x0 >= 0 of an H-input
};

/// Builds the system for input from its exact entries; equations (plain input
/// only, may be null) adds equation rows. Each row is multiplied by the least
/// common multiple of its denominators and divided by the gcd of the result,
/// which leaves its half-space or hyperplane as it is; in machine words where
/// every step fits them, else in GMP's integers, with the same result.
exact_cone_system make_exact_cone_system(const io::problem& input, const io::problem* equations);

/// The given rows of m, in that order, as GMP integers (for the solver's
/// entries that take those).
integer_matrix gmp_rows_of(const Moravex::matrix<Moravex::exact_integer>& m,
                           const std::vector<std::size_t>& rows);

/// All rows of m as GMP integers.
integer_matrix gmp_rows_of(const Moravex::matrix<Moravex::exact_integer>& m);

/// The bit count of the largest magnitude among the system's entries.
std::size_t largest_entry_bits(const exact_cone_system& system);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_EXACT_CONE_SYSTEM_HPP
