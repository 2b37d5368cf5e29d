// The exact values of a problem's entries, as compact as their sizes allow:
// a value whose lowest terms fit in machine words, as nearly every entry of a
// real file does, takes two words and no allocation; any other is a GMP
// rational kept aside.
#ifndef VORLITH_IO_EXACT_ENTRIES_HPP
#define VORLITH_IO_EXACT_ENTRIES_HPP

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith::io {

/// A rational num/den in lowest terms with den >= 1 and |num| < 2^63.
struct small_rational {
    std::int64_t num = 0;
    std::uint64_t den = 1;
};

/// Whether value fits a small_rational (its parts within the words' ranges).
bool fits_small(const mpq_class& value);

/// A sequence of exact rationals. Each value is kept in words exactly when it
/// fits them, whichever way it was added, so that equal sequences are kept alike.
class exact_entries {
public:
    std::size_t size() const { return words_.size(); }
    bool empty() const { return words_.empty(); }
    void reserve(std::size_t count) { words_.reserve(count); }

    /// Appends value, which is in lowest terms with a positive denominator.
    void push_back(small_rational value) { words_.push_back(value); }
    /// Appends value, which is canonical (as GMP's arithmetic leaves it).
    void push_back(mpq_class&& value);

    /// Whether entry k is kept in words; word(k) is its value then.
    bool is_small(std::size_t k) const { return words_[k].den != 0; }
    /// Entry k when is_small(k).
    small_rational word(std::size_t k) const { return words_[k]; }
    /// Entry k whatever its size.
    mpq_class value(std::size_t k) const;
    /// -1, 0 or 1 after the sign of entry k.
    int sign(std::size_t k) const;

    /// Drops every entry and gives their memory back.
    void release();

    friend bool operator==(const exact_entries& a, const exact_entries& b);
    friend bool operator!=(const exact_entries& a, const exact_entries& b) { return !(a == b); }

private:
    std::vector<small_rational> words_;  // den 0: the value is large_[num]
    std::vector<mpq_class> large_;
};

}  // namespace vorlith::io

#endif  // VORLITH_IO_EXACT_ENTRIES_HPP
