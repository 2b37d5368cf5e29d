// An exact rational for results that are written out: FLINT's fmpq, two
// fmpz in lowest terms, so that a small fraction takes 16 bytes and no
// allocation (a GMP rational takes 32 bytes and two allocations).
#ifndef MORAVEX_NUMERIC_EXACT_RATIONAL_HPP
#define MORAVEX_NUMERIC_EXACT_RATIONAL_HPP

#include "numeric/exact_integer.hpp"

#include <flint/fmpq.h>
#include <gmpxx.h>

#include <string>

namespace Moravex {

/// A rational of any size in lowest terms with a positive denominator.
class exact_rational {
public:
    /// Zero.
    exact_rational() noexcept { fmpq_init(value_); }
    /// The integer n.
    explicit exact_rational(const exact_integer& n)
    {
        fmpq_init(value_);
        word_fmpz::set(fmpq_numref(value_), n.raw());
    }
    /// p / q in lowest terms; throws std::domain_error when q is 0.
    exact_rational(const exact_integer& p, const exact_integer& q);
    explicit exact_rational(const mpq_class& q)
    {
        fmpq_init(value_);
        fmpq_set_mpq(value_, q.get_mpq_t());
    }

    exact_rational(const exact_rational& other)
    {
        fmpq_init(value_);
        fmpq_set(value_, other.value_);
    }
    exact_rational(exact_rational&& other) noexcept
    {
        // Two words, each a small value or a tagged pointer: taken, 0/1 left.
        *value_ = *other.value_;
        fmpq_init(other.value_);
    }
    exact_rational& operator=(const exact_rational& other)
    {
        fmpq_set(value_, other.value_);
        return *this;
    }
    exact_rational& operator=(exact_rational&& other) noexcept
    {
        fmpq_swap(value_, other.value_);
        return *this;
    }
    ~exact_rational() { fmpq_clear(value_); }

    mpq_class to_mpq() const
    {
        mpq_class result;
        fmpq_get_mpq(result.get_mpq_t(), value_);
        return result;
    }
    /// An integer as its digits, any other rational as p/q.
    std::string to_string() const;

    bool is_integer() const { return fmpz_is_one(fmpq_denref(value_)) != 0; }

    /// Division; throws std::domain_error on division by zero.
    exact_rational& operator/=(const exact_rational& x);

    friend bool operator==(const exact_rational& a, const exact_rational& b)
    {
        return fmpq_equal(a.value_, b.value_) != 0;
    }
    friend bool operator!=(const exact_rational& a, const exact_rational& b) { return !(a == b); }

    const fmpq* raw() const { return value_; }

private:
    fmpq_t value_;
};

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_EXACT_RATIONAL_HPP
