// The number grammar of problem files, checked before any conversion so that
// no library sees hexadecimal, "inf", "nan" or locale-dependent forms. Every
// number is read exactly, as the exact tools of the field read it; the double
// arithmetic gets the nearest double of that value.
#include "io/parse_number.hpp"

#include "io/quote_token.hpp"
#include "numeric/nearest_double.hpp"

#include <algorithm>
#include <cmath>
#include <string>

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

parsed_number too_many_digits(std::string_view token)
{
    return failure("number " + quote_token(token) + " has more than " +
                   std::to_string(max_fraction_digits) + " digits");
}

parsed_number success(std::string_view token, bool negative, mpq_class exact)
{
    parsed_number result;
    result.ok = true;
    if (negative)
        exact = -exact;
    result.value = Moravex::nearest_double(exact);
    result.exact = std::move(exact);
    if (std::isinf(result.value))
        result.double_error = "number " + quote_token(token) + " is beyond the range of double";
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

mpz_class integer_of(std::string_view digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return 0;
    return mpz_class(std::string(digits.substr(first)), 10);
}

mpz_class power_of_ten(std::size_t exponent)
{
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), 10, exponent);
    return result;
}

parsed_number parse_fraction(std::string_view token, bool negative, std::string_view p,
                             std::string_view q)
{
    if (p.size() > max_fraction_digits || q.size() > max_fraction_digits)
        return too_many_digits(token);
    if (q.find_first_not_of('0') == std::string_view::npos)
        return failure("zero denominator in " + quote_token(token));
    mpq_class value(integer_of(p), integer_of(q));
    value.canonicalize();
    return success(token, negative, std::move(value));
}

// digits * 10^exponent for the digits of a decimal without its point.
parsed_number parse_scaled_digits(std::string_view token, bool negative, std::string_view digits,
                                  long long exponent)
{
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return success(token, negative, mpq_class(0));
    const std::size_t significant = digits.size() - first;
    const long long limit = static_cast<long long>(max_fraction_digits);
    if (significant > max_fraction_digits ||
        (exponent > 0 && static_cast<long long>(significant) + exponent > limit) ||
        (exponent < 0 && -exponent >= limit))
        return too_many_digits(token);
    const mpz_class mantissa = integer_of(digits.substr(first));
    mpq_class value;
    if (exponent >= 0) {
        value = mantissa * power_of_ten(static_cast<std::size_t>(exponent));
    } else {
        value = mpq_class(mantissa, power_of_ten(static_cast<std::size_t>(-exponent)));
        value.canonicalize();
    }
    return success(token, negative, std::move(value));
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

    std::string digits(token.substr(pos, int_digits));
    std::size_t frac_digits = 0;
    if (end < token.size() && token[end] == '.') {
        frac_digits = count_digits(token, end + 1);
        digits.append(token.substr(end + 1, frac_digits));
        end += 1 + frac_digits;
    }
    if (int_digits + frac_digits == 0)
        return failure("bad number " + quote_token(token));
    long long exponent = 0;
    if (end < token.size() && (token[end] == 'e' || token[end] == 'E')) {
        std::size_t exp_pos = end + 1;
        const bool exp_negative = exp_pos < token.size() && token[exp_pos] == '-';
        if (exp_pos < token.size() && (token[exp_pos] == '+' || token[exp_pos] == '-'))
            ++exp_pos;
        const std::size_t exp_digits = count_digits(token, exp_pos);
        if (exp_digits == 0)
            return failure("bad number " + quote_token(token));
        // Saturated far beyond any accepted size, so that no exponent overflows.
        constexpr long long saturation = 1000000000;
        for (std::size_t k = 0; k < exp_digits; ++k)
            exponent = std::min(saturation, exponent * 10 + (token[exp_pos + k] - '0'));
        if (exp_negative)
            exponent = -exponent;
        end = exp_pos + exp_digits;
    }
    if (end != token.size())
        return failure("bad number " + quote_token(token));
    return parse_scaled_digits(token, negative, digits,
                               exponent - static_cast<long long>(frac_digits));
}

}  // namespace vorlith::io
