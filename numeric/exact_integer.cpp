// Conversions of exact_integer and the row loops, through FLINT where a
// value is large (and nearest_double for the one correctly rounded
// conversion to double), in words where every value is small.
#include "numeric/exact_integer.hpp"

#include "numeric/nearest_double.hpp"

#include <flint/fmpz_vec.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace Moravex {

namespace {

fmpz* as_fmpz(exact_integer* a) { return a->raw(); }
const fmpz* as_fmpz(const exact_integer* a) { return a->raw(); }

// Two products of word-sized fmpz values (below 2^62 in magnitude) and their sum.
__extension__ typedef __int128 wide;
__extension__ typedef unsigned __int128 wide_bits;

slong length_of(std::size_t n)
{
    if (n > static_cast<std::size_t>(std::numeric_limits<slong>::max()))
        throw std::length_error("exact_integer row too long");
    return static_cast<slong>(n);
}

}  // namespace

exact_integer exact_integer::from_double(double d)
{
    if (!std::isfinite(d) || std::trunc(d) != d)
        throw std::invalid_argument("not an integer: a finite integral double is needed");
    exact_integer result;
    // Exact: d is an integer, and fmpz_set_d only truncates a fraction.
    fmpz_set_d(result.value_, d);
    return result;
}

exact_integer exact_integer::from_string(const std::string& text)
{
    std::size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (start == text.size())
        throw std::invalid_argument("not an integer: '" + text + "'");
    for (std::size_t k = start; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            throw std::invalid_argument("not an integer: '" + text + "'");
    exact_integer result;
    // The digits are checked above: FLINT (through GMP) would skip white space.
    fmpz_set_str(result.value_, text.c_str() + start, 10);
    if (text[0] == '-')
        fmpz_neg(result.value_, result.value_);
    return result;
}

double exact_integer::to_double() const
{
    // A word-sized value converts with one rounding to nearest in hardware;
    // fmpz_get_d truncates larger ones, so they are rounded as the rational n/1.
    if (!COEFF_IS_MPZ(*value_))
        return static_cast<double>(*value_);
    mpq_class value;  // 0/1: setting the numerator keeps it canonical
    fmpz_get_mpz(mpq_numref(value.get_mpq_t()), value_);
    return nearest_double(value);
}

std::string exact_integer::to_string() const
{
    std::unique_ptr<char, void (*)(void*)> text(fmpz_get_str(nullptr, 10, value_), flint_free);
    return std::string(text.get());
}

exact_integer& exact_integer::operator/=(const exact_integer& x)
{
    if (x.is_zero())
        throw std::domain_error("exact_integer division by zero");
    word_fmpz::tdiv_q(value_, value_, x.value_);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const exact_integer& x) { return out << x.to_string(); }

void combine(exact_integer* out, const exact_integer* a, const exact_integer& s,
             const exact_integer* b, const exact_integer& t, std::size_t n)
{
    const fmpz sv = *s.raw();
    const fmpz tv = *t.raw();
    const bool small_factors = !COEFF_IS_MPZ(sv) && !COEFF_IS_MPZ(tv);
    for (std::size_t k = 0; k < n; ++k) {
        const fmpz av = *a[k].raw();
        const fmpz bv = *b[k].raw();
        // Most entries are word-sized (below 2^62 in magnitude): their sum of
        // products is one 64-bit multiply-add when it fits, else fits 128 bits;
        // either costs a fraction of FLINT's two general calls.
        if (small_factors && !COEFF_IS_MPZ(av) && !COEFF_IS_MPZ(bv)) {
            slong left = 0;
            slong right = 0;
            slong sum = 0;
            if (!__builtin_mul_overflow(av, sv, &left) && !__builtin_mul_overflow(bv, tv, &right) &&
                !__builtin_add_overflow(left, right, &sum)) {
                fmpz_set_si(out[k].raw(), sum);
            } else {
                const wide wide_sum = static_cast<wide>(av) * sv + static_cast<wide>(bv) * tv;
                const auto bits = static_cast<wide_bits>(wide_sum);
                fmpz_set_signed_uiui(out[k].raw(), static_cast<ulong>(bits >> 64),
                                     static_cast<ulong>(bits));
            }
            continue;
        }
        if (&out[k] != &a[k] && &out[k] != &b[k]) {
            fmpz_mul(out[k].raw(), a[k].raw(), s.raw());
            fmpz_addmul(out[k].raw(), b[k].raw(), t.raw());
        } else {
            // out[k] is an operand: compute aside, then move the result in.
            exact_integer result;
            fmpz_mul(result.raw(), a[k].raw(), s.raw());
            fmpz_addmul(result.raw(), b[k].raw(), t.raw());
            fmpz_swap(out[k].raw(), result.raw());
        }
    }
}

exact_integer gcd(const exact_integer* a, std::size_t n)
{
    // Stops at 1, which the first few entries of most rows reach.
    exact_integer result;
    for (std::size_t k = 0; k < n && !fmpz_is_one(result.raw()); ++k)
        word_fmpz::gcd(result.raw(), result.raw(), a[k].raw());
    return result;
}

void divide_exact(exact_integer* out, const exact_integer* a, std::size_t n, const exact_integer& g)
{
    if (g.is_zero())
        throw std::domain_error("exact_integer division by zero");
    if (n != 0)
        word_fmpz::vec_divexact(as_fmpz(out), as_fmpz(a), length_of(n), g.raw());
}

exact_integer make_primitive(exact_integer* a, std::size_t n)
{
    exact_integer g = gcd(a, n);
    if (word_fmpz::cmp_si(g.raw(), 1) > 0)
        divide_exact(a, a, n, g);
    return g;
}

namespace {

// The sum of a[k] * b[k] for k below the returned count, the entries before
// the first large one or the first sum that would overflow 128 bits. Row
// entries and a ray's coordinates nearly always are word-sized (below 2^62
// in magnitude): each product then fits 124 bits.
std::size_t word_sum(const exact_integer* a, const exact_integer* b, std::size_t n, wide& sum)
{
    sum = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const fmpz av = *a[k].raw();
        const fmpz bv = *b[k].raw();
        if (COEFF_IS_MPZ(av) || COEFF_IS_MPZ(bv))
            return k;
        wide next = 0;
        if (__builtin_add_overflow(sum, static_cast<wide>(av) * bv, &next))
            return k;
        sum = next;
    }
    return n;
}

// out = sum + a[k] * b[k] for k from `from` on, through FLINT.
void finish_dot(exact_integer& out, wide sum, const exact_integer* a, const exact_integer* b,
                std::size_t from, std::size_t n)
{
    // A large value goes into out's own large integer where it has one.
    if (sum >= COEFF_MIN && sum <= COEFF_MAX) {
        fmpz_set_si(out.raw(), static_cast<slong>(sum));
    } else {
        const auto bits = static_cast<wide_bits>(sum);
        fmpz_set_signed_uiui(out.raw(), static_cast<ulong>(bits >> 64), static_cast<ulong>(bits));
    }
    for (std::size_t k = from; k < n; ++k)
        word_fmpz::addmul(out.raw(), a[k].raw(), b[k].raw());
}

}  // namespace

void set_dot(exact_integer& out, const exact_integer* a, const exact_integer* b, std::size_t n)
{
    wide sum = 0;
    // Apart, so that sum is read after word_sum has set it.
    const std::size_t done = word_sum(a, b, n, sum);
    finish_dot(out, sum, a, b, done, n);
}

int dot_sign(const exact_integer* a, const exact_integer* b, std::size_t n)
{
    wide sum = 0;
    const std::size_t done = word_sum(a, b, n, sum);
    if (done == n)
        return static_cast<int>(sum > 0) - static_cast<int>(sum < 0);
    exact_integer value;
    finish_dot(value, sum, a, b, done, n);
    return value.sign();
}

exact_integer dot(const exact_integer* a, const exact_integer* b, std::size_t n)
{
    exact_integer result;
    set_dot(result, a, b, n);
    return result;
}

void release_thread_integers() { flint_cleanup(); }

}  // namespace Moravex
