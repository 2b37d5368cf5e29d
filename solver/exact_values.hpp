// The exact values of some rows at the rays of an exact answer, as the
// certified double solve (solver/certified_double_solve.hpp) gives them.
#ifndef VORLITH_SOLVER_EXACT_VALUES_HPP
#define VORLITH_SOLVER_EXACT_VALUES_HPP

#include "numeric/exact_integer.hpp"
#include "numeric/matrix.hpp"

#include <cstddef>
#include <vector>

namespace vorlith {

/// values(k, c) = rows_{value_rows[c]} . rays_k, on up to threads threads.
/// The calling thread's stop request (solver/interrupt_point.hpp) and
/// exhausted exact memory end it at every few hundred rays, with nothing of
/// it left held.
Moravex::matrix<Moravex::exact_integer>
exact_values(const Moravex::matrix<Moravex::exact_integer>& rows,
             const std::vector<std::size_t>& value_rows,
             const Moravex::matrix<Moravex::exact_integer>& rays, unsigned threads);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_EXACT_VALUES_HPP
