// Every double is m * 2^e with an integer m of at most 53 bits, so scaling a
// row by a power of two turns it into integers without changing a digit, and
// scaling an inequality or equation by a positive number leaves the cone as
// it is. On the way out each result is an exact rational, rounded once.
#include "gateway/exact_conversion.hpp"

#include "numeric/nearest_double.hpp"
#include "solver/interrupt_point.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace vorlith::gateway {
namespace {

constexpr int mantissa_bits = std::numeric_limits<double>::digits;

// x = mantissa * 2^exponent with an odd mantissa (x finite and nonzero).
void split(double x, std::int64_t& mantissa, long& exponent)
{
    int e = 0;
    const double fraction = std::frexp(x, &e);
    mantissa = static_cast<std::int64_t>(std::ldexp(fraction, mantissa_bits));
    exponent = static_cast<long>(e) - mantissa_bits;
    while ((mantissa & 1) == 0) {
        mantissa /= 2;
        ++exponent;
    }
}

mpz_class to_mpz(std::int64_t x)
{
    // mpz_class takes long; a 53-bit mantissa fits.
    return mpz_class(static_cast<long>(x));
}

// Whether d is a power of two, and which.
bool power_of_two(const mpz_class& d, long& exponent)
{
    if (d <= 0)
        return false;
    const mp_bitcnt_t low = mpz_scan1(d.get_mpz_t(), 0);
    if (mpz_sizeinbase(d.get_mpz_t(), 2) != low + 1)
        return false;
    exponent = static_cast<long>(low);
    return true;
}

}  // namespace

scaled_integer_rows to_integer_rows(const Moravex::matrix<double>& source)
{
    const std::size_t m = source.nrows();
    const std::size_t n = source.ncols();
    scaled_integer_rows result{integer_matrix(m, n), std::vector<long>(m, 0)};
    std::vector<std::int64_t> mantissas(n);
    std::vector<long> exponents(n);
    for (std::size_t i = 0; i < m; ++i) {
        long shift = LONG_MAX;
        for (std::size_t j = 0; j < n; ++j) {
            const double x = source(i, j);
            if (x == 0.0)
                continue;
            split(x, mantissas[j], exponents[j]);
            shift = std::min(shift, exponents[j]);
        }
        if (shift == LONG_MAX)
            continue;
        result.row_shifts[i] = -shift;
        for (std::size_t j = 0; j < n; ++j) {
            if (source(i, j) == 0.0)
                continue;
            mpz_class& entry = result.rows(i, j);
            entry = to_mpz(mantissas[j]);
            mpz_mul_2exp(entry.get_mpz_t(), entry.get_mpz_t(),
                         static_cast<mp_bitcnt_t>(exponents[j] - shift));
        }
    }
    return result;
}

double nearest_double(const mpz_class& numerator, long exponent, const mpz_class& denominator)
{
    // Most results are integers of at most 53 bits over a power of two: then
    // the double is the integer's, scaled exactly (ldexp rounds once where the
    // result is subnormal).
    long denominator_exponent = 0;
    if (power_of_two(denominator, denominator_exponent) &&
        mpz_sizeinbase(numerator.get_mpz_t(), 2) <= static_cast<std::size_t>(mantissa_bits)) {
        const long scale = exponent - denominator_exponent;
        if (scale >= INT_MIN && scale <= INT_MAX)
            return std::ldexp(numerator.get_d(), static_cast<int>(scale));
    }
    mpq_class q(numerator, denominator);
    q.canonicalize();
    if (exponent >= 0)
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
    else
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
    return Moravex::nearest_double(q);
}

Moravex::matrix<double> normalized_rows(const integer_matrix& rows,
                                        std::vector<mpz_class>& divisors)
{
    Moravex::matrix<double> result(rows.rows, rows.cols);
    divisors.assign(rows.rows, mpz_class(1));
    for (std::size_t k = 0; k < rows.rows; ++k) {
        interrupt_point();
        for (std::size_t j = 0; j < rows.cols; ++j)
            if (sgn(rows(k, j)) != 0) {
                divisors[k] = abs(rows(k, j));
                break;
            }
        for (std::size_t j = 0; j < rows.cols; ++j)
            result(k, j) = nearest_double(rows(k, j), 0, divisors[k]);
    }
    return result;
}

}  // namespace vorlith::gateway
