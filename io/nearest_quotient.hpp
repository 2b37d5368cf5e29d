// The double nearest to the quotient of two decimal integers of any length.
#ifndef VORLITH_IO_NEAREST_QUOTIENT_HPP
#define VORLITH_IO_NEAREST_QUOTIENT_HPP

#include <string_view>

namespace vorlith::io {

/// p / q correctly rounded (to nearest, ties to even) for nonempty digit strings
/// p and q (no signs), q not zero. Returns infinity when the quotient is beyond
/// the largest double; tiny quotients round to subnormals or zero.
double nearest_quotient(std::string_view p_digits, std::string_view q_digits);

}  // namespace vorlith::io

#endif  // VORLITH_IO_NEAREST_QUOTIENT_HPP
