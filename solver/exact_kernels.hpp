// The support and sign scans of the exact arithmetic, over the words of
// FLINT integers: a word is the value itself when it is small, else a tagged
// pointer (nonzero, and above every small value as a signed word).
#ifndef VORLITH_SOLVER_EXACT_KERNELS_HPP
#define VORLITH_SOLVER_EXACT_KERNELS_HPP

#include <flint/fmpz.h>

#include <cstddef>
#include <cstdint>

namespace vorlith::detail {

/// Bit p of words[p / 32] set where values[p] != 0, for p < count.
void pack_nonzero(const fmpz* values, std::size_t count, std::uint32_t* words);

/// The first p in from .. to-1 whose value is negative and small or large
/// (a large value's sign is read from the library), or to.
std::size_t first_negative_or_large(const fmpz* values, std::size_t from, std::size_t to);

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_EXACT_KERNELS_HPP
