// Kernels of the edge construction on a ray's values and on support sets:
// the sign under the tolerance, the signs of many rays at a row, packing a
// support set, the first violated position, the size of a union. Each has a
// portable form; where the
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

/// a . b over n entries, summed in order from 0.0.
inline double dot_product(const double* a, const double* b, std::size_t n)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        sum += a[k] * b[k];
    return sum;
}

/// out[k] := hole where signs[k] is hole, else the sign under eps of
/// dot_product(row, rays + k d, d), rounded exactly as that rounds, for
/// k < count: the classification of rays of d consecutive coordinates at a
/// row. out may be signs.
void product_signs(const double* row, const double* rays, std::size_t d, std::size_t count,
                   double eps, const signed char* signs, signed char hole, signed char* out);

/// Bit p of words[p / 32] := |values[p]| > eps for p < count.
void pack_support(const double* values, std::size_t count, double eps, std::uint32_t* words);

/// The first p in from .. to-1 with values[p] < limit, or to.
std::size_t first_below(const double* values, std::size_t from, std::size_t to, double limit);

/// |a | b| over the given words.
std::size_t union_size(const std::uint32_t* a, const std::uint32_t* b, std::size_t words);

// The candidates of a ray with z zeros, of which a candidate must share
// needed, can be found over the tables' zero rows (adjacency_tables::
// zero_row): z rows are read, each into one bit plane per zero the candidate
// may miss and one more, 64 rays to a word. Comparing with every ray reads
// the words of each support instead, 64 words for 64 rays of one-word
// supports. The rows pay while z times the planes stays within that; on
// random 0/1 polytopes (two words) the time hardly moved between half and
// sixteen times this limit (the pairing engine took 6 s instead of 47).
constexpr std::size_t most_miss_planes = 8;
constexpr std::size_t most_zero_rows = 512;
constexpr std::size_t smallest_zero_row_pool = 256;

inline bool zero_row_search_pays(std::size_t zeros, std::size_t needed, std::size_t words)
{
    if (zeros < needed)
        return false;
    const std::size_t planes = zeros - needed + 1;
    return planes <= most_miss_planes && zeros <= most_zero_rows && zeros * planes <= 64 * words;
}

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_EDGE_KERNELS_HPP
