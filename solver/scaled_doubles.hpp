// Integers as doubles scaled by a power of two, so that a row of any size
// turns into doubles near 1 with the same direction.
#ifndef VORLITH_SOLVER_SCALED_DOUBLES_HPP
#define VORLITH_SOLVER_SCALED_DOUBLES_HPP

#include "numeric/exact_integer.hpp"
#include "numeric/matrix.hpp"

#include <flint/fmpz.h>

#include <cstddef>

namespace vorlith {

/// The n entries as doubles, all divided by 2^b where b is the bit count of
/// the largest magnitude, so that every magnitude is below 1 and the largest
/// at least 1/2. Each entry is truncated to 53 bits: a relative error below
/// 2^-52, or an absolute one below 2^-1074 where the scaled entry is
/// subnormal. All zeros give zeros.
void scaled_doubles(const fmpz* entries, std::size_t n, double* out);

/// Each row of rows as scaled_doubles gives it.
Moravex::matrix<double> scaled_rows(const Moravex::matrix<Moravex::exact_integer>& rows);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_SCALED_DOUBLES_HPP
