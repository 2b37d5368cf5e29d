// Writing numbers so that reading the text back gives the same number.
#ifndef VORLITH_IO_FORMAT_NUMBER_HPP
#define VORLITH_IO_FORMAT_NUMBER_HPP

#include "numeric/exact_rational.hpp"

#include <gmpxx.h>

#include <string>

namespace vorlith::io {

/// The shortest decimal text that reads back as value exactly; -0 is written
/// as 0. Not finite values give "nan", "inf" or "-inf".
std::string format_number(double value);

/// An integer as its digits, any other rational as p/q in lowest terms (q > 0).
std::string format_number(const mpq_class& value);

/// Whether value is written without a denominator.
inline bool is_integer(const mpq_class& value) { return value.get_den() == 1; }

/// As for mpq_class.
inline std::string format_number(const Moravex::exact_rational& value) { return value.to_string(); }
inline bool is_integer(const Moravex::exact_rational& value) { return value.is_integer(); }

/// Appends format_number(value) to text; a fraction of words without a
/// string of its own (a hundred thousand rows of twenty fractions spent
/// half of their writing on the strings and their copies).
void append_number(std::string& text, const Moravex::exact_rational& value);
inline void append_number(std::string& text, double value) { text += format_number(value); }

}  // namespace vorlith::io

#endif  // VORLITH_IO_FORMAT_NUMBER_HPP
