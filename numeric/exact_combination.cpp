// The combination of two rows divided by the gcd of its first part, over
// word-sized entries in 128-bit arithmetic and through FLINT otherwise.
#include "numeric/exact_combination.hpp"

#include <utility>

namespace Moravex {

namespace {

__extension__ typedef __int128 wide;
__extension__ typedef unsigned __int128 wide_bits;

bool is_word(const exact_integer& x) { return !COEFF_IS_MPZ(*x.raw()); }

wide_bits magnitude(wide v)
{
    return v < 0 ? -static_cast<wide_bits>(v) : static_cast<wide_bits>(v);
}

// Binary gcd of two words: shifts and subtractions, no division.
ulong gcd_of_words(ulong a, ulong b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    const int shift = __builtin_ctzl(a | b);
    a >>= __builtin_ctzl(a);
    do {
        b >>= __builtin_ctzl(b);
        if (a > b)
            std::swap(a, b);
        b -= a;
    } while (b != 0);
    return a << shift;
}

// Euclid's steps while an operand exceeds a word, then the binary gcd.
wide_bits gcd_of_wide(wide_bits a, wide_bits b)
{
    while ((b >> 64) != 0) {
        const wide_bits rest = a % b;
        a = b;
        b = rest;
    }
    if (b == 0)
        return a;
    a %= b;
    return gcd_of_words(static_cast<ulong>(b), static_cast<ulong>(a));
}

int trailing_zeros(wide_bits v)
{
    const auto low = static_cast<ulong>(v);
    return low != 0 ? __builtin_ctzl(low) : 64 + __builtin_ctzl(static_cast<ulong>(v >> 64));
}

// Division by g of numbers g divides: a shift by g's power of two, then a
// product with the inverse of its odd part modulo 2^128 (exact division needs
// no quotient estimate).
class exact_divisor {
public:
    explicit exact_divisor(wide_bits g) : shift_(trailing_zeros(g))
    {
        const wide_bits odd = g >> shift_;
        // Newton's iteration doubles the correct low bits: 3, 6, ..., 192.
        wide_bits inverse = odd;
        for (int step = 0; step < 6; ++step)
            inverse *= 2 - odd * inverse;
        inverse_ = inverse;
    }

    wide divide(wide v) const
    {
        const wide_bits quotient = (magnitude(v) >> shift_) * inverse_;
        return v < 0 ? -static_cast<wide>(quotient) : static_cast<wide>(quotient);
    }

    // The same for a word: the inverse modulo 2^64 is the low word of the one
    // modulo 2^128.
    slong divide(slong v) const
    {
        const ulong size = v < 0 ? -static_cast<ulong>(v) : static_cast<ulong>(v);
        const ulong quotient = (size >> shift_) * static_cast<ulong>(inverse_);
        return v < 0 ? -static_cast<slong>(quotient) : static_cast<slong>(quotient);
    }

private:
    int shift_;
    wide_bits inverse_;
};

// Out of line: an entry that needs more than a word is rare.
__attribute__((noinline)) void store_wide(exact_integer& out, wide v)
{
    const auto bits = static_cast<wide_bits>(v);
    fmpz_set_signed_uiui(out.raw(), static_cast<ulong>(bits >> 64), static_cast<ulong>(bits));
}

inline void store(exact_integer& out, wide v)
{
    if (v >= COEFF_MIN && v <= COEFF_MAX)
        fmpz_set_si(out.raw(), static_cast<slong>(v));
    else
        store_wide(out, v);
}

exact_integer from_wide(wide_bits v)
{
    exact_integer result;
    fmpz_set_uiui(result.raw(), static_cast<ulong>(v >> 64), static_cast<ulong>(v));
    return result;
}

// rows.out = (s rows.a + t rows.b) / g for word-sized s and t, one entry
// at a time: most sums of products fit a word, and then cost one
// multiply-add and, when Divide, one product with g's inverse.
template <bool Divide, bool WordDivisor = Divide>
void combine_rows_of_words(const combined_rows& rows, const exact_integer& s,
                           const exact_integer& t, const exact_divisor& divisor, wide_bits g)
{
    const slong sv = *s.raw();
    const slong tv = *t.raw();
    exact_integer large_g;
    for (std::size_t k = 0; k < rows.n; ++k) {
        const fmpz av = *rows.a[k].raw();
        const fmpz bv = *rows.b[k].raw();
        fmpz* out = rows.out[k].raw();
        if (!COEFF_IS_MPZ(av) && !COEFF_IS_MPZ(bv)) {
            slong left = 0;
            slong right = 0;
            slong sum = 0;
            if ((!Divide || WordDivisor) && !__builtin_mul_overflow(av, sv, &left) &&
                !__builtin_mul_overflow(bv, tv, &right) &&
                !__builtin_add_overflow(left, right, &sum)) {
                if (Divide)
                    sum = divisor.divide(sum);
                if (sum >= COEFF_MIN && sum <= COEFF_MAX)
                    fmpz_set_si(out, sum);
                else
                    store_wide(rows.out[k], sum);
                continue;
            }
            const wide c = static_cast<wide>(av) * sv + static_cast<wide>(bv) * tv;
            store(rows.out[k], Divide ? divisor.divide(c) : c);
            continue;
        }
        fmpz_mul(out, rows.a[k].raw(), s.raw());
        fmpz_addmul(out, rows.b[k].raw(), t.raw());
        if (Divide) {
            if (large_g.is_zero())
                large_g = from_wide(g);
            fmpz_divexact(out, out, large_g.raw());
        }
    }
}

// Every entry through FLINT: for large weights or a large entry in the first part.
exact_integer combine_in_general(const combined_rows& first, const combined_rows& second,
                                 const exact_integer& s, const exact_integer& t)
{
    combine(first.out, first.a, s, first.b, t, first.n);
    combine(second.out, second.a, s, second.b, t, second.n);
    exact_integer g = gcd(first.out, first.n);
    if (word_fmpz::cmp_si(g.raw(), 1) > 0) {
        divide_exact(first.out, first.out, first.n, g);
        divide_exact(second.out, second.out, second.n, g);
    }
    return g;
}

}  // namespace

exact_integer combine_primitive(const combined_rows& first, const combined_rows& second,
                                const exact_integer& s, const exact_integer& t)
{
    if (!is_word(s) || !is_word(t))
        return combine_in_general(first, second, s, t);
    const slong sv = *s.raw();
    const slong tv = *t.raw();
    const auto combined = [sv, tv](const exact_integer& a, const exact_integer& b) {
        return static_cast<wide>(*a.raw()) * sv + static_cast<wide>(*b.raw()) * tv;
    };

    // Word-sized products sum to less than 2^125: no overflow. The first
    // part's sums are kept when it is short, else formed again below.
    constexpr std::size_t kept_count = 32;
    wide kept[kept_count];
    const bool keep = first.n <= kept_count;
    wide_bits g = 0;
    for (std::size_t k = 0; k < first.n; ++k) {
        if (!is_word(first.a[k]) || !is_word(first.b[k]))
            return combine_in_general(first, second, s, t);
        const wide c = combined(first.a[k], first.b[k]);
        if (keep)
            kept[k] = c;
        if (g != 1)
            g = gcd_of_wide(g, magnitude(c));
    }

    const bool divide = g > 1;
    const exact_divisor divisor(divide ? g : 1);
    for (std::size_t k = 0; k < first.n; ++k) {
        const wide c = keep ? kept[k] : combined(first.a[k], first.b[k]);
        store(first.out[k], divide ? divisor.divide(c) : c);
    }
    if (!divide)
        combine_rows_of_words<false>(second, s, t, divisor, g);
    else if ((g >> 63) == 0)
        combine_rows_of_words<true>(second, s, t, divisor, g);
    else
        // A g of 2^63 or more divides only words that are 0: every entry
        // takes the 128-bit path.
        combine_rows_of_words<true, false>(second, s, t, divisor, g);
    return from_wide(g);
}

}  // namespace Moravex
