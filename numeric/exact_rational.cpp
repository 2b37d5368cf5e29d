// Fractions and text of exact_rational, through FLINT; small ones made and
// written in words, without a call into FLINT.
#include "numeric/exact_rational.hpp"

#include <charconv>
#include <memory>
#include <stdexcept>

namespace Moravex {

exact_rational::exact_rational(const exact_integer& p, const exact_integer& q)
{
    if (q.is_zero())
        throw std::domain_error("exact_rational with denominator zero");
    fmpq_init(value_);
    const fmpz pv = *p.raw();
    const fmpz qv = *q.raw();
    if (word_fmpz::is_word(p.raw()) && word_fmpz::is_word(q.raw())) {
        // Lowest terms in words: the gcd divides both, the quotients stay
        // below 2^62 in magnitude, and the sign goes to the numerator.
        fmpz g = 0;
        word_fmpz::gcd(&g, p.raw(), q.raw());
        const slong sign = qv < 0 ? -1 : 1;
        word_fmpz::set_word(fmpq_numref(value_), sign * (pv / g));
        word_fmpz::set_word(fmpq_denref(value_), sign * (qv / g));
        return;
    }
    fmpq_set_fmpz_frac(value_, p.raw(), q.raw());
}

exact_rational& exact_rational::operator/=(const exact_rational& x)
{
    if (fmpq_is_zero(x.value_))
        throw std::domain_error("exact_rational division by zero");
    fmpq_div(value_, value_, x.value_);
    return *this;
}

std::string exact_rational::to_string() const
{
    const fmpz p = *fmpq_numref(value_);
    const fmpz q = *fmpq_denref(value_);
    if (!COEFF_IS_MPZ(p) && !COEFF_IS_MPZ(q)) {
        // A word has at most 19 digits and a sign.
        char numerator[24];
        std::string text(
            numerator,
            std::to_chars(numerator, numerator + sizeof numerator, static_cast<long>(p)).ptr);
        if (q != 1) {
            char denominator[24];
            text += '/';
            text.append(denominator, std::to_chars(denominator, denominator + sizeof denominator,
                                                   static_cast<long>(q))
                                         .ptr);
        }
        return text;
    }
    const std::unique_ptr<char, void (*)(void*)> text(fmpq_get_str(nullptr, 10, value_),
                                                      flint_free);
    return std::string(text.get());
}

}  // namespace Moravex
