// The pairing engine's rays, as a struct of arrays: ray k is a dense id, its
// coordinates are d consecutive numbers of one arena, its support (the
// processed positions where it is not zero) a row of 32-bit words, and the
// classification leaves one sign byte per ray. No ray owns a heap block of
// its own, and no ray carries the values of the inequalities: the
// classification takes one dot product per ray, and the value of a ray that
// makes a new one is taken again then. In exact arithmetic the sign comes
// from a 128-bit sum, and a value is made for a few rays only, where a value
// kept for every ray was a large integer for many (sphere6x480-H: 11.3
// million products, 0.26 million new rays).
#ifndef VORLITH_SOLVER_RAY_RECORDS_HPP
#define VORLITH_SOLVER_RAY_RECORDS_HPP

#include "numeric/exact_integer.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith::detail {

/// a . b over n entries, summed in order.
inline double dot_product(const double* a, const double* b, std::size_t n)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        sum += a[k] * b[k];
    return sum;
}

/// a . b over n entries, exactly.
inline Moravex::exact_integer dot_product(const Moravex::exact_integer* a,
                                          const Moravex::exact_integer* b, std::size_t n)
{
    return Moravex::dot(a, b, n);
}

/// The arithmetic's sign of a . b over n entries.
template <class Arithmetic>
signed char product_sign(const Arithmetic& arithmetic, const double* a, const double* b,
                         std::size_t n)
{
    return arithmetic.sign(dot_product(a, b, n));
}

/// The same exactly, without making the value where it fits 128 bits.
template <class Arithmetic>
signed char product_sign(const Arithmetic&, const Moravex::exact_integer* a,
                         const Moravex::exact_integer* b, std::size_t n)
{
    return static_cast<signed char>(Moravex::dot_sign(a, b, n));
}

/// Rays of the current cone with their supports over positions 0 .. w-1
/// (bits of positions not yet processed are 0) and what the latest
/// classification found.
template <class Number>
class ray_records {
public:
    ray_records(std::size_t dimension, std::size_t positions)
        : d_(dimension), words_(positions / 32 + 1)
    {
    }

    std::size_t size() const { return count_; }
    std::size_t dimension() const { return d_; }
    /// The words of a support row.
    std::size_t words() const { return words_; }

    const Number* coords(std::size_t k) const { return coords_.data() + k * d_; }
    const std::uint32_t* support(std::size_t k) const { return supports_.data() + k * words_; }
    /// The value at the inequality of the latest classification, until
    /// drop_negative: the product with its row, taken again.
    Number value(std::size_t k) const { return dot_product(row_, coords(k), d_); }
    signed char sign(std::size_t k) const { return signs_[k]; }

    /// Appends a ray whose coordinates are moved from coords (d entries).
    void append(Number* coords, const std::uint32_t* support)
    {
        reserve_one();
        for (std::size_t k = 0; k < d_; ++k)
            coords_.push_back(std::move(coords[k]));
        supports_.insert(supports_.end(), support, support + words_);
        signs_.push_back(0);
        ++count_;
    }

    /// Appends count rays of zero coordinates and empty supports, to be
    /// filled through coords_at and support_at; returns the first one's
    /// number. A failed allocation leaves the records as they were.
    std::size_t grow(std::size_t count)
    {
        const std::size_t first = count_;
        reserve_for(count_ + count);
        resize(count_ + count);
        return first;
    }

    Number* coords_at(std::size_t k) { return coords_.data() + k * d_; }
    std::uint32_t* support_at(std::size_t k) { return supports_.data() + k * words_; }

    /// The row (d entries) of the next classification, which value() reads
    /// until the one after; set before classify runs on any thread.
    void classify_by(const Number* row) { row_ = row; }

    /// Sets the sign of rays from .. to-1 from their product with the row.
    template <class Arithmetic>
    void classify(const Arithmetic& arithmetic, std::size_t from, std::size_t to)
    {
        for (std::size_t k = from; k < to; ++k)
            signs_[k] = product_sign(arithmetic, row_, coords(k), d_);
    }

    /// Keeps the rays of sign 0 and +1 in their order, dropping those of sign
    /// -1; the kept rays of sign +1 get position p in their supports.
    void drop_negative(std::size_t p)
    {
        std::size_t kept = 0;
        const std::uint32_t bit = std::uint32_t{1} << (p % 32);
        for (std::size_t k = 0; k < count_; ++k) {
            if (signs_[k] < 0)
                continue;
            if (kept != k) {
                std::move(coords_.begin() + static_cast<std::ptrdiff_t>(k * d_),
                          coords_.begin() + static_cast<std::ptrdiff_t>((k + 1) * d_),
                          coords_.begin() + static_cast<std::ptrdiff_t>(kept * d_));
                std::copy(supports_.begin() + static_cast<std::ptrdiff_t>(k * words_),
                          supports_.begin() + static_cast<std::ptrdiff_t>((k + 1) * words_),
                          supports_.begin() + static_cast<std::ptrdiff_t>(kept * words_));
                signs_[kept] = signs_[k];
            }
            if (signs_[kept] > 0)
                supports_[kept * words_ + p / 32] |= bit;
            ++kept;
        }
        resize(kept);
    }

    /// Drops every ray.
    void clear() { resize(0); }

    /// The arena's bytes, for the statistics of a run.
    std::size_t bytes() const
    {
        return coords_.capacity() * sizeof(Number) + supports_.capacity() * sizeof(std::uint32_t) +
               signs_.capacity();
    }

private:
    // Grows every array at once, by half at least, so that a failed
    // allocation leaves all of them as they were.
    void reserve_one() { reserve_for(count_ + 1); }

    void reserve_for(std::size_t n)
    {
        if (n <= signs_.capacity())
            return;
        const std::size_t more = std::max(n, count_ + count_ / 2 + 16);
        coords_.reserve(more * d_);
        supports_.reserve(more * words_);
        signs_.reserve(more);
    }

    void resize(std::size_t n)
    {
        coords_.resize(n * d_);
        supports_.resize(n * words_);
        signs_.resize(n);
        count_ = n;
    }

    std::size_t d_;
    std::size_t words_;
    std::size_t count_ = 0;
    std::vector<Number> coords_;
    std::vector<std::uint32_t> supports_;
    std::vector<signed char> signs_;
    const Number* row_ = nullptr;
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_RAY_RECORDS_HPP
