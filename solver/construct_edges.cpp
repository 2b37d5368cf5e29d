// Adjacency of rays by the combinatorial test on packed support sets.
//
// Two extreme rays a, b of a cone of rank r are adjacent exactly when no
// other extreme ray lies on every hyperplane that both lie on; in terms of
// support sets (the positions where a ray is not zero), when no other ray's
// support is contained in support(a) | support(b). Adjacent rays share at
// least r - 2 hyperplanes among positions 0 .. last, which bounds the size
// of the union and lets most pairs be rejected by one population count.
#include "solver/construct_edges.hpp"

#include "solver/progress_log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vorlith {

std::size_t bit_count(const std::uint32_t* set, std::size_t nbits)
{
    const std::size_t words = (nbits - 1) / 32 + 1;
    std::size_t total = 0;
    for (std::size_t k = 0; k < words; ++k) {
        // Parallel bit count: no branch, no table.
        std::uint32_t x = set[k];
        x = x - ((x >> 1) & 0x55555555u);
        x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0Fu;
        total += (x * 0x01010101u) >> 24;
    }
    return total;
}

namespace {

// The sign of a value under the tolerance; both ends of [-eps, eps] are 0.
signed char sign_of(double v, double eps)
{
    return static_cast<signed char>(static_cast<int>(v > eps) - static_cast<int>(v < -eps));
}

// Runs body(begin, end) over consecutive blocks of 0 .. n-1, one block per
// thread when threads > 1 and the work is large enough to share; the first
// exception of any block is passed on once all have ended.
template <class Body>
void for_each_block(std::size_t n, unsigned threads, const Body& body)
{
    constexpr std::size_t smallest_share = 2048;
    if (threads <= 1 || n < 2 * smallest_share) {
        body(std::size_t{0}, n);
        return;
    }
    const std::size_t parts = std::min<std::size_t>(threads, n / smallest_share);
    std::vector<std::exception_ptr> failures(parts);
    auto run_part = [&](std::size_t part) {
        try {
            body(n * part / parts, n * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    std::size_t started = 1;
    try {
        for (; started < parts; ++started)
            workers.emplace_back(run_part, started);
    } catch (...) {
        // Fewer threads than parts: the rest run here.
    }
    run_part(0);
    for (std::size_t part = started; part < parts; ++part)
        run_part(part);
    for (std::thread& each : workers)
        each.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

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

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define VORLITH_HAVE_AVX2_SUPPORTS 1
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
            const __m256d v = _mm256_and_pd(_mm256_loadu_pd(values + base + 4 * quarter), magnitude_bits);
            const auto bits = static_cast<std::uint32_t>(
                _mm256_movemask_pd(_mm256_cmp_pd(v, limit, _CMP_GT_OQ)));
            word |= bits << (4 * quarter);
        }
        words[base / 32] = word;
    }
    if (base < count)
        pack_support_portable(values + base, count - base, eps, words + base / 32);
}
#endif

void pack_support(const double* values, std::size_t count, double eps, std::uint32_t* words)
{
#ifdef VORLITH_HAVE_AVX2_SUPPORTS
    static const bool has_avx2 = __builtin_cpu_supports("avx2") != 0;
    if (has_avx2) {
        pack_support_avx2(values, count, eps, words);
        return;
    }
#endif
    pack_support_portable(values, count, eps, words);
}

// The first p in from .. to-1 with values[p] < limit, or to.
std::size_t first_below_portable(const double* values, std::size_t from, std::size_t to,
                                 double limit)
{
    for (std::size_t p = from; p < to; ++p)
        if (values[p] < limit)
            return p;
    return to;
}

#ifdef VORLITH_HAVE_AVX2_SUPPORTS
__attribute__((target("avx2"))) std::size_t first_below_avx2(const double* values, std::size_t from,
                                                             std::size_t to, double limit)
{
    const __m256d bound = _mm256_set1_pd(limit);
    std::size_t p = from;
    for (; p + 8 <= to; p += 8) {
        const int low = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(values + p), bound, _CMP_LT_OQ));
        const int high =
            _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(values + p + 4), bound, _CMP_LT_OQ));
        const auto below = static_cast<unsigned>(low | (high << 4));
        if (below != 0)
            return p + static_cast<std::size_t>(__builtin_ctz(below));
    }
    return first_below_portable(values, p, to, limit);
}
#endif

std::size_t first_below(const double* values, std::size_t from, std::size_t to, double limit)
{
#ifdef VORLITH_HAVE_AVX2_SUPPORTS
    static const bool has_avx2 = __builtin_cpu_supports("avx2") != 0;
    if (has_avx2)
        return first_below_avx2(values, from, to, limit);
#endif
    return first_below_portable(values, from, to, limit);
}

// The working tables of one construct_edges call.
class adjacency_tables {
public:
    adjacency_tables(std::size_t ineq_count, std::size_t rank, std::size_t last,
                     const position_list& processed, const position_list& remaining,
                     const ray_list& pool, int static_order, int filter_by_next, double eps,
                     unsigned threads)
        : w_(ineq_count), r_(rank), last_(last), words_(last / 32 + 1),
          n_(pool.size()), filter_by_next_(filter_by_next), eps_(eps),
          supports_(n_ * words_), rays_(n_), union_(words_)
    {
        // Column p of a ray's sign row is the sign of the value at order_[p].
        // Under a static order column p is position p itself.
        static_order_ = static_order != 0;
        if (!static_order_) {
            order_.resize(w_);
            auto next = std::copy(processed.begin(), processed.end(), order_.begin());
            std::copy(remaining.begin(), remaining.end(), next);
        }
        std::copy(pool.begin(), pool.end(), rays_.begin());
        later_words_ = filter_by_next_ != 0 ? 0 : (w_ - last_ - 1 + 31) / 32;
        if (filter_by_next_ != 0) {
            first_negative_.assign(n_, w_);
        } else {
            later_positive_.assign(n_ * later_words_, 0);
            later_negative_.assign(n_ * later_words_, 0);
        }
        for_each_block(n_, threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k)
                fill_row(k);
        });
        // Word k of every ray side by side, so that one vector load reads
        // the same word of several rays.
        supports_by_word_.resize(words_ * n_);
        for_each_block(n_, threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t r = begin; r < end; ++r)
                for (std::size_t w = 0; w < words_; ++w)
                    supports_by_word_[w * n_ + r] = supports_[r * words_ + w];
        });
    }

    // The sign of ray k in column p of its sign row.
    signed char sign(std::size_t k, std::size_t p) const
    {
        return sign_of(rays_[k]->values.data()[static_order_ ? p : order_[p]], eps_);
    }

    // Ray k's support set from columns 0 .. last, and what the look-ahead
    // filter needs of the later columns: the first one where the ray is
    // negative, or the later columns where it is positive and negative. The
    // sign rows themselves are never stored.
    void fill_row(std::size_t k)
    {
        const double* values = rays_[k]->values.data();
        const std::size_t* order = order_.data();
        std::uint32_t* support = &supports_[k * words_];
        if (static_order_)
            pack_support(values, last_ + 1, eps_, support);
        else
            for (std::size_t base = 0; base <= last_; base += 32) {
                const std::size_t end = std::min(last_ + 1, base + 32);
                std::uint32_t word = 0;
                for (std::size_t p = base; p < end; ++p)
                    word |= static_cast<std::uint32_t>(sign_of(values[order[p]], eps_) != 0)
                            << (p - base);
                support[base / 32] = word;
            }
        if (filter_by_next_ != 0) {
            if (static_order_) {
                first_negative_[k] = first_below(values, last_ + 1, w_, -eps_);
                return;
            }
            for (std::size_t p = last_ + 1; p < w_; ++p)
                if (values[order[p]] < -eps_) {
                    first_negative_[k] = p;
                    break;
                }
            return;
        }
        std::uint32_t* positive = later_positive_.data() + k * later_words_;
        std::uint32_t* negative = later_negative_.data() + k * later_words_;
        for (std::size_t q = 0; last_ + 1 + q < w_; ++q) {
            const std::size_t p = last_ + 1 + q;
            const signed char s = sign_of(values[static_order_ ? p : order[p]], eps_);
            const std::uint32_t bit = std::uint32_t{1} << (q % 32);
            if (s > 0)
                positive[q / 32] |= bit;
            else if (s < 0)
                negative[q / 32] |= bit;
        }
    }

    std::size_t size() const { return n_; }
    const std::uint32_t* supports_by_word() const { return supports_by_word_.data(); }
    ray* ray_at(std::size_t k) const { return rays_[k]; }

    // The pair may be skipped: no later inequality puts its rays strictly
    // on opposite sides (or, by the first later inequality either ray
    // violates, the other ray is not strictly inside it). Both answers are
    // read from per-ray summaries of the later columns made with the tables:
    // the first later column where the ray is negative, or the later
    // columns where it is positive and negative as bit sets.
    bool no_later_split(std::size_t a, std::size_t b) const
    {
        if (filter_by_next_ != 0) {
            const std::size_t pa = first_negative_[a];
            const std::size_t pb = first_negative_[b];
            if (pa == pb)
                return true;
            return pa < pb ? sign(b, pa) != 1 : sign(a, pb) != 1;
        }
        const std::uint32_t* pos_a = later_positive_.data() + a * later_words_;
        const std::uint32_t* neg_a = later_negative_.data() + a * later_words_;
        const std::uint32_t* pos_b = later_positive_.data() + b * later_words_;
        const std::uint32_t* neg_b = later_negative_.data() + b * later_words_;
        for (std::size_t k = 0; k < later_words_; ++k)
            if (((pos_a[k] & neg_b[k]) | (neg_a[k] & pos_b[k])) != 0)
                return false;
        return true;
    }

    const std::uint32_t* supports() const { return supports_.data(); }
    std::size_t words() const { return words_; }

    // target := support(a) | support(b).
    void unite_into(std::size_t a, std::size_t b, std::uint32_t* target) const
    {
        const std::uint32_t* sa = support(a);
        const std::uint32_t* sb = support(b);
        for (std::size_t k = 0; k < words_; ++k)
            target[k] = sa[k] | sb[k];
    }

    // support(t) is a subset of set.
    bool is_within(std::size_t t, const std::uint32_t* set) const
    {
        const std::uint32_t* st = support(t);
        for (std::size_t k = 0; k < words_; ++k)
            if ((~st[k] | set[k]) != 0xFFFFFFFFu)
                return false;
        return true;
    }

    // union_ := support(a) | support(b); returns its population.
    std::size_t unite(std::size_t a, std::size_t b)
    {
        const std::uint32_t* sa = support(a);
        const std::uint32_t* sb = support(b);
        for (std::size_t k = 0; k < words_; ++k)
            union_[k] = sa[k] | sb[k];
        return bit_count(union_.data(), last_ + 1);
    }

    bool is_within_union(std::size_t t) const { return is_within(t, union_.data()); }

    bool adjacent_pair(std::size_t a, std::size_t b)
    {
        if (unite(a, b) > last_ + 4 - r_)
            return false;
        for (std::size_t t = 0; t < n_; ++t) {
            if (t == a || t == b)
                continue;
            if (is_within_union(t))
                return false;
        }
        return true;
    }

    std::size_t ineq_count() const { return w_; }
    std::size_t last() const { return last_; }
    std::size_t rank() const { return r_; }

private:
    const std::uint32_t* support(std::size_t k) const { return &supports_[k * words_]; }

    std::size_t w_;
    std::size_t r_;
    std::size_t last_;
    std::size_t words_;
    std::size_t n_;
    int filter_by_next_;
    double eps_;
    bool static_order_ = true;
    std::vector<std::size_t> order_;
    std::vector<std::uint32_t> supports_;
    std::vector<std::uint32_t> supports_by_word_;
    std::vector<std::size_t> first_negative_;
    std::size_t later_words_ = 0;
    std::vector<std::uint32_t> later_positive_;
    std::vector<std::uint32_t> later_negative_;
    std::vector<ray*> rays_;
    std::vector<std::uint32_t> union_;
};

// The candidates of one ray in increasing ray number, with the size of each
// one's union with that ray, and the same rays ordered by that size.
struct candidate_list {
    std::vector<std::size_t> rays;
    std::vector<std::size_t> union_sizes;
    std::vector<std::size_t> by_union;
    std::vector<std::size_t> size_of_ray;  // indexed by ray number; valid for candidates
    std::vector<char> split_later;         // indexed by ray number; valid for partners above
    std::vector<std::size_t> bucket_start;
    std::size_t smallest = 0;
    std::size_t largest = 0;

    std::vector<std::size_t> seen;      // per ray: the stamp of the last ray that collected it
    std::vector<std::size_t> unsorted;  // a collection before it is sorted

    explicit candidate_list(std::size_t n) : size_of_ray(n), split_later(n), seen(n)
    {
        rays.reserve(n);
        union_sizes.reserve(n);
        by_union.reserve(n);
    }

    void clear()
    {
        rays.clear();
        union_sizes.clear();
    }

    void add(std::size_t ray_number, std::size_t union_size)
    {
        rays.push_back(ray_number);
        union_sizes.push_back(union_size);
        size_of_ray[ray_number] = union_size;
    }

    std::size_t union_of(std::size_t ray_number) const { return size_of_ray[ray_number]; }
    void mark_split(std::size_t ray_number, bool split) { split_later[ray_number] = split; }
    bool is_split(std::size_t ray_number) const { return split_later[ray_number] != 0; }

    // A stable counting sort over the sizes that occur, smallest to largest.
    void sort_by_union(std::size_t bound)
    {
        smallest = bound;
        largest = 0;
        for (const std::size_t size : union_sizes) {
            smallest = std::min(smallest, size);
            largest = std::max(largest, size);
        }
        if (rays.empty())
            smallest = largest = 0;
        bucket_start.assign(largest - smallest + 2, 0);
        for (const std::size_t size : union_sizes)
            ++bucket_start[size - smallest + 1];
        for (std::size_t k = 1; k < bucket_start.size(); ++k)
            bucket_start[k] += bucket_start[k - 1];
        by_union.resize(rays.size());
        for (std::size_t c = 0; c < rays.size(); ++c)
            by_union[bucket_start[union_sizes[c] - smallest]++] = rays[c];
        // bucket_start[s - smallest] now ends the rays of union size s.
    }

    /// The number of leading entries of by_union whose union size is at most size.
    std::size_t count_up_to(std::size_t size) const
    {
        if (size < smallest)
            return 0;
        if (size >= largest)
            return by_union.size();
        return bucket_start[size - smallest];
    }

    /// The supports of by_union, in its order, for the containment scan.
    void gather_supports(const std::uint32_t* supports, std::size_t words)
    {
        sorted_supports.resize(by_union.size() * words);
        std::uint32_t* target = sorted_supports.data();
        for (const std::size_t g : by_union) {
            const std::uint32_t* source = supports + g * words;
            for (std::size_t k = 0; k < words; ++k)
                *target++ = source[k];
        }
    }

    std::vector<std::uint32_t> sorted_supports;
};

// The candidates of ray i: every other ray whose support united with i's
// has at most bound positions, with the size of that union. Compiled once
// more for processors with a population-count instruction; the counts are
// the same either way.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("popcnt", "default")))
#endif
void find_candidates_portable(const std::uint32_t* supports, std::size_t words, std::size_t from,
                              std::size_t to, std::size_t i, std::size_t bound,
                              candidate_list& candidates)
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

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define VORLITH_HAVE_AVX2_CANDIDATES 1
// The same candidates eight rays at a time: the population count of each
// 32-bit lane is summed from a nibble table, then compared with the bound.
__attribute__((target("avx2"))) void
find_candidates_avx2(const std::uint32_t* supports, const std::uint32_t* by_word,
                     std::size_t words, std::size_t n, std::size_t from, std::size_t to,
                     std::size_t i, std::size_t bound, candidate_list& candidates)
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
            total = _mm256_add_epi32(
                total, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, ones8), ones16));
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

// Appends the candidates of ray i among the rays numbered from .. to-1.
void find_candidates(const adjacency_tables& tables, std::size_t from, std::size_t to,
                     std::size_t i, std::size_t bound, candidate_list& candidates)
{
#ifdef VORLITH_HAVE_AVX2_CANDIDATES
    static const bool has_avx2 = __builtin_cpu_supports("avx2") != 0;
    if (has_avx2) {
        find_candidates_avx2(tables.supports(), tables.supports_by_word(), tables.words(),
                             tables.size(), from, to, i, bound, candidates);
        return;
    }
#endif
    find_candidates_portable(tables.supports(), tables.words(), from, to, i, bound, candidates);
}

// |a | b| over the given words.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("popcnt", "default")))
#endif
std::size_t union_size(const std::uint32_t* a, const std::uint32_t* b, std::size_t words)
{
    std::size_t united = 0;
    for (std::size_t w = 0; w < words; ++w)
        united += static_cast<std::size_t>(__builtin_popcount(a[w] | b[w]));
    return united;
}

// Candidates without comparing every pair. A pair is a candidate exactly
// when the rays share at least q = r - 2 of the hyperplanes 0 .. last (the
// complement of the size bound on the union of their supports). Call a ray
// simple when it lies on q or q + 1 of them: two simple rays share q
// hyperplanes exactly when they share a q-subset of their zero sets, and a
// simple ray has at most q + 1 such subsets. The subsets of all simple rays
// are sorted so that equal ones meet; the other rays are few when the index
// is used at all, and are compared with every ray as before.
class candidate_index {
public:
    candidate_index(const adjacency_tables& tables, std::size_t bound, unsigned threads)
        : words_(tables.words()), n_(tables.size())
    {
        const std::size_t positions = tables.last() + 1;
        if (bound + 1 >= positions || n_ < 512)
            return;
        q_ = positions - bound;
        kind_.assign(n_, isolated);
        std::size_t entries = 0;
        for (std::size_t k = 0; k < n_; ++k) {
            const std::size_t zeros = positions - bit_count(tables.supports() + k * words_, positions);
            if (zeros < q_)
                continue;
            if (zeros <= q_ + 1) {
                kind_[k] = simple;
                entries += zeros == q_ ? 1 : q_ + 1;
            } else {
                kind_[k] = degenerate;
                degenerate_.push_back(k);
            }
        }
        // Worth it only when few rays must still be compared with all others.
        if (degenerate_.size() * 8 > n_ || entries > max_entries)
            return;
        build(tables, positions, entries, threads);
        usable_ = true;
    }

    bool covers(std::size_t i) const { return usable_ && kind_[i] == simple; }

    /// The candidates of the simple ray i, in increasing ray number.
    void collect(const adjacency_tables& tables, std::size_t i, std::size_t bound,
                 candidate_list& candidates) const
    {
        candidates.clear();
        const std::size_t stamp = i + 1;
        std::vector<std::size_t>& seen = candidates.seen;
        std::vector<std::size_t>& found = candidates.unsorted;
        found.clear();
        for (std::size_t e = ray_start_[i]; e < ray_start_[i + 1]; ++e) {
            const std::size_t group = ray_groups_[e];
            for (std::size_t m = group_start_[group]; m < group_start_[group + 1]; ++m) {
                const std::size_t j = members_[m];
                if (j != i && seen[j] != stamp) {
                    seen[j] = stamp;
                    found.push_back(j);
                }
            }
        }
        std::sort(found.begin(), found.end());
        // Merge the rays found by subset, all within the bound, with the
        // other rays that pass it; both run in increasing ray number.
        const std::uint32_t* supports = tables.supports();
        const std::uint32_t* si = supports + i * words_;
        auto next_found = found.begin();
        for (const std::size_t j : degenerate_) {
            const std::size_t united = union_size(si, supports + j * words_, words_);
            if (united > bound)
                continue;
            for (; next_found != found.end() && *next_found < j; ++next_found)
                candidates.add(*next_found,
                               union_size(si, supports + *next_found * words_, words_));
            candidates.add(j, united);
        }
        for (; next_found != found.end(); ++next_found)
            candidates.add(*next_found, union_size(si, supports + *next_found * words_, words_));
    }

private:
    enum : unsigned char { isolated, simple, degenerate };
    static constexpr std::size_t max_entries = std::size_t{1} << 24;
    static constexpr std::uint32_t whole_set = 0xFFFFFFFFu;

    struct entry {
        std::uint64_t hash;
        std::uint32_t ray;
        std::uint32_t left_out;  // the zero position left out of the subset, or whole_set
    };

    // The zero set of ray k within 0 .. positions-1, less one position.
    void subset_of(const adjacency_tables& tables, std::size_t positions, const entry& e,
                   std::uint32_t* target) const
    {
        const std::uint32_t* support = tables.supports() + std::size_t{e.ray} * words_;
        for (std::size_t w = 0; w < words_; ++w) {
            const std::size_t first = w * 32;
            const std::size_t bits = positions - first < 32 ? positions - first : 32;
            const std::uint32_t valid = bits == 32 ? whole_set : (std::uint32_t{1} << bits) - 1;
            target[w] = ~support[w] & valid;
        }
        if (e.left_out != whole_set)
            target[e.left_out / 32] &= ~(std::uint32_t{1} << (e.left_out % 32));
    }

    static std::uint64_t hash_of(const std::uint32_t* set, std::size_t words)
    {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::size_t w = 0; w < words; ++w) {
            h ^= set[w] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        return h;
    }

    std::size_t zeros_of(const adjacency_tables& tables, std::size_t positions, std::size_t k) const
    {
        return positions - bit_count(tables.supports() + k * words_, positions);
    }

    // Two stable counting passes over 16-bit digits of the hash's high half.
    static void radix_sort_by_hash(std::vector<entry>& entries)
    {
        std::vector<entry> buffer(entries.size());
        std::vector<std::size_t> start(std::size_t{1} << 16);
        for (const unsigned shift : {32u, 48u}) {
            std::fill(start.begin(), start.end(), 0);
            for (const entry& e : entries)
                ++start[(e.hash >> shift) & 0xFFFFu];
            std::size_t total = 0;
            for (std::size_t& s : start) {
                const std::size_t count = s;
                s = total;
                total += count;
            }
            for (const entry& e : entries)
                buffer[start[(e.hash >> shift) & 0xFFFFu]++] = e;
            entries.swap(buffer);
        }
    }

    void build(const adjacency_tables& tables, std::size_t positions, std::size_t count,
               unsigned threads)
    {
        // Each simple ray's subsets have their own place, so the rays can be
        // hashed in parallel.
        std::vector<std::size_t> first_entry(n_ + 1, 0);
        for (std::size_t k = 0; k < n_; ++k) {
            std::size_t own = 0;
            if (kind_[k] == simple)
                own = zeros_of(tables, positions, k) == q_ ? 1 : q_ + 1;
            first_entry[k + 1] = first_entry[k] + own;
        }
        std::vector<entry> entries(count);
        for_each_block(n_, threads, [&](std::size_t begin, std::size_t end) {
            std::vector<std::uint32_t> zero_set(words_);
            std::vector<std::uint32_t> subset(words_);
            for (std::size_t k = begin; k < end; ++k) {
                if (kind_[k] != simple)
                    continue;
                entry* target = &entries[first_entry[k]];
                const auto ray = static_cast<std::uint32_t>(k);
                subset_of(tables, positions, entry{0, ray, whole_set}, zero_set.data());
                if (zeros_of(tables, positions, k) == q_) {
                    *target = entry{hash_of(zero_set.data(), words_), ray, whole_set};
                    continue;
                }
                for (std::size_t w = 0; w < words_; ++w)
                    for (std::uint32_t bits = zero_set[w]; bits != 0; bits &= bits - 1) {
                        const auto p = static_cast<std::uint32_t>(
                            w * 32 + static_cast<std::size_t>(__builtin_ctz(bits)));
                        subset_of(tables, positions, entry{0, ray, p}, subset.data());
                        *target++ = entry{hash_of(subset.data(), words_), ray, p};
                    }
            }
        });
        std::vector<std::uint32_t> zero_set(words_);
        std::vector<std::uint32_t> other(words_);
        auto same_subset = [&](const entry& x, const entry& y) {
            if (x.hash != y.hash)
                return false;
            subset_of(tables, positions, x, zero_set.data());
            subset_of(tables, positions, y, other.data());
            return std::equal(zero_set.begin(), zero_set.end(), other.begin());
        };

        // Equal subsets meet after a radix sort by the high half of their
        // hash; the few runs of equal halves are split by the subsets.
        radix_sort_by_hash(entries);
        std::vector<std::size_t> group_of_entry(entries.size());
        std::vector<std::size_t> group_size;
        for (std::size_t first = 0; first < entries.size();) {
            const std::uint64_t half = entries[first].hash >> 32;
            std::size_t end = first + 1;
            while (end < entries.size() && entries[end].hash >> 32 == half)
                ++end;
            for (std::size_t e = first; e < end; ++e) {
                std::size_t match = e;
                for (std::size_t earlier = first; earlier < e && match == e; ++earlier)
                    if (same_subset(entries[earlier], entries[e]))
                        match = earlier;
                if (match == e) {
                    group_of_entry[e] = group_size.size();
                    group_size.push_back(1);
                } else {
                    group_of_entry[e] = group_of_entry[match];
                    ++group_size[group_of_entry[e]];
                }
            }
            first = end;
        }

        // Groups of two or more rays sharing a subset; lone subsets give no pair.
        std::vector<std::size_t> kept(group_size.size(), none);
        group_start_.push_back(0);
        for (std::size_t g = 0; g < group_size.size(); ++g)
            if (group_size[g] >= 2) {
                kept[g] = group_start_.size() - 1;
                group_start_.push_back(group_start_.back() + group_size[g]);
            }
        members_.resize(group_start_.back());
        std::vector<std::size_t> next_member(group_start_.begin(), group_start_.end() - 1);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            group_of_entry[e] = kept[group_of_entry[e]];
            if (group_of_entry[e] != none)
                members_[next_member[group_of_entry[e]]++] = entries[e].ray;
        }
        ray_start_.assign(n_ + 1, 0);
        for (std::size_t e = 0; e < entries.size(); ++e)
            if (group_of_entry[e] != none)
                ++ray_start_[entries[e].ray + 1];
        for (std::size_t k = 0; k < n_; ++k)
            ray_start_[k + 1] += ray_start_[k];
        ray_groups_.resize(ray_start_[n_]);
        std::vector<std::size_t> fill(ray_start_.begin(), ray_start_.end() - 1);
        for (std::size_t e = 0; e < entries.size(); ++e)
            if (group_of_entry[e] != none)
                ray_groups_[fill[entries[e].ray]++] = group_of_entry[e];
    }

    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    std::size_t words_;
    std::size_t n_;
    std::size_t q_ = 0;
    bool usable_ = false;
    std::vector<unsigned char> kind_;
    std::vector<std::size_t> degenerate_;
    std::vector<std::size_t> group_start_;
    std::vector<std::size_t> members_;
    std::vector<std::size_t> ray_start_;
    std::vector<std::size_t> ray_groups_;
};

// The first of the leading end entries of by_union, other than f, whose
// support lies in set; end when there is none. Eight entries are tested
// without a branch, so that the compiler can vectorise; Words is the number
// of words of a support when it is small, 0 otherwise.
template <std::size_t Words>
std::size_t first_within(const candidate_list& candidates, std::size_t end,
                         const std::uint32_t* set, std::size_t words, std::size_t f)
{
    const std::size_t w = Words != 0 ? Words : words;
    std::uint32_t outside[Words != 0 ? Words : 1];
    for (std::size_t k = 0; k < (Words != 0 ? Words : 1); ++k)
        outside[k] = ~set[k];
    const std::uint32_t* supports = candidates.sorted_supports.data();
    auto is_within = [&](std::size_t c) {
        const std::uint32_t* support = supports + c * w;
        std::uint32_t beyond = 0;
        if constexpr (Words != 0) {
            for (std::size_t k = 0; k < Words; ++k)
                beyond |= support[k] & outside[k];
        } else {
            for (std::size_t k = 0; k < w; ++k)
                beyond |= support[k] & ~set[k];
        }
        return beyond == 0;
    };
    std::size_t c = 0;
    for (; c + 8 <= end; c += 8) {
        unsigned hits = 0;
        for (unsigned k = 0; k < 8; ++k)
            hits |= static_cast<unsigned>(is_within(c + k)) << k;
        while (hits != 0) {
            const auto k = static_cast<unsigned>(__builtin_ctz(hits));
            hits &= hits - 1;
            if (candidates.by_union[c + k] != f)
                return c + k;
        }
    }
    for (; c < end; ++c)
        if (is_within(c) && candidates.by_union[c] != f)
            return c;
    return end;
}

// Supports of this many words or fewer are copied next to each other for
// the containment scan; longer ones are read where they are, since the copy
// would cost as much as the scan.
constexpr std::size_t gathered_words = 4;

// The same as first_within, reading the supports from the tables.
std::size_t first_within_tables(const adjacency_tables& tables, const candidate_list& candidates,
                                std::size_t end, const std::uint32_t* set, std::size_t f)
{
    for (std::size_t c = 0; c < end; ++c) {
        const std::size_t g = candidates.by_union[c];
        if (g != f && tables.is_within(g, set))
            return c;
    }
    return end;
}

std::size_t first_within_any(const adjacency_tables& tables, const candidate_list& candidates,
                             std::size_t end, const std::uint32_t* set, std::size_t f)
{
    const std::size_t words = tables.words();
    switch (words) {
    case 1: return first_within<1>(candidates, end, set, words, f);
    case 2: return first_within<2>(candidates, end, set, words, f);
    case 3: return first_within<3>(candidates, end, set, words, f);
    case 4: return first_within<4>(candidates, end, set, words, f);
    default: return first_within_tables(tables, candidates, end, set, f);
    }
}

// The edges from ray i to higher-numbered rays, in increasing order of the
// partner, appended to found as pairs (i, f).
//
// A ray g whose support lies in support(i) | support(f) has a union with i
// no larger than f's, so the containment test looks at the candidates in
// increasing order of their union with i and stops past f's. The order in
// which the candidates are tried decides which one refutes a pair, never
// whether one does.
void scan_ray(const adjacency_tables& tables, const candidate_index& index, std::size_t i,
              std::size_t bound, int filter_edges, candidate_list& candidates,
              std::vector<std::uint32_t>& united,
              std::vector<std::pair<std::size_t, std::size_t>>& found)
{
    // A union is never smaller than support(i): then ray i has no candidate.
    if (bit_count(tables.supports() + i * tables.words(), tables.last() + 1) > bound)
        return;
    if (index.covers(i)) {
        index.collect(tables, i, bound, candidates);
        if (filter_edges != 0) {
            bool any = false;
            for (const std::size_t f : candidates.rays) {
                if (f < i)
                    continue;
                const bool split = !tables.no_later_split(i, f);
                candidates.mark_split(f, split);
                any = any || split;
            }
            if (!any)
                return;
        }
    } else {
        // The partners above i first: when the look-ahead filter leaves none
        // of them, the rays below i (needed only to refute pairs) are not
        // looked at.
        candidates.clear();
        find_candidates(tables, i + 1, tables.size(), i, bound, candidates);
        if (filter_edges != 0) {
            bool any = false;
            for (const std::size_t f : candidates.rays) {
                const bool split = !tables.no_later_split(i, f);
                candidates.mark_split(f, split);
                any = any || split;
            }
            if (!any)
                return;
        }
        find_candidates(tables, 0, i, i, bound, candidates);
    }
    candidates.sort_by_union(bound);
    if (tables.words() <= gathered_words)
        candidates.gather_supports(tables.supports(), tables.words());
    const std::size_t none = tables.size();
    std::size_t blocker = none;
    const std::size_t count = candidates.rays.size();
    for (std::size_t c = 0; c < count; ++c) {
        const std::size_t f = candidates.rays[c];
        if (!(i < f))
            continue;
        if (filter_edges != 0 && !candidates.is_split(f))
            continue;
        tables.unite_into(i, f, united.data());
        if (blocker != none && blocker != f && tables.is_within(blocker, united.data()))
            continue;
        const std::size_t limit = candidates.union_sizes[c];
        const std::size_t end = candidates.count_up_to(limit);
        const std::size_t refuter =
            first_within_any(tables, candidates, end, united.data(), f);
        const bool adjacent = refuter == end;
        if (!adjacent)
            blocker = candidates.by_union[refuter];
        if (adjacent)
            found.emplace_back(i, f);
    }
}

// Rays are scanned in blocks handed out to the workers; each block's edges
// are kept apart and appended in block order, so the result does not
// depend on the number of threads.
std::vector<std::vector<std::pair<std::size_t, std::size_t>>>
scan_rays_in_parallel(const adjacency_tables& tables, const candidate_index& index,
                      std::size_t bound, int filter_edges, unsigned threads)
{
    const std::size_t n = tables.size();
    constexpr std::size_t block = 64;
    const std::size_t blocks = (n + block - 1) / block;
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> found(blocks);
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    auto work = [&]() {
        try {
            candidate_list candidates(n);
            std::vector<std::uint32_t> united(tables.words());
            for (std::size_t b = next++; b < blocks; b = next++)
                for (std::size_t i = b * block; i < std::min(n, (b + 1) * block); ++i)
                    scan_ray(tables, index, i, bound, filter_edges, candidates, united,
                             found[b]);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failure_lock);
            if (!failure)
                failure = std::current_exception();
            next = blocks;
        }
    };
    std::vector<std::thread> workers;
    try {
        for (unsigned t = 1; t < threads; ++t)
            workers.emplace_back(work);
    } catch (...) {
        // Fewer threads than asked for: the others and this one do the work.
    }
    work();
    for (std::thread& each : workers)
        each.join();
    if (failure)
        std::rethrow_exception(failure);
    return found;
}

void per_ray_method(adjacency_tables& tables, edge_list& edges, std::size_t& count,
                    int filter_edges, const log_context& log, unsigned threads)
{
    const std::size_t n = tables.size();
    const std::size_t bound = tables.last() + 3 - tables.rank();
    const auto iteration = static_cast<std::uint32_t>(tables.last() + 1);
    const auto w = static_cast<std::uint32_t>(tables.ineq_count());
    auto progress = [&](std::size_t i) {
        if (n > 100 && (i == 0 || i % 100 == 99 || i == n - 1))
            log.write("            Ray ", static_cast<std::uint32_t>(i + 1), " / ",
                      static_cast<std::uint32_t>(n), " (",
                      static_cast<std::uint32_t>(100 * (i + 1) / n), " %)", " on iteration ",
                      iteration, " / ", w, "\n");
    };
    auto append = [&](const std::vector<std::pair<std::size_t, std::size_t>>& found) {
        for (const auto& pair : found) {
            ++count;
            edges.push_back(edge{tables.ray_at(pair.first), tables.ray_at(pair.second)});
        }
    };

    log.write("        All ", static_cast<std::uint32_t>(n), " rays being scanned", "\n");
    const candidate_index index(tables, bound, threads);
    if (threads > 1 && n > 256) {
        const auto found = scan_rays_in_parallel(tables, index, bound, filter_edges, threads);
        for (std::size_t i = 0; i < n; ++i)
            progress(i);
        for (const auto& block : found)
            append(block);
        return;
    }
    candidate_list candidates(n);
    std::vector<std::uint32_t> united(tables.words());
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t i = 0; i < n; ++i) {
        progress(i);
        found.clear();
        scan_ray(tables, index, i, bound, filter_edges, candidates, united, found);
        append(found);
    }
}

void pairwise_method(adjacency_tables& tables, edge_list& edges, std::size_t& count,
                     int filter_edges, const log_context& log)
{
    const std::size_t n = tables.size();
    const auto pairs = static_cast<std::int64_t>(n) * (static_cast<std::int64_t>(n) - 1) / 2;
    const auto iteration = static_cast<std::uint32_t>(tables.last() + 1);
    const auto w = static_cast<std::uint32_t>(tables.ineq_count());

    log.write("        ", static_cast<std::uint32_t>(n), " rays\n");
    log.write("        All ", pairs, " pairs of rays being scanned\n");
    std::int64_t u = 0;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        for (std::size_t k = j + 1; k < n; ++k) {
            ++u;
            if (pairs > 10000000 && (u == 1 || u % 10000000 == 0 || u == pairs))
                log.write("            Step ", u, " / ", pairs, " (", 100 * u / pairs, " %)",
                          " on iteration ", iteration, " / ", w, "\n");
            if (filter_edges != 0 && tables.no_later_split(j, k))
                continue;
            if (tables.adjacent_pair(j, k)) {
                ++count;
                edges.push_back(edge{tables.ray_at(j), tables.ray_at(k)});
            }
        }
    }
}

}  // namespace

void construct_edges(std::size_t ineq_count, std::size_t rank, std::size_t last,
                     const position_list& processed, const position_list& remaining,
                     const ray_list& pool, edge_list& edges, int static_order,
                     std::size_t& count, int filter_edges, int filter_by_next,
                     int edge_test_per_ray, int log_console, int log_to_stream,
                     std::ostream& log_stream, const double& eps, int threads)
{
    if (pool.empty()) {
        count = 0;
        return;
    }
    const unsigned workers = threads > 1 ? static_cast<unsigned>(threads) : 1u;
    adjacency_tables tables(ineq_count, rank, last, processed, remaining, pool, static_order,
                            filter_by_next, eps, workers);
    const log_context log{log_console, log_to_stream, log_stream};
    count = 0;
    if (edge_test_per_ray != 0)
        per_ray_method(tables, edges, count, filter_edges, log, workers);
    else
        pairwise_method(tables, edges, count, filter_edges, log);
}

}  // namespace vorlith
