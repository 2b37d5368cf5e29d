// The exact entry with its answer in the solver's own integers, which hold a
// value below 2^62 in one word: a GMP integer (as solve_cone_exact returns)
// takes 16 bytes and an allocation for its digits even for a small value, so
// a caller inside the project that reads the answer once, as the tool does,
// asks for it in this form and keeps one copy instead of two.
#ifndef VORLITH_SOLVER_SOLVE_CONE_EXACT_INTEGERS_HPP
#define VORLITH_SOLVER_SOLVE_CONE_EXACT_INTEGERS_HPP

#include "numeric/exact_integer.hpp"
#include "solver/double_description.hpp"
#include "solver/solve_cone_exact.hpp"

namespace vorlith {

/// solve_cone_exact's answer as exact integer matrices: rays and lineality
/// vectors primitive, ray_values(k, i) = A_i . rays_k; the same errors.
cone_generators<Moravex::exact_integer> solve_cone_exact_integers(const integer_matrix& ineqs,
                                                                  const integer_matrix& eqs,
                                                                  const exact_options& options);

/// The same for inequalities given in the solver's integers (primitive or
/// not), which a caller that holds its rows as GMP integers converts once and
/// lets go of during the solve: 16 bytes and an allocation an entry (65,536
/// rows of 17 entries: 53 MB) beside the solve's own copies.
cone_generators<Moravex::exact_integer>
solve_cone_exact_integers(const Moravex::matrix<Moravex::exact_integer>& ineqs,
                          const integer_matrix& eqs, const exact_options& options);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_SOLVE_CONE_EXACT_INTEGERS_HPP
