// The kernels' portable and vectorised forms, and the choice between them.
#include "solver/edge_kernels.hpp"

#include "solver/kernel_set.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef VORLITH_X86_KERNELS
#include <immintrin.h>
#endif

namespace vorlith::detail {
namespace {

// The signs of rays of D coordinates (D = 0: d) one ray after another. The
// row is copied first: written through a signed char, out may alias it, and
// the row would be read again at every ray.
template <std::size_t D>
void product_signs_portable(const double* row, const double* rays, std::size_t d, std::size_t count,
                            double eps, const signed char* signs, signed char hole,
                            signed char* out)
{
    constexpr std::size_t held = D != 0 ? D : 1;
    double copied[held];
    const double* r = row;
    if constexpr (D != 0) {
        std::copy(row, row + D, copied);
        r = copied;
    }
    const std::size_t n = D != 0 ? D : d;
    for (std::size_t k = 0; k < count; ++k) {
        const signed char s = sign_of(dot_product(r, rays + k * n, n), eps);
        out[k] = signs[k] == hole ? hole : s;
    }
}

#ifdef VORLITH_X86_KERNELS
// The four sign bytes of four rays whose bits of v > eps are the low four of
// `index` and whose bits of v < -eps are the high four: byte i is their
// difference for lane i, as sign_of gives it.
constexpr std::array<std::uint32_t, 256> sign_bytes_of_masks()
{
    std::array<std::uint32_t, 256> bytes{};
    for (unsigned index = 0; index < 256; ++index) {
        std::uint32_t word = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            const int s = static_cast<int>((index >> lane) & 1u) -
                          static_cast<int>((index >> (lane + 4)) & 1u);
            word |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(s)) << (8 * lane);
        }
        bytes[index] = word;
    }
    return bytes;
}
constexpr std::array<std::uint32_t, 256> sign_bytes = sign_bytes_of_masks();

// The sums of four rays (x: the first, n coordinates each), one to a lane:
// each lane takes the products in the order dot_product does, from 0.0, with
// no fused multiply-add, so that every sum is rounded as the portable one
// is. The coordinates come two at a time: rays 0 and 2 fill one register,
// rays 1 and 3 another, and their unpacked halves are coordinates c and c+1
// of the four; the last of an odd count is the high half of the pair before
// it, so no ray is read past its end. r: the row's entries in every lane
// (D != 0), else row itself is read.
template <std::size_t D>
__attribute__((target("avx2"), always_inline)) inline __m256d
sums_of_four(const __m256d* r, const double* row, const double* x, std::size_t n)
{
    __m256d sum = _mm256_setzero_pd();
    for (std::size_t c = 0; c < n; c += 2) {
        const std::size_t at = c + 1 < n ? c : n - 2;
        const __m256d even = _mm256_loadu2_m128d(x + 2 * n + at, x + at);
        const __m256d odd = _mm256_loadu2_m128d(x + 3 * n + at, x + n + at);
        const std::size_t last = c + 1 < n ? c + 1 : c;
        __m256d at_c;
        __m256d at_last;
        if constexpr (D != 0) {
            at_c = r[c];
            at_last = r[last];
        } else {
            at_c = _mm256_broadcast_sd(row + c);
            at_last = _mm256_broadcast_sd(row + last);
        }
        if (c + 1 < n)
            sum = _mm256_add_pd(sum, _mm256_mul_pd(at_c, _mm256_unpacklo_pd(even, odd)));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(at_last, _mm256_unpackhi_pd(even, odd)));
    }
    return sum;
}

// The four sign bytes of four sums.
__attribute__((target("avx2"), always_inline)) inline std::uint64_t
sign_bytes_of_four(__m256d sum, __m256d upper, __m256d lower)
{
    const auto above =
        static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(sum, upper, _CMP_GT_OQ)));
    const auto below =
        static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(sum, lower, _CMP_LT_OQ)));
    return sign_bytes[above | below << 4];
}

// Eight rays at a time, in two groups of four; the signs of the eight go
// out at once, the holes' bytes kept. D = 0: d coordinates, at least 2.
template <std::size_t D>
__attribute__((target("avx2"))) void
product_signs_avx2(const double* row, const double* rays, std::size_t d, std::size_t count,
                   double eps, const signed char* signs, signed char hole, signed char* out)
{
    const std::size_t n = D != 0 ? D : d;
    constexpr std::size_t held = D != 0 ? D : 1;
    __m256d r[held];
    if constexpr (D != 0)
        for (std::size_t c = 0; c < D; ++c)
            r[c] = _mm256_set1_pd(row[c]);
    const __m256d upper = _mm256_set1_pd(eps);
    const __m256d lower = _mm256_set1_pd(-eps);
    const __m128i holes = _mm_set1_epi8(hole);
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const double* x = rays + k * n;
        const std::uint64_t low = sign_bytes_of_four(sums_of_four<D>(r, row, x, n), upper, lower);
        const std::uint64_t high =
            sign_bytes_of_four(sums_of_four<D>(r, row, x + 4 * n, n), upper, lower);
        const __m128i fresh = _mm_cvtsi64_si128(static_cast<long long>(low | high << 32));
        const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(signs + k));
        const __m128i kept = _mm_blendv_epi8(fresh, old, _mm_cmpeq_epi8(old, holes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), kept);
    }
    product_signs_portable<D>(row, rays + k * n, d, count - k, eps, signs + k, hole, out + k);
}
#endif

template <std::size_t D>
void product_signs_of_width(const double* row, const double* rays, std::size_t d, std::size_t count,
                            double eps, const signed char* signs, signed char hole,
                            signed char* out)
{
#ifdef VORLITH_X86_KERNELS
    if (active_kernel_set() == kernel_set::avx2 && (D != 0 || d >= 2)) {
        product_signs_avx2<D>(row, rays, d, count, eps, signs, hole, out);
        return;
    }
#endif
    product_signs_portable<D>(row, rays, d, count, eps, signs, hole, out);
}

}  // namespace

void product_signs(const double* row, const double* rays, std::size_t d, std::size_t count,
                   double eps, const signed char* signs, signed char hole, signed char* out)
{
    // The widths of hulls of points in few dimensions, where the
    // classification is a large part of the solve, with the row in registers.
    switch (d) {
    case 3: return product_signs_of_width<3>(row, rays, d, count, eps, signs, hole, out);
    case 4: return product_signs_of_width<4>(row, rays, d, count, eps, signs, hole, out);
    case 5: return product_signs_of_width<5>(row, rays, d, count, eps, signs, hole, out);
    case 6: return product_signs_of_width<6>(row, rays, d, count, eps, signs, hole, out);
    case 7: return product_signs_of_width<7>(row, rays, d, count, eps, signs, hole, out);
    case 8: return product_signs_of_width<8>(row, rays, d, count, eps, signs, hole, out);
    case 9: return product_signs_of_width<9>(row, rays, d, count, eps, signs, hole, out);
    default: return product_signs_of_width<0>(row, rays, d, count, eps, signs, hole, out);
    }
}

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
