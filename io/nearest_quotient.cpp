// Long division of arbitrary-precision integers, producing only the bits that
// a double needs: 53 (fewer for subnormals), one rounding bit and a sticky bit.
#include "io/nearest_quotient.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vorlith::io {
namespace {

// Little-endian base-2^32 magnitude without leading zero limbs.
using big = std::vector<std::uint32_t>;

void trim(big& x)
{
    while (!x.empty() && x.back() == 0)
        x.pop_back();
}

big from_decimal(std::string_view digits)
{
    big x;
    std::size_t pos = 0;
    while (pos < digits.size()) {
        // Nine digits at a time keep the chunk and the carry within 64 bits.
        std::uint32_t chunk = 0;
        std::uint64_t scale = 1;
        for (int k = 0; k < 9 && pos < digits.size(); ++k, ++pos) {
            chunk = chunk * 10u + static_cast<std::uint32_t>(digits[pos] - '0');
            scale *= 10u;
        }
        std::uint64_t carry = chunk;
        for (std::uint32_t& limb : x) {
            const std::uint64_t t = static_cast<std::uint64_t>(limb) * scale + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0)
            x.push_back(static_cast<std::uint32_t>(carry));
    }
    trim(x);
    return x;
}

long bit_length(const big& x)
{
    if (x.empty())
        return 0;
    long bits = static_cast<long>(x.size() - 1) * 32;
    for (std::uint32_t top = x.back(); top != 0; top >>= 1)
        ++bits;
    return bits;
}

void shift_left(big& x, long count)
{
    if (x.empty() || count == 0)
        return;
    const std::size_t limbs = static_cast<std::size_t>(count / 32);
    const unsigned bits = static_cast<unsigned>(count % 32);
    if (bits != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : x) {
            const std::uint32_t next = limb >> (32 - bits);
            limb = (limb << bits) | carry;
            carry = next;
        }
        if (carry != 0)
            x.push_back(carry);
    }
    x.insert(x.begin(), limbs, 0u);
}

int compare(const big& a, const big& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

// a -= b, where a >= b.
void subtract(big& a, const big& b)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t t = static_cast<std::int64_t>(a[i]) - borrow -
                         (i < b.size() ? static_cast<std::int64_t>(b[i]) : 0);
        borrow = t < 0 ? 1 : 0;
        if (t < 0)
            t += std::int64_t{1} << 32;
        a[i] = static_cast<std::uint32_t>(t);
    }
    trim(a);
}

}  // namespace

double nearest_quotient(std::string_view p_digits, std::string_view q_digits)
{
    big p = from_decimal(p_digits);
    big d = from_decimal(q_digits);
    if (p.empty())
        return 0.0;

    // Align so that d <= p < 2d; the quotient is then (p / d) * 2^e with p / d in [1, 2).
    long e = bit_length(p) - bit_length(d);
    if (e >= 0)
        shift_left(d, e);
    else
        shift_left(p, -e);
    if (compare(p, d) < 0) {
        shift_left(p, 1);
        --e;
    }

    constexpr int max_exponent = std::numeric_limits<double>::max_exponent - 1;  // 1023
    if (e > max_exponent)
        return std::numeric_limits<double>::infinity();
    // Below 2^-1022 the significand loses one bit per binade; at 2^-1075 none is left
    // but the rounding bit, and anything smaller rounds to zero.
    const long precision = e >= -1022 ? 53 : e + 1075;
    if (precision < 0)
        return 0.0;

    std::uint64_t bits = 0;
    for (long i = 0; i <= precision; ++i) {
        bits <<= 1;
        if (compare(p, d) >= 0) {
            subtract(p, d);
            bits |= 1u;
        }
        shift_left(p, 1);
    }
    const bool sticky = !p.empty();
    std::uint64_t mantissa = bits >> 1;
    const bool round_bit = (bits & 1u) != 0;
    if (round_bit && (sticky || (mantissa & 1u) != 0))
        ++mantissa;
    // mantissa has at most 54 bits, so the conversion is exact; ldexp overflows to infinity.
    return std::ldexp(static_cast<double>(mantissa), static_cast<int>(e - precision + 1));
}

}  // namespace vorlith::io
