// The working tables of one edge construction: the support sets of the
// pool's rays, which the adjacency test and the candidate search read, and,
// over them, the rays themselves with what the look-ahead filter needs of
// their later values.
#ifndef VORLITH_SOLVER_ADJACENCY_TABLES_HPP
#define VORLITH_SOLVER_ADJACENCY_TABLES_HPP

#include "solver/construct_edges.hpp"
#include "solver/edge_kernels.hpp"
#include "solver/for_each_block.hpp"
#include "solver/parallel_blocks.hpp"
#include "solver/rays.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace vorlith::detail {

// The support sets of one construct_edges call, of any arithmetic: bit p of
// ray k's support is set when the ray's value at the inequality in column p
// (0 .. last) is not zero.
class adjacency_tables {
public:
    adjacency_tables(std::size_t ineq_count, std::size_t rank, std::size_t last, std::size_t n)
        : w_(ineq_count), r_(rank), last_(last), words_(last / 32 + 1), n_(n),
          supports_(n_ * words_), union_(words_)
    {
    }

    std::size_t size() const { return n_; }
    const std::uint32_t* supports() const { return supports_.data(); }
    const std::uint32_t* supports_by_word() const { return supports_by_word_.data(); }
    std::size_t words() const { return words_; }
    std::size_t ineq_count() const { return w_; }
    std::size_t last() const { return last_; }
    std::size_t rank() const { return r_; }

    /// Bit t % 64 of word t / 64 of the row of position p is set when ray t
    /// is not zero at p (and for every t from size() to the end of the
    /// row's last word); nullptr before arrange_by_word or when too few rays
    /// have few enough zeros beyond r - 2 for the search over these rows to
    /// pay.
    const std::uint64_t* nonzero_row(std::size_t p) const
    {
        return nonzero_rows_.empty() ? nullptr : nonzero_rows_.data() + p * row_words_;
    }

    /// Ray k lies on exactly r - 1 of the hyperplanes 0 .. last. In exact
    /// arithmetic the rows of those hyperplanes are then independent, which
    /// settles two things without a containment test (trusts_simple_rays):
    /// such a ray is adjacent to every ray it shares r - 2 of them with
    /// (those r - 2 independent rows bound a face of dimension two, whose
    /// only rays are the two), and it refutes no pair (a ray on the r - 2
    /// hyperplanes a pair shares lies in that face, so is one of the pair).
    /// Read only where trusts_simple_rays(): the flags are made with the
    /// supports (mark_simple_rays), once per ray rather than once per
    /// candidate, which over thousands of positions cost more than the test.
    bool is_simple(std::size_t k) const { return simple_[k] != 0; }

    /// The edge tests may use the facts of is_simple: the supports are exact,
    /// or the caller's outputs are ours to decide.
    bool trusts_simple_rays() const { return trusts_simple_rays_; }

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

    // The pairwise method's test: no third ray's support lies in the union.
    // Its size bound is one above the per-ray method's (see there): two
    // adjacent rays share at least r - 2 of the last + 1 hyperplanes, so
    // their union has at most last + 3 - r positions; the pairwise method
    // lets one more through, which the containment test then rejects.
    bool adjacent_pair(std::size_t a, std::size_t b)
    {
        const std::size_t bound = last_ + 4 - r_;
        if (unite(a, b) > bound)
            return false;
        for (std::size_t t = 0; t < n_; ++t) {
            if (t == a || t == b)
                continue;
            if (is_within(t, union_.data()))
                return false;
        }
        return true;
    }

protected:
    std::uint32_t* support_row(std::size_t k) { return &supports_[k * words_]; }

    // For the double description core's tables in double, whose edges must
    // come out of the containment test alone: supports under a tolerance
    // need not be those of an exact cone.
    void distrust_simple_rays() { trusts_simple_rays_ = false; }

    // The flags of is_simple, once every support is filled; nothing where
    // the tables do not trust simple rays.
    void mark_simple_rays(unsigned threads)
    {
        if (!trusts_simple_rays_)
            return;
        simple_.resize(n_);
        const std::size_t positions = last_ + 1;
        for_each_block(n_, threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k)
                simple_[k] = bit_count(support(k), positions) + r_ == last_ + 2;
        });
    }

    // The flags of is_simple one ray at a time, for tables that count each
    // support as they fill it: start_simple_flags() first, then
    // mark_simple_ray(k, size of ray k's support over 0 .. last) for each k
    // (on any thread, each k once).
    void start_simple_flags()
    {
        if (trusts_simple_rays_)
            simple_.resize(n_);
    }
    void mark_simple_ray(std::size_t k, std::size_t support_size)
    {
        if (trusts_simple_rays_)
            simple_[k] = support_size + r_ == last_ + 2;
    }

    // Word k of every ray side by side, so that one vector load reads the
    // same word of several rays, and the rays not zero at each position as
    // a bit row (nonzero_row); made once every support is filled. Tables
    // that counted the rays of each number of zeros over positions 0 .. last
    // (entry z of rays_by_zeros, all z) pass them, which spares a pass over
    // the supports; both arrays are then made in one pass.
    void arrange_by_word(unsigned threads, const std::vector<std::size_t>* rays_by_zeros = nullptr)
    {
        supports_by_word_.resize(words_ * n_);
        const auto transpose = [&](std::size_t begin, std::size_t end) {
            for (std::size_t r = begin; r < end; ++r)
                for (std::size_t w = 0; w < words_; ++w)
                    supports_by_word_[w * n_ + r] = supports_[r * words_ + w];
        };
        if (!nonzero_rows_pay(threads, rays_by_zeros)) {
            for_each_block(n_, threads, transpose);
            return;
        }
        row_words_ = (n_ + 63) / 64;
        nonzero_rows_.assign((last_ + 1) * row_words_, ~std::uint64_t{0});
        // Each block of rays, of whole words of the rows, clears the bits of
        // its own words of every row; the threads take the blocks in turn
        // (with one part a thread, a thread the system held up kept the
        // others waiting).
        constexpr std::size_t block = 64 * 64;
        const std::size_t blocks = (n_ + block - 1) / block;
        run_blocks(
            blocks, blocks > 1 ? threads : 1u, [] { return 0; },
            [&](int, std::size_t b) {
                const std::size_t end = std::min(n_, (b + 1) * block);
                transpose(b * block, end);
                fill_nonzero_rows(b * block, end);
            },
            [](std::size_t) {}, [] {});
    }

    std::size_t w_;
    std::size_t r_;
    std::size_t last_;
    std::size_t words_;
    std::size_t n_;

private:
    const std::uint32_t* support(std::size_t k) const { return &supports_[k * words_]; }

    // The rows cost as much memory as the supports; they are made only when
    // enough rays would be searched through them (see zero_row_search_pays).
    bool nonzero_rows_pay(unsigned threads, const std::vector<std::size_t>* rays_by_zeros) const
    {
        const std::size_t positions = last_ + 1;
        const std::size_t bound = last_ + 3 - r_;
        if (n_ < smallest_zero_row_pool || bound >= positions)
            return false;
        std::atomic<std::size_t> served{0};
        if (rays_by_zeros != nullptr) {
            for (std::size_t z = 0; z < rays_by_zeros->size(); ++z)
                if (zero_row_search_pays(z, positions - bound, words_))
                    served += (*rays_by_zeros)[z];
        } else {
            for_each_block(n_, threads, [&](std::size_t begin, std::size_t end) {
                std::size_t own = 0;
                for (std::size_t k = begin; k < end; ++k)
                    own += zero_row_search_pays(positions - bit_count(support(k), positions),
                                                positions - bound, words_);
                served += own;
            });
        }
        return served * 4 >= n_;
    }

    // Clears the bits of rays begin .. end-1 (begin a multiple of 64) in the
    // rows of the positions where they are zero.
    void fill_nonzero_rows(std::size_t begin, std::size_t end)
    {
        const std::size_t positions = last_ + 1;
        for (std::size_t k = begin; k < end; ++k) {
            const std::uint32_t* s = support(k);
            const std::uint64_t bit = std::uint64_t{1} << (k % 64);
            for (std::size_t w = 0; w < words_; ++w) {
                const std::size_t first = w * 32;
                const std::size_t bits = std::min<std::size_t>(32, positions - first);
                const std::uint32_t valid =
                    bits == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bits) - 1;
                for (std::uint32_t zeros = ~s[w] & valid; zeros != 0; zeros &= zeros - 1) {
                    const std::size_t p = first + static_cast<std::size_t>(__builtin_ctz(zeros));
                    nonzero_rows_[p * row_words_ + k / 64] &= ~bit;
                }
            }
        }
    }

    // union_ := support(a) | support(b); returns its population.
    std::size_t unite(std::size_t a, std::size_t b)
    {
        unite_into(a, b, union_.data());
        return bit_count(union_.data(), last_ + 1);
    }

    std::vector<std::uint32_t> supports_;
    std::vector<std::uint32_t> supports_by_word_;
    std::vector<std::uint32_t> union_;
    bool trusts_simple_rays_ = true;
    std::vector<unsigned char> simple_;
    std::size_t row_words_ = 0;
    std::vector<std::uint64_t> nonzero_rows_;
};

// The tables of one call with the pool's rays: the supports are built from
// the rays' values by the arithmetic's signs, and the look-ahead filter reads
// per-ray summaries of the later columns.
template <class Arithmetic>
class pool_tables : public adjacency_tables {
public:
    using number = typename Arithmetic::number;
    using ray_type = basic_ray<number>;

    pool_tables(const edge_request<Arithmetic>& request, const basic_ray_list<number>& pool)
        : adjacency_tables(request.ineq_count, request.rank, request.last, pool.size()),
          arithmetic_(request.arithmetic), filter_by_next_(request.filter_by_next),
          static_order_(request.static_order),
          support_kept_(request.cached_in_rays && w_ >= kept_support_columns),
          first_negative_kept_(request.cached_in_rays), rays_(n_)
    {
        // Column p is the inequality at position order_[p]: under a static
        // order column p is position p itself; under a dynamic one the
        // processed positions come first, then the remaining ones.
        if (!static_order_) {
            order_.resize(w_);
            auto next =
                std::copy(request.processed.begin(), request.processed.end(), order_.begin());
            std::copy(request.remaining.begin(), request.remaining.end(), next);
        }
        if (std::is_floating_point_v<number>)
            distrust_simple_rays();
        std::copy(pool.begin(), pool.end(), rays_.begin());
        later_words_ = filter_by_next_ ? 0 : (w_ - last_ - 1 + 31) / 32;
        if (filter_by_next_) {
            first_negative_.assign(n_, w_);
        } else {
            later_positive_.assign(n_ * later_words_, 0);
            later_negative_.assign(n_ * later_words_, 0);
        }
        for_each_block(n_, request.threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k)
                fill_row(k);
        });
        mark_simple_rays(request.threads);
        arrange_by_word(request.threads);
    }

    ray_type* ray_at(std::size_t k) const { return rays_[k]; }

    // The pair may be skipped: no later inequality puts its rays strictly
    // on opposite sides (or, by the first later inequality either ray
    // violates, the other ray is not strictly inside it). Both answers are
    // read from per-ray summaries of the later columns made with the tables:
    // the first later column where the ray is negative, or the later
    // columns where it is positive and negative as bit sets.
    bool no_later_split(std::size_t a, std::size_t b) const
    {
        if (filter_by_next_) {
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

    // No pair of the pool gets past the look-ahead filter: every ray has its
    // first later violation at the same column (or none), or, by all later
    // columns, no ray is negative on any.
    bool filter_leaves_no_pair() const
    {
        if (filter_by_next_)
            return std::adjacent_find(first_negative_.begin(), first_negative_.end(),
                                      std::not_equal_to<>()) == first_negative_.end();
        return std::all_of(later_negative_.begin(), later_negative_.end(),
                           [](std::uint32_t word) { return word == 0; });
    }

private:
    // The sign of ray k's value in column p.
    signed char sign(std::size_t k, std::size_t p) const
    {
        return arithmetic_.sign(rays_[k]->values.data()[static_order_ ? p : order_[p]]);
    }

    // Columns from .. last of the support set of a ray with the given
    // values into support, whose word 0 holds columns 0 .. 31; from is a
    // multiple of 32.
    void pack_columns(const number* values, std::size_t from, std::uint32_t* support) const
    {
        if (static_order_) {
            arithmetic_.pack_support(values + from, last_ + 1 - from, support + from / 32);
            return;
        }
        const std::size_t* order = order_.data();
        for (std::size_t base = from; base <= last_; base += 32) {
            const std::size_t end = std::min(last_ + 1, base + 32);
            std::uint32_t word = 0;
            for (std::size_t p = base; p < end; ++p)
                word |= static_cast<std::uint32_t>(arithmetic_.sign(values[order[p]]) != 0)
                        << (p - base);
            support[base / 32] = word;
        }
    }

    // Ray k's support set from columns 0 .. last. From the ray's own copy
    // when the caller keeps one there: only the columns added since the last
    // construction that saw the ray are packed (from the start of their word,
    // which the copy holds in part).
    void fill_support(std::size_t k)
    {
        ray_type& each = *rays_[k];
        std::uint32_t* support = support_row(k);
        if (!support_kept_ || each.packed > last_ + 1) {
            pack_columns(each.values.data(), 0, support);
            return;
        }
        if (each.packed < last_ + 1) {
            if (each.support.size() < words_)
                each.support.resize((w_ + 31) / 32);
            pack_columns(each.values.data(), each.packed / 32 * 32, each.support.data());
            each.packed = last_ + 1;
        }
        std::copy(each.support.begin(), each.support.begin() + static_cast<std::ptrdiff_t>(words_),
                  support);
    }

    // Ray k's support set from columns 0 .. last, and its summary of the
    // later columns; signs are read from the values as they are needed and
    // never stored, but for what the ray keeps of them (fill_support).
    void fill_row(std::size_t k)
    {
        const number* values = rays_[k]->values.data();
        const std::size_t* order = order_.data();
        fill_support(k);
        if (filter_by_next_) {
            if (static_order_) {
                // A kept position stays right: the ray has survived every
                // step since, so its values there were not negative.
                ray_type& each = *rays_[k];
                if (!first_negative_kept_) {
                    first_negative_[k] = arithmetic_.first_negative(values, last_ + 1, w_);
                    return;
                }
                if (!each.first_negative_known || each.first_negative <= last_) {
                    each.first_negative = arithmetic_.first_negative(values, last_ + 1, w_);
                    each.first_negative_known = true;
                }
                first_negative_[k] = each.first_negative;
                return;
            }
            for (std::size_t p = last_ + 1; p < w_; ++p)
                if (arithmetic_.sign(values[order[p]]) < 0) {
                    first_negative_[k] = p;
                    break;
                }
            return;
        }
        std::uint32_t* positive = later_positive_.data() + k * later_words_;
        std::uint32_t* negative = later_negative_.data() + k * later_words_;
        for (std::size_t q = 0; last_ + 1 + q < w_; ++q) {
            const std::size_t p = last_ + 1 + q;
            const signed char s = arithmetic_.sign(values[static_order_ ? p : order[p]]);
            const std::uint32_t bit = std::uint32_t{1} << (q % 32);
            if (s > 0)
                positive[q / 32] |= bit;
            else if (s < 0)
                negative[q / 32] |= bit;
        }
    }

    Arithmetic arithmetic_;
    bool filter_by_next_;
    bool static_order_;
    // A ray keeps its support only when the inequalities are many: for a
    // few words, packing them again costs less than another heap block per
    // ray and reading it.
    static constexpr std::size_t kept_support_columns = 1024;
    bool support_kept_;
    bool first_negative_kept_;
    std::vector<std::size_t> order_;
    std::vector<ray_type*> rays_;
    std::vector<std::size_t> first_negative_;
    std::size_t later_words_ = 0;
    std::vector<std::uint32_t> later_positive_;
    std::vector<std::uint32_t> later_negative_;
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_ADJACENCY_TABLES_HPP
