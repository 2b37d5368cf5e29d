// The exact scans' portable and vectorised forms, and the choice between them.
#include "solver/exact_kernels.hpp"

#include "solver/kernel_set.hpp"

#include <algorithm>

#ifdef VORLITH_X86_KERNELS
#include <immintrin.h>
#endif

namespace vorlith::detail {
namespace {

// Each word is built whole and then stored, so the bits past count in the last one are 0: with
// count 40, words[1] holds values 32 to 39 in its low eight bits. A count of 0 reads and writes
// nothing, so values may then be null.
void pack_nonzero_portable(const fmpz* values, std::size_t count, std::uint32_t* words)
{
    for (std::size_t base = 0; base < count; base += 32) {
        const std::size_t end = std::min(count, base + 32);
        std::uint32_t word = 0;
        for (std::size_t p = base; p < end; ++p)
            word |= static_cast<std::uint32_t>(values[p] != 0) << (p - base);
        words[base / 32] = word;
    }
}

// A small negative word is negative; a large value's word is above COEFF_MAX.
bool negative_or_large(fmpz v) { return v < 0 || v > COEFF_MAX; }

std::size_t first_negative_or_large_portable(const fmpz* values, std::size_t from, std::size_t to)
{
    for (std::size_t p = from; p < to; ++p)
        if (negative_or_large(values[p]))
            return p;
    return to;
}

#ifdef VORLITH_X86_KERNELS
// Four words to a comparison with 0; the mask of the equal ones inverted.
__attribute__((target("avx2"))) void pack_nonzero_avx2(const fmpz* values, std::size_t count,
                                                       std::uint32_t* words)
{
    const __m256i zero = _mm256_setzero_si256();
    std::size_t base = 0;
    for (; base + 32 <= count; base += 32) {
        std::uint32_t zeros = 0;
        for (unsigned quarter = 0; quarter < 8; ++quarter) {
            const __m256i v =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + base + 4 * quarter));
            const auto bits = static_cast<std::uint32_t>(
                _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(v, zero))));
            zeros |= bits << (4 * quarter);
        }
        // The eight quarters have filled all 32 bits, so the inversion sets none by mistake. In a
        // partial block it would mark positions past the end as nonzero, so the tail goes to the
        // portable form.
        words[base / 32] = ~zeros;
    }
    if (base < count)
        pack_nonzero_portable(values + base, count - base, words + base / 32);
}

// The lanes of four words that are negative or above COEFF_MAX.
__attribute__((target("avx2"))) inline unsigned negative_or_large_lanes(const fmpz* at)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    // Both comparisons are signed. A large integer's word is positive even when the integer is
    // negative, so the first comparison alone would miss it.
    const __m256i hit = _mm256_or_si256(_mm256_cmpgt_epi64(_mm256_setzero_si256(), v),
                                        _mm256_cmpgt_epi64(v, _mm256_set1_epi64x(COEFF_MAX)));
    return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(hit)));
}

__attribute__((target("avx2"))) std::size_t
first_negative_or_large_avx2(const fmpz* values, std::size_t from, std::size_t to)
{
    std::size_t p = from;
    for (; p + 8 <= to; p += 8) {
        // The second four lanes become bits 4 to 7, so the lowest set bit is the offset of the
        // first hit: for 3, 5, 0, 7, -2, 1, 1, 1 hits is 16 and the result p + 4.
        const unsigned hits =
            negative_or_large_lanes(values + p) | (negative_or_large_lanes(values + p + 4) << 4);
        if (hits != 0)
            return p + static_cast<std::size_t>(__builtin_ctz(hits));
    }
    return first_negative_or_large_portable(values, p, to);
}
#endif

}  // namespace

void pack_nonzero(const fmpz* values, std::size_t count, std::uint32_t* words)
{
#ifdef VORLITH_X86_KERNELS
    if (active_kernel_set() == kernel_set::avx2) {
        pack_nonzero_avx2(values, count, words);
        return;
    }
#endif
    pack_nonzero_portable(values, count, words);
}

// A hit is only a candidate: exact_arithmetic::first_negative takes the sign of the value there
// and, if it is a large positive one, calls again from the next position.
std::size_t first_negative_or_large(const fmpz* values, std::size_t from, std::size_t to)
{
#ifdef VORLITH_X86_KERNELS
    if (active_kernel_set() == kernel_set::avx2)
        return first_negative_or_large_avx2(values, from, to);
#endif
    return first_negative_or_large_portable(values, from, to);
}

}  // namespace vorlith::detail
