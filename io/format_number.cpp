// Writing numbers so that reading the text back gives the same number.
#include "io/format_number.hpp"

#include <charconv>
#include <cmath>

namespace vorlith::io {

std::string format_number(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    if (value == 0.0)
        return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string format_number(const mpq_class& value) { return value.get_str(10); }

void append_number(std::string& text, const Moravex::exact_rational& value)
{
    const fmpz p = *fmpq_numref(value.raw());
    const fmpz q = *fmpq_denref(value.raw());
    if (COEFF_IS_MPZ(p) || COEFF_IS_MPZ(q)) {
        text += value.to_string();
        return;
    }
    // A word has at most 19 digits and a sign.
    char digits[48];
    char* end = std::to_chars(digits, digits + 24, static_cast<long>(p)).ptr;
    if (q != 1) {
        *end++ = '/';
        end = std::to_chars(end, digits + sizeof digits, static_cast<long>(q)).ptr;
    }
    text.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace vorlith::io
