// The number grammar of problem files, checked before any conversion so that
// no library sees hexadecimal, "inf", "nan" or locale-dependent forms. Every
// number is read exactly, as the exact tools of the field read it; the double
// arithmetic gets the nearest double of that value.
#include "io/parse_number.hpp"

#include "io/quote_token.hpp"
#include "numeric/nearest_double.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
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

parsed_entry failure(std::string text)
{
    parsed_entry result;
    result.error = std::move(text);
    return result;
}

parsed_entry too_many_digits(std::string_view token)
{
    return failure("number " + quote_token(token) + " has more than " +
                   std::to_string(max_fraction_digits) + " digits");
}

parsed_entry success(std::string_view token, bool negative, mpq_class exact, mpq_class& large)
{
    parsed_entry result;
    result.ok = true;
    if (negative)
        exact = -exact;
    result.value = Moravex::nearest_double(exact);
    large = std::move(exact);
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

parsed_entry parse_fraction(std::string_view token, bool negative, std::string_view p,
                            std::string_view q, mpq_class& large)
{
    if (p.size() > max_fraction_digits || q.size() > max_fraction_digits)
        return too_many_digits(token);
    if (q.find_first_not_of('0') == std::string_view::npos)
        return failure("zero denominator in " + quote_token(token));
    mpq_class value(integer_of(p), integer_of(q));
    value.canonicalize();
    return success(token, negative, std::move(value), large);
}

// digits * 10^exponent for the digits of a decimal without its point.
parsed_entry parse_scaled_digits(std::string_view token, bool negative, std::string_view digits,
                                 long long exponent, mpq_class& large)
{
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return success(token, negative, mpq_class(0), large);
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
    return success(token, negative, std::move(value), large);
}

// Most entries of real files are small integers, short decimals or p/q of
// machine-word parts. Those are reduced in 64-bit words, which gives the same
// lowest terms and the same nearest double as the rational path without a
// string conversion and a canonicalisation in GMP.
struct small_fraction {
    std::uint64_t p = 0;
    std::uint64_t q = 1;
};

constexpr std::size_t word_digits = 19;  // every 19-digit number fits in 64 bits

// Appends the digits to value; false once value would need more than word_digits digits.
bool accumulate(std::uint64_t& value, std::size_t& significant, std::string_view digits)
{
    for (const char c : digits) {
        if (significant == 0 && c == '0')
            continue;
        if (++significant > word_digits)
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

std::optional<std::uint64_t> word_of(std::string_view digits)
{
    std::uint64_t value = 0;
    std::size_t significant = 0;
    if (!accumulate(value, significant, digits))
        return std::nullopt;
    return value;
}

small_fraction reduced(std::uint64_t p, std::uint64_t q)
{
    // Most entries are integers or fractions already in lowest terms, and a
    // word division costs as much as the rest of reading the entry.
    if (q == 1)
        return small_fraction{p, 1};
    const std::uint64_t g = std::gcd(p, q);
    if (g == 1)
        return small_fraction{p, q};
    return small_fraction{p / g, q / g};
}

// int_part.frac_part times 10^exponent, when numerator and denominator fit in words.
std::optional<small_fraction> small_decimal(std::string_view int_part, std::string_view frac_part,
                                            long long exponent)
{
    std::uint64_t mantissa = 0;
    std::size_t significant = 0;
    if (!accumulate(mantissa, significant, int_part) ||
        !accumulate(mantissa, significant, frac_part))
        return std::nullopt;
    exponent -= static_cast<long long>(frac_part.size());
    if (mantissa == 0)
        return small_fraction{};
    std::uint64_t scale = 1;
    for (long long k = 0; k < (exponent < 0 ? -exponent : exponent); ++k)
        if (__builtin_mul_overflow(scale, std::uint64_t{10}, &scale))
            return std::nullopt;
    if (exponent >= 0) {
        std::uint64_t p = 0;
        if (__builtin_mul_overflow(mantissa, scale, &p))
            return std::nullopt;
        return small_fraction{p, 1};
    }
    return reduced(mantissa, scale);
}

parsed_entry small_success(bool negative, small_fraction f, mpq_class& large)
{
    parsed_entry result;
    result.ok = true;
    constexpr std::uint64_t word_limit = std::uint64_t{1} << 63;
    result.small = f.p < word_limit;
    if (result.small)
        result.word = {negative ? -static_cast<std::int64_t>(f.p) : static_cast<std::int64_t>(f.p),
                       f.q};
    // Both parts are exact doubles up to 2^53, and one IEEE division of exact
    // operands is correctly rounded, as nearest_double is.
    constexpr std::uint64_t exact_double_limit = std::uint64_t{1} << 53;
    if (f.p <= exact_double_limit && f.q <= exact_double_limit) {
        const double value = static_cast<double>(f.p) / static_cast<double>(f.q);
        result.value = negative && f.p != 0 ? -value : value;
        if (result.small)
            return result;
    }
    // large holds the value for the rounding here, and for the caller when
    // the numerator does not fit a signed word.
    mpz_ptr p = mpq_numref(large.get_mpq_t());
    mpz_set_ui(p, f.p);
    if (negative)
        mpz_neg(p, p);
    mpz_set_ui(mpq_denref(large.get_mpq_t()), f.q);
    if (f.p > exact_double_limit || f.q > exact_double_limit)
        result.value = Moravex::nearest_double(large);
    return result;  // every value of 64-bit parts lies within the range of double
}

}  // namespace

parsed_entry parse_entry(std::string_view token, mpq_class& large)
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
        // The digit limit counts leading zeros here, as parse_fraction does.
        const bool within_limit =
            int_digits <= max_fraction_digits && q_digits <= max_fraction_digits;
        const std::optional<std::uint64_t> p = word_of(token.substr(pos, int_digits));
        const std::optional<std::uint64_t> q = word_of(token.substr(end + 1, q_digits));
        if (within_limit && p && q && *q != 0)
            return small_success(negative, reduced(*p, *q), large);
        return parse_fraction(token, negative, token.substr(pos, int_digits),
                              token.substr(end + 1, q_digits), large);
    }

    const std::string_view int_part = token.substr(pos, int_digits);
    std::string_view frac_part;
    if (end < token.size() && token[end] == '.') {
        frac_part = token.substr(end + 1, count_digits(token, end + 1));
        end += 1 + frac_part.size();
    }
    if (int_part.empty() && frac_part.empty())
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
    if (const std::optional<small_fraction> small = small_decimal(int_part, frac_part, exponent))
        return small_success(negative, *small, large);
    std::string digits(int_part);
    digits.append(frac_part);
    const std::size_t frac_digits = frac_part.size();
    return parse_scaled_digits(token, negative, digits,
                               exponent - static_cast<long long>(frac_digits), large);
}

parsed_number parse_number(std::string_view token)
{
    parsed_number result;
    parsed_entry entry = parse_entry(token, result.exact);
    result.ok = entry.ok;
    result.value = entry.value;
    result.error = std::move(entry.error);
    result.double_error = std::move(entry.double_error);
    if (entry.ok && entry.small) {
        mpz_set_si(result.exact.get_num_mpz_t(), entry.word.num);
        mpz_set_ui(result.exact.get_den_mpz_t(), entry.word.den);
    }
    return result;
}

}  // namespace vorlith::io
