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

}  // namespace vorlith::io
