// Reading one numeric token of a problem file into the nearest double.
#ifndef VORLITH_IO_PARSE_NUMBER_HPP
#define VORLITH_IO_PARSE_NUMBER_HPP

#include <string>
#include <string_view>

namespace vorlith::io {

/// The outcome of parse_number: either a finite value or the reason the token is not one.
struct parsed_number {
    bool ok = false;
    double value = 0.0;
    std::string error;  ///< empty when ok
};

/// Reads an integer (`-12`), a decimal with optional exponent (`1.5e-3`, `.5`, `2.`)
/// or a fraction of integers (`-3/4`) into the double nearest to its exact value.
/// Anything else, a zero denominator and a value beyond the range of double fail.
parsed_number parse_number(std::string_view token);

/// The longest numerator or denominator, in digits, that parse_number accepts.
constexpr std::size_t max_fraction_digits = 10000;

}  // namespace vorlith::io

#endif  // VORLITH_IO_PARSE_NUMBER_HPP
