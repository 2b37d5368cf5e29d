// Placeholder until the exact engine lands: the entry exists so that front
// ends build against it.
#include "solver/solve_cone_exact.hpp"

#include <stdexcept>

namespace vorlith {

exact_cone solve_cone_exact(const integer_matrix& ineqs, const integer_matrix& eqs,
                            const exact_options&)
{
    if (eqs.rows != 0 && eqs.cols != ineqs.cols)
        throw std::invalid_argument("The numbers of columns in matrices are different");
    throw std::logic_error("exact arithmetic is not available in this build");
}

}  // namespace vorlith
