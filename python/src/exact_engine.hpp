// The exact engine as both arithmetics of the package run it: the exact
// arithmetic on the user's rows, the double arithmetic where no double
// answer is proven.
#ifndef VORLITH_PYTHON_EXACT_ENGINE_HPP
#define VORLITH_PYTHON_EXACT_ENGINE_HPP

#include "cone_options.hpp"

#include "cli/exact_cone_system.hpp"
#include "solver/solve_cone_exact.hpp"

namespace vorlith::python {

/// The exact answer for {x : ineqs x >= 0, eqs x = 0} with the options'
/// order (hull order and all), certified double attempt first; values of
/// value_rows unless all_values. Called without the interpreter's lock;
/// Ctrl-C ends it with `interrupted`.
cli::exact_solution solve_in_exact_engine(const integer_matrix& ineqs, const integer_matrix& eqs,
                                          const cone_options& options);

}  // namespace vorlith::python

#endif  // VORLITH_PYTHON_EXACT_ENGINE_HPP
