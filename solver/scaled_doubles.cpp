/*
 * Finds a row's largest bit count first, then lowers each entry's binary exponent by it, so that
 * no integer becomes a double at full size, where it could overflow.
 */
#include "solver/scaled_doubles.hpp"

#include "numeric/word_fmpz.hpp"

#include <algorithm>
#include <cmath>

namespace vorlith {

void scaled_doubles(const fmpz* entries, std::size_t n, double* out)
{
    flint_bitcnt_t bits = 0;
    for (std::size_t j = 0; j < n; ++j)
        bits = std::max(bits, Moravex::word_fmpz::bits(entries + j));
    for (std::size_t j = 0; j < n; ++j) {
        slong exponent = 0;
        const double mantissa = Moravex::word_fmpz::get_d_2exp(&exponent, entries + j);
        // For the row (3, -8) bits is 4: 3 = 0.75 * 2^2 gives 0.1875, and -8 = -0.5 * 2^4 gives
        // -0.5.
        out[j] = std::ldexp(mantissa, static_cast<int>(exponent - static_cast<slong>(bits)));
    }
}

Moravex::matrix<double> scaled_rows(const Moravex::matrix<Moravex::exact_integer>& rows)
{
    const std::size_t d = rows.ncols();
    Moravex::matrix<double> out(rows.nrows(), d);
    // Without columns a row has no first entry for the loop below to dereference.
    if (d == 0)
        return out;
    for (std::size_t i = 0; i < rows.nrows(); ++i)
        scaled_doubles(rows.row_data(i)->raw(), d, out.mutable_data() + i * d);
    return out;
}

}  // namespace vorlith
