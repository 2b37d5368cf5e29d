// Rounding an exact rational to the nearest double.
#ifndef VORLITH_IO_NEAREST_DOUBLE_HPP
#define VORLITH_IO_NEAREST_DOUBLE_HPP

#include <gmpxx.h>

namespace vorlith::io {

/// value correctly rounded (to nearest, ties to even), subnormals included;
/// +-infinity when value is beyond the largest double.
double nearest_double(const mpq_class& value);

}  // namespace vorlith::io

#endif  // VORLITH_IO_NEAREST_DOUBLE_HPP
