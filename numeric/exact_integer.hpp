// An arbitrary-precision integer for the exact arithmetic: FLINT's fmpz,
// which keeps values below 2^62 in the machine word and promotes larger ones
// to GMP integers, behind value semantics; operations on words do not call
// FLINT (numeric/word_fmpz.hpp). Also the loops the exact solver
// runs over whole rows: linear combination, gcd, exact division, dot product.
#ifndef MORAVEX_NUMERIC_EXACT_INTEGER_HPP
#define MORAVEX_NUMERIC_EXACT_INTEGER_HPP

#include "numeric/word_fmpz.hpp"

#include <flint/fmpz.h>
#include <gmpxx.h>

#include <cstddef>
#include <iosfwd>
#include <string>
#include <type_traits>

namespace Moravex {

/// An integer of any size with the operations of a built-in integer type;
/// division truncates towards zero as in C++.
class exact_integer {
public:
    /// Zero.
    exact_integer() noexcept { fmpz_init(value_); }

    /// The value of any built-in integer type (bool excepted).
    template <class I, std::enable_if_t<std::is_integral<I>::value && !std::is_same<I, bool>::value,
                                        int> = 0>
    exact_integer(I x)  // NOLINT(google-explicit-constructor): integers convert like built-ins
    {
        static_assert(sizeof(I) <= sizeof(slong), "wider integers are not supported");
        if (std::is_signed<I>::value)
            fmpz_init_set_si(value_, static_cast<slong>(x));
        else
            fmpz_init_set_ui(value_, static_cast<ulong>(x));
    }

    /// A double would be truncated silently; from_double says what happens.
    template <class F, std::enable_if_t<std::is_floating_point<F>::value, int> = 0>
    exact_integer(F) = delete;

    explicit exact_integer(const mpz_class& x)
    {
        fmpz_init(value_);
        word_fmpz::set_mpz(value_, x.get_mpz_t());
    }

    /// The integer d exactly; throws std::invalid_argument unless d is a finite integer.
    static exact_integer from_double(double d);
    /// The integer written in base 10 with an optional sign; throws std::invalid_argument otherwise.
    static exact_integer from_string(const std::string& text);

    exact_integer(const exact_integer& other) { fmpz_init_set(value_, other.value_); }
    exact_integer(exact_integer&& other) noexcept
    {
        // An fmpz is one word (a small value or a tagged pointer): take it and leave zero.
        *value_ = *other.value_;
        fmpz_init(other.value_);
    }
    exact_integer& operator=(const exact_integer& other)
    {
        word_fmpz::set(value_, other.value_);
        return *this;
    }
    exact_integer& operator=(exact_integer&& other) noexcept
    {
        fmpz_swap(value_, other.value_);
        return *this;
    }
    ~exact_integer() { fmpz_clear(value_); }

    mpz_class to_mpz() const
    {
        mpz_class result;
        word_fmpz::get_mpz(result.get_mpz_t(), value_);
        return result;
    }
    /// The double nearest to the value, ties to even; beyond the double range +-infinity.
    double to_double() const;
    std::string to_string() const;

    /// -1, 0 or 1.
    int sign() const { return word_fmpz::sgn(value_); }
    bool is_zero() const { return fmpz_is_zero(value_) != 0; }
    /// Whether the value fits a long, as to_long needs.
    bool fits_long() const { return word_fmpz::fits_si(value_); }
    /// The value as a long; only when fits_long().
    long to_long() const { return word_fmpz::get_si(value_); }

    /// The underlying FLINT integer, for loops that call FLINT directly.
    fmpz* raw() { return value_; }
    const fmpz* raw() const { return value_; }

    exact_integer& operator+=(const exact_integer& x)
    {
        word_fmpz::add(value_, value_, x.value_);
        return *this;
    }
    exact_integer& operator-=(const exact_integer& x)
    {
        word_fmpz::sub(value_, value_, x.value_);
        return *this;
    }
    exact_integer& operator*=(const exact_integer& x)
    {
        word_fmpz::mul(value_, value_, x.value_);
        return *this;
    }
    /// Truncating division; throws std::domain_error on division by zero.
    exact_integer& operator/=(const exact_integer& x);

    friend exact_integer operator-(const exact_integer& x)
    {
        exact_integer result;
        fmpz_neg(result.value_, x.value_);
        return result;
    }
    friend exact_integer operator+(const exact_integer& a, const exact_integer& b)
    {
        exact_integer result;
        word_fmpz::add(result.value_, a.value_, b.value_);
        return result;
    }
    friend exact_integer operator-(const exact_integer& a, const exact_integer& b)
    {
        exact_integer result;
        word_fmpz::sub(result.value_, a.value_, b.value_);
        return result;
    }
    friend exact_integer operator*(const exact_integer& a, const exact_integer& b)
    {
        exact_integer result;
        word_fmpz::mul(result.value_, a.value_, b.value_);
        return result;
    }
    friend exact_integer operator/(const exact_integer& a, const exact_integer& b)
    {
        exact_integer result = a;
        result /= b;
        return result;
    }

    friend bool operator==(const exact_integer& a, const exact_integer& b)
    {
        return word_fmpz::equal(a.value_, b.value_);
    }
    friend bool operator!=(const exact_integer& a, const exact_integer& b) { return !(a == b); }
    friend bool operator<(const exact_integer& a, const exact_integer& b)
    {
        return word_fmpz::cmp(a.value_, b.value_) < 0;
    }
    friend bool operator<=(const exact_integer& a, const exact_integer& b)
    {
        return word_fmpz::cmp(a.value_, b.value_) <= 0;
    }
    friend bool operator>(const exact_integer& a, const exact_integer& b) { return b < a; }
    friend bool operator>=(const exact_integer& a, const exact_integer& b) { return b <= a; }

private:
    fmpz_t value_;
};

// The row loops hand arrays of exact_integer to FLINT as arrays of fmpz.
static_assert(sizeof(exact_integer) == sizeof(fmpz), "exact_integer must be a bare fmpz");
static_assert(std::is_standard_layout<exact_integer>::value, "exact_integer must be a bare fmpz");

inline exact_integer abs(const exact_integer& x)
{
    exact_integer result;
    word_fmpz::abs(result.raw(), x.raw());
    return result;
}

/// |a| compared with |b|: negative, zero or positive.
inline int compare_magnitudes(const exact_integer& a, const exact_integer& b)
{
    return word_fmpz::cmpabs(a.raw(), b.raw());
}

std::ostream& operator<<(std::ostream& out, const exact_integer& x);

/// out[k] = a[k] * s + b[k] * t for k < n; out may be a or b (or both).
void combine(exact_integer* out, const exact_integer* a, const exact_integer& s,
             const exact_integer* b, const exact_integer& t, std::size_t n);
/// The greatest common divisor of a[0..n), nonnegative; 0 when all are 0 (or n is 0).
exact_integer gcd(const exact_integer* a, std::size_t n);
/// out[k] = a[k] / g for k < n, where g divides every a[k] and is not 0; out may be a.
void divide_exact(exact_integer* out, const exact_integer* a, std::size_t n,
                  const exact_integer& g);
/// Divides a[0..n) by its gcd when that is above 1, which keeps every sign; returns the gcd.
exact_integer make_primitive(exact_integer* a, std::size_t n);
/// The sum of a[k] * b[k] for k < n.
exact_integer dot(const exact_integer* a, const exact_integer* b, std::size_t n);
/// out = dot(a, b, n), reusing out's storage: a loop that overwrites the
/// same integers allocates nothing for values that stay large. out may not
/// be an entry of a or b.
void set_dot(exact_integer& out, const exact_integer* a, const exact_integer* b, std::size_t n);
/// The sign of dot(a, b, n), -1, 0 or 1, without making the value where the
/// entries are word-sized and the sum fits 128 bits.
int dot_sign(const exact_integer* a, const exact_integer* b, std::size_t n);

/// Returns this thread's cache of freed large integers to the system. FLINT
/// keeps one per thread, and a thread that ends without this call loses it:
/// a thread that frees exact integers of 2^62 or more calls it before it ends.
void release_thread_integers();

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_EXACT_INTEGER_HPP
