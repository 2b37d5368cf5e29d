// The number grammar of problem files, checked before any conversion so that
// the C library never sees hexadecimal, "inf", "nan" or locale-dependent forms.
#include "io/parse_number.hpp"

#include "io/nearest_quotient.hpp"
#include "io/quote_token.hpp"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace vorlith::io {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t count_digits(std::string_view s, std::size_t pos)
{
    std::size_t n = 0;
    while (pos + n < s.size() && is_digit(s[pos + n]))
        ++n;
    return n;
}

parsed_number failure(std::string text)
{
    parsed_number result;
    result.error = std::move(text);
    return result;
}

parsed_number success(double value)
{
    parsed_number result;
    result.ok = true;
    result.value = value;
    return result;
}

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

bool names_non_finite(std::string_view body)
{
    return equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity") ||
           equals_ignoring_case(body, "nan");
}

// Digits that fit in 2^53 convert exactly, so one division rounds correctly.
bool small_exact(std::string_view digits, std::uint64_t& value)
{
    constexpr std::uint64_t limit = std::uint64_t{1} << 53;
    if (digits.size() > 16)
        return false;
    value = 0;
    for (char c : digits)
        value = value * 10u + static_cast<std::uint64_t>(c - '0');
    return value <= limit;
}

parsed_number parse_fraction(std::string_view token, bool negative, std::string_view p,
                             std::string_view q)
{
    if (p.size() > max_fraction_digits || q.size() > max_fraction_digits)
        return failure("number " + quote_token(token) + " has more than " +
                       std::to_string(max_fraction_digits) + " digits");
    if (q.find_first_not_of('0') == std::string_view::npos)
        return failure("zero denominator in " + quote_token(token));
    std::uint64_t pv = 0;
    std::uint64_t qv = 0;
    double value = 0.0;
    if (small_exact(p, pv) && small_exact(q, qv))
        value = static_cast<double>(pv) / static_cast<double>(qv);
    else
        value = nearest_quotient(p, q);
    if (std::isinf(value))
        return failure("number " + quote_token(token) + " is beyond the range of double");
    return success(negative ? -value : value);
}

}  // namespace

parsed_number parse_number(std::string_view token)
{
    if (token.empty())
        return failure("empty number");
    std::size_t pos = 0;
    const bool negative = token[0] == '-';
    if (token[0] == '+' || token[0] == '-')
        pos = 1;
    if (names_non_finite(token.substr(pos)))
        return failure("entry " + quote_token(token) + " is not a finite number");

    const std::size_t int_digits = count_digits(token, pos);
    std::size_t end = pos + int_digits;
    if (end < token.size() && token[end] == '/') {
        const std::size_t q_digits = count_digits(token, end + 1);
        if (int_digits == 0 || q_digits == 0 || end + 1 + q_digits != token.size())
            return failure("bad number " + quote_token(token));
        return parse_fraction(token, negative, token.substr(pos, int_digits),
                              token.substr(end + 1, q_digits));
    }

    std::size_t frac_digits = 0;
    if (end < token.size() && token[end] == '.') {
        frac_digits = count_digits(token, end + 1);
        end += 1 + frac_digits;
    }
    if (int_digits + frac_digits == 0)
        return failure("bad number " + quote_token(token));
    if (end < token.size() && (token[end] == 'e' || token[end] == 'E')) {
        std::size_t exp_pos = end + 1;
        if (exp_pos < token.size() && (token[exp_pos] == '+' || token[exp_pos] == '-'))
            ++exp_pos;
        const std::size_t exp_digits = count_digits(token, exp_pos);
        if (exp_digits == 0)
            return failure("bad number " + quote_token(token));
        end = exp_pos + exp_digits;
    }
    if (end != token.size())
        return failure("bad number " + quote_token(token));

    // The grammar above is a subset of what strtod reads in the "C" locale, and
    // strtod rounds correctly, also for integers of any length.
    const std::string text(token);
    errno = 0;
    char* stop = nullptr;
    const double value = std::strtod(text.c_str(), &stop);
    if (stop != text.c_str() + text.size())
        return failure("bad number " + quote_token(token));
    if (std::isinf(value))
        return failure("number " + quote_token(token) + " is beyond the range of double");
    // An underflow (ERANGE with a tiny result) is the nearest double all the same.
    return success(value);
}

}  // namespace vorlith::io
