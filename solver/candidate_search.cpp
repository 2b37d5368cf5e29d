// Candidates by comparing with every ray, portable and eight rays at a time.
#include "solver/candidate_search.hpp"

#include "solver/kernel_set.hpp"

#ifdef VORLITH_X86_KERNELS
#include <immintrin.h>
#endif

namespace vorlith::detail {
namespace {

// The candidates of ray i: every other ray whose support united with i's
// has at most bound positions, with the size of that union. Inlined into
// the portable form and the population-count form below; the counts are the
// same either way.
inline __attribute__((always_inline)) void
find_candidates_inline(const std::uint32_t* supports, std::size_t words, std::size_t from,
                       std::size_t to, std::size_t i, std::size_t bound, candidate_list& candidates)
{
    const std::uint32_t* si = supports + i * words;
    if (words == 1) {
        const std::uint32_t s = si[0];
        for (std::size_t j = from; j < to; ++j) {
            const auto united = static_cast<std::size_t>(__builtin_popcount(s | supports[j]));
            if (j != i && united <= bound)
                candidates.add(j, united);
        }
        return;
    }
    for (std::size_t j = from; j < to; ++j) {
        if (j == i)
            continue;
        const std::uint32_t* sj = supports + j * words;
        std::size_t united = 0;
        for (std::size_t k = 0; k < words && united <= bound; ++k)
            united += static_cast<std::size_t>(__builtin_popcount(si[k] | sj[k]));
        if (united <= bound)
            candidates.add(j, united);
    }
}

void find_candidates_portable(const std::uint32_t* supports, std::size_t words, std::size_t from,
                              std::size_t to, std::size_t i, std::size_t bound,
                              candidate_list& candidates)
{
    find_candidates_inline(supports, words, from, to, i, bound, candidates);
}

#ifdef VORLITH_X86_KERNELS
__attribute__((target("popcnt"))) void find_candidates_popcount(const std::uint32_t* supports,
                                                                std::size_t words, std::size_t from,
                                                                std::size_t to, std::size_t i,
                                                                std::size_t bound,
                                                                candidate_list& candidates)
{
    find_candidates_inline(supports, words, from, to, i, bound, candidates);
}

// The same candidates eight rays at a time: the population count of each
// 32-bit lane is summed from a nibble table, then compared with the bound.
__attribute__((target("avx2"))) void
find_candidates_avx2(const std::uint32_t* supports, const std::uint32_t* by_word, std::size_t words,
                     std::size_t n, std::size_t from, std::size_t to, std::size_t i,
                     std::size_t bound, candidate_list& candidates)
{
    const std::uint32_t* si = supports + i * words;
    const __m256i nibble_counts = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
                                                   0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i low_nibbles = _mm256_set1_epi8(0x0f);
    const __m256i ones8 = _mm256_set1_epi8(1);
    const __m256i ones16 = _mm256_set1_epi16(1);
    const __m256i limit = _mm256_set1_epi32(static_cast<int>(bound));
    alignas(32) std::uint32_t lane_counts[8];
    std::size_t j = from;
    for (; j + 8 <= to; j += 8) {
        __m256i total = _mm256_setzero_si256();
        for (std::size_t w = 0; w < words; ++w) {
            const __m256i theirs =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(by_word + w * n + j));
            const __m256i united =
                _mm256_or_si256(theirs, _mm256_set1_epi32(static_cast<int>(si[w])));
            const __m256i lo = _mm256_and_si256(united, low_nibbles);
            const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(united, 4), low_nibbles);
            const __m256i bytes = _mm256_add_epi8(_mm256_shuffle_epi8(nibble_counts, lo),
                                                  _mm256_shuffle_epi8(nibble_counts, hi));
            total = _mm256_add_epi32(total,
                                     _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, ones8), ones16));
        }
        const __m256i over = _mm256_cmpgt_epi32(total, limit);
        auto within = static_cast<unsigned>(~_mm256_movemask_ps(_mm256_castsi256_ps(over))) & 0xffu;
        if (within == 0)
            continue;
        _mm256_store_si256(reinterpret_cast<__m256i*>(lane_counts), total);
        while (within != 0) {
            const auto lane = static_cast<unsigned>(__builtin_ctz(within));
            within &= within - 1;
            const std::size_t ray_number = j + lane;
            if (ray_number != i)
                candidates.add(ray_number, lane_counts[lane]);
        }
    }
    for (; j < to; ++j) {
        if (j == i)
            continue;
        std::size_t united = 0;
        for (std::size_t w = 0; w < words; ++w)
            united += static_cast<std::size_t>(__builtin_popcount(si[w] | by_word[w * n + j]));
        if (united <= bound)
            candidates.add(j, united);
    }
}
#endif

}  // namespace

void find_candidates(const adjacency_tables& tables, std::size_t from, std::size_t to,
                     std::size_t i, std::size_t bound, candidate_list& candidates)
{
#ifdef VORLITH_X86_KERNELS
    switch (active_kernel_set()) {
    case kernel_set::avx2:
        find_candidates_avx2(tables.supports(), tables.supports_by_word(), tables.words(),
                             tables.size(), from, to, i, bound, candidates);
        return;
    case kernel_set::popcount:
        find_candidates_popcount(tables.supports(), tables.words(), from, to, i, bound, candidates);
        return;
    case kernel_set::portable: break;
    }
#endif
    find_candidates_portable(tables.supports(), tables.words(), from, to, i, bound, candidates);
}

}  // namespace vorlith::detail
