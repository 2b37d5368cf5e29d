// Reading one numeric token of a problem file: its exact value and the
// nearest double.
#ifndef VORLITH_IO_PARSE_NUMBER_HPP
#define VORLITH_IO_PARSE_NUMBER_HPP

#include "io/exact_entries.hpp"

#include <gmpxx.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlith::io {

/// The outcome of parse_number: either a number or the reason the token is not one.
struct parsed_number {
    bool ok = false;
    mpq_class exact;           ///< the value the token spells, in lowest terms
    double value = 0.0;        ///< the double nearest to exact; +-infinity beyond its range
    std::string error;         ///< empty when ok
    std::string double_error;  ///< when value is infinite: why the double arithmetic cannot take it

    bool fits_double() const { return double_error.empty(); }
};

/// A number as the readers keep it: in words where its lowest terms fit
/// them, else in a GMP rational the caller gives (see parse_entry).
struct parsed_entry {
    bool ok = false;
    bool small = false;        ///< the value is word; otherwise it is in parse_entry's large
    small_rational word;       ///< the value when small
    double value = 0.0;        ///< the double nearest to the value; +-infinity beyond its range
    std::string error;         ///< empty when ok
    std::string double_error;  ///< when value is infinite: why the double arithmetic cannot take it

    bool fits_double() const { return double_error.empty(); }
};

/// Reads a number as parse_number does, without an allocation where its
/// value fits in words; large receives the value otherwise, and may be
/// overwritten either way.
parsed_entry parse_entry(std::string_view token, mpq_class& large);

/// Reads an integer (`-12`), a decimal with optional exponent (`1.5e-3`, `.5`,
/// `2.`; `0.1` is exactly 1/10) or a fraction of integers (`-3/4`). Anything
/// else, a zero denominator and a number of more than max_fraction_digits
/// digits (numerator or denominator, exponent included) fail.
parsed_number parse_number(std::string_view token);

/// The longest numerator or denominator, in digits, that parse_number accepts.
constexpr std::size_t max_fraction_digits = 10000;

}  // namespace vorlith::io

#endif  // VORLITH_IO_PARSE_NUMBER_HPP
