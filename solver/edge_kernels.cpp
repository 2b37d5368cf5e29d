// The kernels' portable and vectorised forms, and the choice between them.
#include "solver/edge_kernels.hpp"

#include "solver/kernel_set.hpp"

#include <algorithm>

#ifdef VORLITH_X86_KERNELS
#include <immintrin.h>
#endif

namespace vorlith::detail {
namespace {

// Bit p of words[p / 32] := |values[p]| > eps for p < count, the support
// set of a ray whose values are in processing order. A NaN is no member, as
// its sign is 0.
void pack_support_portable(const double* values, std::size_t count, double eps,
                           std::uint32_t* words)
{
    for (std::size_t base = 0; base < count; base += 32) {
        const std::size_t end = std::min(count, base + 32);
        std::uint32_t word = 0;
        for (std::size_t p = base; p < end; ++p)
            word |= static_cast<std::uint32_t>(sign_of(values[p], eps) != 0) << (p - base);
        words[base / 32] = word;
    }
}

#ifdef VORLITH_X86_KERNELS
// Four values to a comparison: |v| > eps, with |v| made by clearing the sign bit.
__attribute__((target("avx2"))) void pack_support_avx2(const double* values, std::size_t count,
                                                       double eps, std::uint32_t* words)
{
    const __m256d limit = _mm256_set1_pd(eps);
    const __m256d magnitude_bits = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    std::size_t base = 0;
    for (; base + 32 <= count; base += 32) {
        std::uint32_t word = 0;
        for (unsigned quarter = 0; quarter < 8; ++quarter) {
            const __m256d v =
                _mm256_and_pd(_mm256_loadu_pd(values + base + 4 * quarter), magnitude_bits);
            const auto bits =
                static_cast<std::uint32_t>(_mm256_movemask_pd(_mm256_cmp_pd(v, limit, _CMP_GT_OQ)));
            word |= bits << (4 * quarter);
        }
        words[base / 32] = word;
    }
    if (base < count)
        pack_support_portable(values + base, count - base, eps, words + base / 32);
}
#endif

}  // namespace

void pack_support(const double* values, std::size_t count, double eps, std::uint32_t* words)
{
#ifdef VORLITH_X86_KERNELS
    if (active_kernel_set() == kernel_set::avx2) {
        pack_support_avx2(values, count, eps, words);
        return;
    }
#endif
    pack_support_portable(values, count, eps, words);
}

namespace {

// The first p in from .. to-1 with values[p] < limit, or to.
std::size_t first_below_portable(const double* values, std::size_t from, std::size_t to,
                                 double limit)
{
    for (std::size_t p = from; p < to; ++p)
        if (values[p] < limit)
            return p;
    return to;
}

#ifdef VORLITH_X86_KERNELS
__attribute__((target("avx2"))) std::size_t first_below_avx2(const double* values, std::size_t from,
                                                             std::size_t to, double limit)
{
    const __m256d bound = _mm256_set1_pd(limit);
    std::size_t p = from;
    for (; p + 8 <= to; p += 8) {
        const int low =
            _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(values + p), bound, _CMP_LT_OQ));
        const int high =
            _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(values + p + 4), bound, _CMP_LT_OQ));
        const auto below = static_cast<unsigned>(low | (high << 4));
        if (below != 0)
            return p + static_cast<std::size_t>(__builtin_ctz(below));
    }
    return first_below_portable(values, p, to, limit);
}
#endif

}  // namespace

std::size_t first_below(const double* values, std::size_t from, std::size_t to, double limit)
{
#ifdef VORLITH_X86_KERNELS
    if (active_kernel_set() == kernel_set::avx2)
        return first_below_avx2(values, from, to, limit);
#endif
    return first_below_portable(values, from, to, limit);
}

namespace {

// |a | b| over the given words. Inlined into each form below, so that the
// population count is compiled for that form's processor.
inline __attribute__((always_inline)) std::size_t
union_size_inline(const std::uint32_t* a, const std::uint32_t* b, std::size_t words)
{
    std::size_t united = 0;
    for (std::size_t w = 0; w < words; ++w)
        united += static_cast<std::size_t>(__builtin_popcount(a[w] | b[w]));
    return united;
}

#ifdef VORLITH_X86_KERNELS
__attribute__((target("popcnt"))) std::size_t
union_size_popcount(const std::uint32_t* a, const std::uint32_t* b, std::size_t words)
{
    return union_size_inline(a, b, words);
}
#endif

}  // namespace

std::size_t union_size(const std::uint32_t* a, const std::uint32_t* b, std::size_t words)
{
#ifdef VORLITH_X86_KERNELS
    if (active_kernel_set() != kernel_set::portable)
        return union_size_popcount(a, b, words);
#endif
    return union_size_inline(a, b, words);
}

}  // namespace vorlith::detail
