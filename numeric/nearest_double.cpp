// Rounding an exact rational to the nearest double. GMP's own conversion
// truncates, so MPFR rounds, with its exponent range narrowed to that of a
// double for the call: rounding to 53 bits and then again to a subnormal's
// fewer bits could round twice, mpfr_subnormalize rounds once.
#include "numeric/nearest_double.hpp"

#include <mpfr.h>

#include <limits>

namespace Moravex {
namespace {

// The exponent range of IEEE double in MPFR's convention (significand in [1/2, 1)).
constexpr mpfr_exp_t double_emin =
    std::numeric_limits<double>::min_exponent - std::numeric_limits<double>::digits + 1;  // -1073
constexpr mpfr_exp_t double_emax = std::numeric_limits<double>::max_exponent;             // 1024

class double_exponent_range {
public:
    double_exponent_range() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax())
    {
        mpfr_set_emin(double_emin);
        mpfr_set_emax(double_emax);
    }
    ~double_exponent_range()
    {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    double_exponent_range(const double_exponent_range&) = delete;
    double_exponent_range& operator=(const double_exponent_range&) = delete;

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

}  // namespace

double nearest_double(const mpq_class& value)
{
    constexpr int digits = std::numeric_limits<double>::digits;
    // Operands that doubles hold exactly: one division rounds correctly.
    if (mpz_sizeinbase(value.get_num_mpz_t(), 2) <= digits &&
        mpz_sizeinbase(value.get_den_mpz_t(), 2) <= digits)
        return mpz_get_d(value.get_num_mpz_t()) / mpz_get_d(value.get_den_mpz_t());

    const double_exponent_range range;
    mpfr_t rounded;
    mpfr_init2(rounded, digits);
    int ternary = mpfr_set_q(rounded, value.get_mpq_t(), MPFR_RNDN);
    ternary = mpfr_subnormalize(rounded, ternary, MPFR_RNDN);
    static_cast<void>(ternary);
    const double result = mpfr_get_d(rounded, MPFR_RNDN);
    mpfr_clear(rounded);
    return result;
}

}  // namespace Moravex
