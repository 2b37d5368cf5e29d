// The word primes of the multimodular kernels and inverses modulo them,
// without a call into FLINT (see numeric/word_fmpz.hpp for why).
#ifndef MORAVEX_NUMERIC_WORD_PRIMES_HPP
#define MORAVEX_NUMERIC_WORD_PRIMES_HPP

#include <cstddef>
#include <cstdint>

namespace Moravex {

/// The primes after 2^62 in order, as n_nextprime(p, 1) finds them from
/// 2^62 on (tests/numeric checks the table against it).
constexpr std::uint64_t primes_above_2_62[] = {
    0x4000000000000087, 0x40000000000000a9, 0x40000000000000b1,
    0x40000000000000bb, 0x40000000000000bd, 0x40000000000000c1,
};
constexpr std::size_t primes_above_2_62_count =
    sizeof primes_above_2_62 / sizeof primes_above_2_62[0];

/// 1 / x modulo n, for 0 < x < n < 2^63 with gcd(x, n) = 1; 0 where x has
/// no inverse (gcd above 1, or x = 0).
inline std::uint64_t inverse_mod(std::uint64_t x, std::uint64_t n)
{
    // Extended Euclid on (n, x) with the coefficients of x kept modulo n as
    // signed values: every |t| stays at most n, below 2^63.
    std::int64_t t = 0;
    std::int64_t next_t = 1;
    std::uint64_t r = n;
    std::uint64_t next_r = x % n;
    while (next_r != 0) {
        const std::uint64_t q = r / next_r;
        const std::int64_t t2 = t - static_cast<std::int64_t>(q) * next_t;
        t = next_t;
        next_t = t2;
        const std::uint64_t r2 = r - q * next_r;
        r = next_r;
        next_r = r2;
    }
    if (r != 1)
        return 0;
    return t < 0 ? n - static_cast<std::uint64_t>(-t) : static_cast<std::uint64_t>(t);
}

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_WORD_PRIMES_HPP
