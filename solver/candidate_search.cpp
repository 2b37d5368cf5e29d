// Candidates by comparing with every ray, portable and eight rays at a time.
#include "solver/candidate_search.hpp"

#include "solver/construct_edges.hpp"
#include "solver/kernel_set.hpp"

#include <algorithm>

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

// The zero rows of ray i, and what a candidate of it must share.
struct zero_row_query {
    const std::uint64_t* rows[most_zero_rows];
    std::size_t zeros = 0;
    std::size_t own_size = 0;  // |support(i)|
    std::size_t planes = 0;    // one more than the zeros a candidate may miss
};

// The candidates among the rays of word w of the zero rows (rays 64 w ..
// 64 w + 63, those of mask alone) from the bit planes of their misses:
// plane t holds the rays that missed more than t of ray i's zeros.
inline __attribute__((always_inline)) void
add_from_planes(const std::uint64_t* planes, std::size_t count, std::uint64_t mask, std::size_t w,
                std::size_t i, std::size_t own_size, candidate_list& candidates)
{
    for (std::uint64_t found = ~planes[count - 1] & mask; found != 0; found &= found - 1) {
        const auto bit = static_cast<unsigned>(__builtin_ctzll(found));
        const std::size_t ray_number = w * 64 + bit;
        if (ray_number == i)
            continue;
        std::size_t misses = 0;
        for (std::size_t t = 0; t + 1 < count; ++t)
            misses += (planes[t] >> bit) & 1u;
        candidates.add(ray_number, own_size + misses);
    }
}

// Bits from .. to-1 of word w.
inline std::uint64_t range_mask(std::size_t w, std::size_t from, std::size_t to)
{
    std::uint64_t mask = ~std::uint64_t{0};
    if (w * 64 < from)
        mask &= ~std::uint64_t{0} << (from - w * 64);
    if (to < w * 64 + 64)
        mask &= ~(~std::uint64_t{0} << (to - w * 64));
    return mask;
}

// A ray misses one of i's zeros where it is not zero itself; each miss
// moves it up one plane, the last plane keeping it once it is past the
// allowance. One word of each row at a time. (Stopping a word once every ray
// in it is past the allowance costs more in mispredicted branches than the
// rows it saves.)
template <std::size_t Planes>
inline __attribute__((always_inline)) void
zero_row_words(const zero_row_query& query, std::size_t first_word, std::size_t end_word,
               std::size_t from, std::size_t to, std::size_t i, candidate_list& candidates)
{
    for (std::size_t w = first_word; w < end_word; ++w) {
        std::uint64_t planes[Planes] = {};
        for (std::size_t z = 0; z < query.zeros; ++z) {
            const std::uint64_t miss = query.rows[z][w];
            for (std::size_t t = Planes - 1; t > 0; --t)
                planes[t] |= planes[t - 1] & miss;
            planes[0] |= miss;
        }
        add_from_planes(planes, Planes, range_mask(w, from, to), w, i, query.own_size, candidates);
    }
}

template <std::size_t Planes>
void zero_row_search_portable(const zero_row_query& query, std::size_t from, std::size_t to,
                              std::size_t i, candidate_list& candidates)
{
    zero_row_words<Planes>(query, from / 64, (to + 63) / 64, from, to, i, candidates);
}

#ifdef VORLITH_X86_KERNELS
// The same planes for four words at a time.
template <std::size_t Planes>
__attribute__((target("avx2"))) void zero_row_search_avx2(const zero_row_query& query,
                                                          std::size_t from, std::size_t to,
                                                          std::size_t i, candidate_list& candidates)
{
    const std::size_t end_word = (to + 63) / 64;
    std::size_t w = from / 64;
    const __m256i all = _mm256_set1_epi64x(-1);
    for (; w + 4 <= end_word; w += 4) {
        __m256i planes[Planes];
        for (std::size_t t = 0; t < Planes; ++t)
            planes[t] = _mm256_setzero_si256();
        for (std::size_t z = 0; z < query.zeros; ++z) {
            const __m256i miss =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(query.rows[z] + w));
            for (std::size_t t = Planes - 1; t > 0; --t)
                planes[t] = _mm256_or_si256(planes[t], _mm256_and_si256(planes[t - 1], miss));
            planes[0] = _mm256_or_si256(planes[0], miss);
        }
        // Most words have no candidate: their last plane is full.
        if (_mm256_testc_si256(planes[Planes - 1], all) != 0)
            continue;
        alignas(32) std::uint64_t lanes[Planes][4];
        for (std::size_t t = 0; t < Planes; ++t)
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[t]), planes[t]);
        for (std::size_t lane = 0; lane < 4; ++lane) {
            std::uint64_t word_planes[Planes];
            for (std::size_t t = 0; t < Planes; ++t)
                word_planes[t] = lanes[t][lane];
            add_from_planes(word_planes, Planes, range_mask(w + lane, from, to), w + lane, i,
                            query.own_size, candidates);
        }
    }
    zero_row_words<Planes>(query, w, end_word, from, to, i, candidates);
}
#endif

template <std::size_t Planes>
void zero_row_search(const zero_row_query& query, std::size_t from, std::size_t to, std::size_t i,
                     candidate_list& candidates)
{
#ifdef VORLITH_X86_KERNELS
    if (active_kernel_set() == kernel_set::avx2) {
        zero_row_search_avx2<Planes>(query, from, to, i, candidates);
        return;
    }
#endif
    zero_row_search_portable<Planes>(query, from, to, i, candidates);
}

// The candidates of ray i through the zero rows, when the tables have them
// and they pay for this ray; false when the caller must compare instead.
bool find_candidates_by_zeros(const adjacency_tables& tables, std::size_t from, std::size_t to,
                              std::size_t i, std::size_t bound, candidate_list& candidates)
{
    const std::size_t positions = tables.last() + 1;
    if (tables.nonzero_row(0) == nullptr || from >= to || bound >= positions)
        return false;
    const std::uint32_t* si = tables.supports() + i * tables.words();
    zero_row_query query;
    query.own_size = bit_count(si, positions);
    const std::size_t zeros = positions - query.own_size;
    const std::size_t needed = positions - bound;
    if (!zero_row_search_pays(zeros, needed, tables.words()))
        return false;
    query.planes = zeros - needed + 1;
    for (std::size_t w = 0; w < tables.words(); ++w) {
        const std::size_t first = w * 32;
        const std::size_t bits = std::min<std::size_t>(32, positions - first);
        const std::uint32_t valid = bits == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bits) - 1;
        for (std::uint32_t z = ~si[w] & valid; z != 0; z &= z - 1)
            query.rows[query.zeros++] =
                tables.nonzero_row(first + static_cast<std::size_t>(__builtin_ctz(z)));
    }
    static_assert(most_miss_planes == 8, "one case per number of planes");
    switch (query.planes) {
    case 1: zero_row_search<1>(query, from, to, i, candidates); break;
    case 2: zero_row_search<2>(query, from, to, i, candidates); break;
    case 3: zero_row_search<3>(query, from, to, i, candidates); break;
    case 4: zero_row_search<4>(query, from, to, i, candidates); break;
    case 5: zero_row_search<5>(query, from, to, i, candidates); break;
    case 6: zero_row_search<6>(query, from, to, i, candidates); break;
    case 7: zero_row_search<7>(query, from, to, i, candidates); break;
    default: zero_row_search<8>(query, from, to, i, candidates); break;
    }
    return true;
}

}  // namespace

void find_candidates(const adjacency_tables& tables, std::size_t from, std::size_t to,
                     std::size_t i, std::size_t bound, candidate_list& candidates)
{
    if (find_candidates_by_zeros(tables, from, to, i, bound, candidates))
        return;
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
