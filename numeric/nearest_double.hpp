// Rounding an exact rational to the nearest double.
#ifndef MORAVEX_NUMERIC_NEAREST_DOUBLE_HPP
#define MORAVEX_NUMERIC_NEAREST_DOUBLE_HPP

#include <gmpxx.h>

namespace Moravex {

/// value correctly rounded (to nearest, ties to even), subnormals included;
/// +-infinity when value is beyond the largest double. value need not be in
/// lowest terms (a positive denominator suffices): both paths divide.
double nearest_double(const mpq_class& value);

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_NEAREST_DOUBLE_HPP
