// The homogeneous system that the exact arithmetic solves for a problem: the
// rows that cone_layout lays out, each scaled to a primitive integer row.
#ifndef VORLITH_CLI_EXACT_CONE_SYSTEM_HPP
#define VORLITH_CLI_EXACT_CONE_SYSTEM_HPP

#include "cli/cone_layout.hpp"
#include "io/problem.hpp"
#include "solver/solve_cone_exact_integers.hpp"

#include <gmpxx.h>

#include <cstddef>
#include <vector>

namespace vorlith::cli {

/// The exact solver's answer as the tool reads it: small entries in one word.
using exact_solution = cone_generators<Moravex::exact_integer>;

/// The exact solver's input with the bookkeeping to report results in the input's terms.
struct exact_cone_system {
    integer_matrix ineqs;                  ///< one inequality per row, integers with gcd 1
    integer_matrix eqs;                    ///< one equation per row, integers with gcd 1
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

/// The bit count of the largest magnitude among the system's entries.
std::size_t largest_entry_bits(const exact_cone_system& system);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_EXACT_CONE_SYSTEM_HPP
