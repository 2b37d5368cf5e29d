// The working tables of one edge construction: the rays of the pool, their
// support sets, and what the look-ahead filter needs of the later columns.
#ifndef VORLITH_SOLVER_ADJACENCY_TABLES_HPP
#define VORLITH_SOLVER_ADJACENCY_TABLES_HPP

#include "solver/construct_edges.hpp"
#include "solver/edge_kernels.hpp"
#include "solver/for_each_block.hpp"
#include "solver/rays.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith::detail {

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

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_ADJACENCY_TABLES_HPP
