// Kernels of the edge construction on a ray's values and on support sets:
// the sign under the tolerance, packing a support set, the first violated
// position, the size of a union. Each has a portable form; where the
// processor has AVX2 or a population-count instruction, a faster form is
// chosen once per process (solver/kernel_set.hpp), with the same results.
#ifndef VORLITH_SOLVER_EDGE_KERNELS_HPP
#define VORLITH_SOLVER_EDGE_KERNELS_HPP

#include <cstddef>
#include <cstdint>

namespace vorlith::detail {

// The sign of a value under the tolerance; both ends of [-eps, eps] are 0.
inline signed char sign_of(double v, double eps)
{
    return static_cast<signed char>(static_cast<int>(v > eps) - static_cast<int>(v < -eps));
}

/// Bit p of words[p / 32] := |values[p]| > eps for p < count.
void pack_support(const double* values, std::size_t count, double eps, std::uint32_t* words);

/// The first p in from .. to-1 with values[p] < limit, or to.
std::size_t first_below(const double* values, std::size_t from, std::size_t to, double limit);

/// |a | b| over the given words.
std::size_t union_size(const std::uint32_t* a, const std::uint32_t* b, std::size_t words);

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_EDGE_KERNELS_HPP
