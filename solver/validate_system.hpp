// The checks at the solver's double entry of what a caller can get wrong:
// each is reported as std::invalid_argument before any work starts, instead
// of reaching an assertion of the numeric library, which ends the program.
#ifndef VORLITH_SOLVER_VALIDATE_SYSTEM_HPP
#define VORLITH_SOLVER_VALIDATE_SYSTEM_HPP

#include "numeric/matrix.hpp"

namespace vorlith::detail {

/// Throws std::invalid_argument when equations are given (rows > 0) with
/// another number of columns than the inequalities, when an entry of either
/// matrix is NaN or infinite, or when eps is NaN, negative, or 1 or more.
void validate_system(const Moravex::matrix<double>& ineqs, const Moravex::matrix<double>& eqs,
                     double eps);

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_VALIDATE_SYSTEM_HPP
