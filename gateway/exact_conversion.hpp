// Between the host's doubles and the exact solver's integers, with no
// rounding on the way in and one rounding on the way out.
#ifndef VORLITH_GATEWAY_EXACT_CONVERSION_HPP
#define VORLITH_GATEWAY_EXACT_CONVERSION_HPP

#include "numeric/matrix.hpp"
#include "solver/solve_cone_exact.hpp"

#include <gmpxx.h>

#include <vector>

namespace vorlith::gateway {

/// A matrix of finite doubles as integer rows: row i times 2^-row_shifts[i]
/// is row i of source exactly (each double is m * 2^e, so the smallest power
/// of two in a row makes all its entries integers). A zero row has shift 0.
struct scaled_integer_rows {
    integer_matrix rows;
    std::vector<long> row_shifts;
};

scaled_integer_rows to_integer_rows(const Moravex::matrix<double>& source);

/// The double nearest to numerator * 2^exponent / denominator (denominator > 0),
/// ties to even, subnormals and infinities included.
double nearest_double(const mpz_class& numerator, long exponent, const mpz_class& denominator);

/// Rows scaled so that the first nonzero entry of each is +1 or -1, divided
/// exactly and each entry rounded once; divisors[k] receives |that entry| of
/// row k (1 for a zero row).
Moravex::matrix<double> normalized_rows(const integer_matrix& rows,
                                        std::vector<mpz_class>& divisors);

}  // namespace vorlith::gateway

#endif  // VORLITH_GATEWAY_EXACT_CONVERSION_HPP
