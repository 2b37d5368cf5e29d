// FLINT integer operations that do the word-sized case themselves.
//
// An fmpz below 2^62 in magnitude is the machine word itself; FLINT's
// functions take that case in a call into the library all the same. The
// tool loads FLINT only on the first such call (cli/deferred_flint.hpp), and
// a hull of points with small coordinates need never make an integer of
// 2^62: with these, such a run does not load FLINT at all. Each function
// gives exactly what the FLINT function it is named after gives; where an
// operand is not a word or a result does not fit one, it is that function.
#ifndef MORAVEX_NUMERIC_WORD_FMPZ_HPP
#define MORAVEX_NUMERIC_WORD_FMPZ_HPP

#include <flint/fmpz.h>
#include <flint/fmpz_vec.h>
#include <gmp.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Moravex {
namespace word_fmpz {

__extension__ typedef __int128 wide;

/// Whether x is held in its word (|x| < 2^62).
inline bool is_word(const fmpz* x) { return !COEFF_IS_MPZ(*x); }

/// Whether a wide value fits the word of an fmpz.
inline bool fits_word(wide x) { return x >= COEFF_MIN && x <= COEFF_MAX; }

/// fmpz_set_si for a value known to fit the word: no call.
inline void set_word(fmpz* f, slong x) { fmpz_set_si(f, x); }

/// The magnitude of a word as an unsigned word (no overflow at any word).
inline std::uint64_t magnitude(slong x)
{
    return x < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
}

inline flint_bitcnt_t bits(const fmpz* x)
{
    if (!is_word(x)) {
        return fmpz_bits(x);
    }
    const std::uint64_t m = magnitude(*x);
    return m == 0 ? 0 : static_cast<flint_bitcnt_t>(64 - __builtin_clzll(m));
}

inline int sgn(const fmpz* x)
{
    if (!is_word(x))
        return fmpz_sgn(x);
    return (*x > 0) - (*x < 0);
}

/// fmpz_get_d_2exp: a mantissa in [1/2, 1) (0 for 0) and its exponent.
/// Below 2^53 the word converts exactly.
inline double get_d_2exp(slong* exp, const fmpz* x)
{
    if (!is_word(x) || magnitude(*x) >> 53 != 0)
        return fmpz_get_d_2exp(exp, x);
    int e = 0;
    const double mantissa = std::frexp(static_cast<double>(*x), &e);
    *exp = e;
    return mantissa;
}

inline void set(fmpz* f, const fmpz* g)
{
    if (is_word(g))
        set_word(f, *g);
    else
        fmpz_set(f, g);
}

inline void set_mpz(fmpz* f, mpz_srcptr x)
{
    if (mpz_fits_slong_p(x) != 0) {
        const long v = mpz_get_si(x);
        if (v >= COEFF_MIN && v <= COEFF_MAX) {
            set_word(f, v);
            return;
        }
    }
    fmpz_set_mpz(f, x);
}

inline void get_mpz(mpz_ptr x, const fmpz* f)
{
    if (is_word(f))
        mpz_set_si(x, *f);
    else
        fmpz_get_mpz(x, f);
}

inline slong get_si(const fmpz* f) { return is_word(f) ? *f : fmpz_get_si(f); }

inline bool fits_si(const fmpz* f) { return is_word(f) || fmpz_fits_si(f) != 0; }

inline int cmp(const fmpz* f, const fmpz* g)
{
    if (is_word(f) && is_word(g))
        return (*f > *g) - (*f < *g);
    return fmpz_cmp(f, g);
}

inline int cmp_si(const fmpz* f, slong g)
{
    if (is_word(f))
        return (*f > g) - (*f < g);
    return fmpz_cmp_si(f, g);
}

inline int cmpabs(const fmpz* f, const fmpz* g)
{
    if (is_word(f) && is_word(g)) {
        const std::uint64_t a = magnitude(*f);
        const std::uint64_t b = magnitude(*g);
        return (a > b) - (a < b);
    }
    return fmpz_cmpabs(f, g);
}

inline bool equal(const fmpz* f, const fmpz* g)
{
    if (is_word(f) && is_word(g))
        return *f == *g;
    return fmpz_equal(f, g) != 0;
}

inline void abs(fmpz* f, const fmpz* g)
{
    if (is_word(g))
        set_word(f, *g < 0 ? -*g : *g);
    else
        fmpz_abs(f, g);
}

inline void add(fmpz* f, const fmpz* g, const fmpz* h)
{
    if (is_word(g) && is_word(h)) {
        // Two words below 2^62 sum below 2^63.
        const slong sum = *g + *h;
        if (sum >= COEFF_MIN && sum <= COEFF_MAX) {
            set_word(f, sum);
            return;
        }
    }
    fmpz_add(f, g, h);
}

inline void sub(fmpz* f, const fmpz* g, const fmpz* h)
{
    if (is_word(g) && is_word(h)) {
        const slong difference = *g - *h;
        if (difference >= COEFF_MIN && difference <= COEFF_MAX) {
            set_word(f, difference);
            return;
        }
    }
    fmpz_sub(f, g, h);
}

inline void mul(fmpz* f, const fmpz* g, const fmpz* h)
{
    if (is_word(g) && is_word(h)) {
        const wide product = static_cast<wide>(*g) * *h;
        if (fits_word(product)) {
            set_word(f, static_cast<slong>(product));
            return;
        }
    }
    fmpz_mul(f, g, h);
}

/// f += g h.
inline void addmul(fmpz* f, const fmpz* g, const fmpz* h)
{
    if (is_word(f) && is_word(g) && is_word(h)) {
        // |g h| < 2^124 and |f| < 2^62: the sum fits 128 bits.
        const wide sum = static_cast<wide>(*f) + static_cast<wide>(*g) * *h;
        if (fits_word(sum)) {
            set_word(f, static_cast<slong>(sum));
            return;
        }
    }
    fmpz_addmul(f, g, h);
}

/// Truncating division; h is not 0.
inline void tdiv_q(fmpz* f, const fmpz* g, const fmpz* h)
{
    // Word quotients are at most |g| < 2^62 in magnitude.
    if (is_word(g) && is_word(h))
        set_word(f, *g / *h);
    else
        fmpz_tdiv_q(f, g, h);
}

/// g / h where h divides g and is not 0.
inline void divexact(fmpz* f, const fmpz* g, const fmpz* h) { tdiv_q(f, g, h); }

/// The nonnegative gcd of g and h.
inline void gcd(fmpz* f, const fmpz* g, const fmpz* h)
{
    if (is_word(g) && is_word(h)) {
        std::uint64_t a = magnitude(*g);
        std::uint64_t b = magnitude(*h);
        while (b != 0) {
            const std::uint64_t r = a % b;
            a = b;
            b = r;
        }
        set_word(f, static_cast<slong>(a));
        return;
    }
    fmpz_gcd(f, g, h);
}

/// g mod h in [0, h), h > 0.
inline ulong fdiv_ui(const fmpz* g, ulong h)
{
    if (!is_word(g))
        return fmpz_fdiv_ui(g, h);
    const std::uint64_t m = magnitude(*g) % h;
    return *g < 0 && m != 0 ? h - m : m;
}

/// The content (nonnegative gcd) of v[0..n).
inline void vec_content(fmpz* result, const fmpz* v, slong n)
{
    std::uint64_t g = 0;
    for (slong j = 0; j < n; ++j) {
        if (!is_word(v + j)) {
            _fmpz_vec_content(result, v, n);
            return;
        }
        std::uint64_t b = magnitude(v[j]);
        while (b != 0) {
            const std::uint64_t r = g % b;
            g = b;
            b = r;
        }
    }
    set_word(result, static_cast<slong>(g));
}

/// out[0..n) = v[0..n) / x where x divides every entry and is not 0; out may be v.
inline void vec_divexact(fmpz* out, const fmpz* v, slong n, const fmpz* x)
{
    bool words = is_word(x);
    for (slong j = 0; j < n && words; ++j)
        words = is_word(v + j);
    if (!words) {
        _fmpz_vec_scalar_divexact_fmpz(out, v, n, x);
        return;
    }
    for (slong j = 0; j < n; ++j)
        set_word(out + j, v[j] / *x);
}

}  // namespace word_fmpz
}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_WORD_FMPZ_HPP
