// The user errors of the double entry, with the messages the front ends use.
#include "solver/validate_system.hpp"

#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace vorlith::detail {
namespace {

bool all_finite(const Moravex::matrix<double>& m)
{
    const std::size_t count = m.nrows() * m.ncols();
    const double* entries = m.data();
    for (std::size_t k = 0; k < count; ++k)
        if (!std::isfinite(entries[k]))
            return false;
    return true;
}

}  // namespace

void validate_system(const Moravex::matrix<double>& ineqs, const Moravex::matrix<double>& eqs,
                     double eps)
{
    // Without equation rows the width of eqs plays no part, as it never did.
    if (eqs.nrows() > 0 && eqs.ncols() != ineqs.ncols())
        throw std::invalid_argument("The numbers of columns in matrices are different");
    // A NaN or infinite coefficient makes every value at a ray NaN or
    // infinite, so that no sign test means anything.
    if (!all_finite(ineqs) || !all_finite(eqs))
        throw std::invalid_argument("The matrices must not contain NaN or Inf");
    // A NaN or negative tolerance makes every sign test meaningless, and one
    // of 1 or more (Inf too) zeroes the normalised coordinates themselves.
    if (!(eps >= 0.0 && eps < 1.0))
        throw std::invalid_argument("The tolerance must be a non-negative number below 1");
}

}  // namespace vorlith::detail
