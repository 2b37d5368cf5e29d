// The exact values of a problem's entries.
#include "io/exact_entries.hpp"

#include <climits>
#include <cstdint>
#include <utility>

namespace vorlith::io {

bool fits_small(const mpq_class& value)
{
    static_assert(sizeof(long) == sizeof(std::int64_t), "GMP's long must be a 64-bit word");
    const mpz_srcptr num = value.get_num_mpz_t();
    // LONG_MIN fits a long, but its magnitude is 2^63, one past the bound |num| < 2^63 that
    // small_rational keeps, so such a value goes to large_.
    return mpz_fits_slong_p(num) && mpz_cmp_si(num, LONG_MIN) != 0 &&
           mpz_fits_ulong_p(value.get_den_mpz_t());
}

void exact_entries::push_back(mpq_class&& value)
{
    if (fits_small(value)) {
        words_.push_back({mpz_get_si(value.get_num_mpz_t()), mpz_get_ui(value.get_den_mpz_t())});
        return;
    }
    // The index is taken before the append, so it names the slot that value is about to fill: with
    // two large values kept, the third is stored as {2, 0}. No rational has denominator 0, so the
    // mark is unambiguous.
    words_.push_back({static_cast<std::int64_t>(large_.size()), 0});
    large_.push_back(std::move(value));
}

mpq_class exact_entries::value(std::size_t k) const
{
    const small_rational w = words_[k];
    if (w.den == 0)
        return large_[static_cast<std::size_t>(w.num)];
    // No canonicalize() is needed, since the words already hold lowest terms.
    mpq_class result;
    mpz_set_si(result.get_num_mpz_t(), w.num);
    mpz_set_ui(result.get_den_mpz_t(), w.den);
    return result;
}

int exact_entries::sign(std::size_t k) const
{
    const small_rational w = words_[k];
    if (w.den == 0)
        return sgn(large_[static_cast<std::size_t>(w.num)]);
    return (w.num > 0) - (w.num < 0);
}

void exact_entries::release()
{
    // Swapping with an empty temporary frees the capacity, which clear() would keep.
    std::vector<small_rational>().swap(words_);
    std::vector<mpq_class>().swap(large_);
}

bool operator==(const exact_entries& a, const exact_entries& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const small_rational x = a.words_[k];
        const small_rational y = b.words_[k];
        // A value that fits is kept in words, so entries kept differently cannot be equal.
        if ((x.den == 0) != (y.den == 0))
            return false;
        if (x.den != 0 ? x.num != y.num || x.den != y.den
                       : a.large_[static_cast<std::size_t>(x.num)] !=
                             b.large_[static_cast<std::size_t>(y.num)])
            return false;
    }
    return true;
}

}  // namespace vorlith::io
