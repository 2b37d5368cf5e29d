// The rational of the tool's exact output: lowest terms with a positive
// denominator, its text on both sides of the word limit as GMP writes it.
#include "numeric/exact_rational.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace numeric_test {
namespace {

using Moravex::exact_integer;
using Moravex::exact_rational;

// Each case is judged three ways: against the literal text, against GMP's own quotient, and by
// building an exact_rational back from that GMP value.
TEST(ExactRationalTest, LowestTermsAndTextAgreeWithGmp)
{
    struct case_t {
        const char* p;
        const char* q;
        const char* text;
    };
    // The signs cover a negative denominator, which moves to the numerator, and zero, which drops
    // its denominator. For -36893488147419103232/36893488147419103234 the common factor is 2, and
    // both reduced parts still exceed 64 bits.
    const case_t cases[] = {
        {"0", "-7", "0"},
        {"6", "4", "3/2"},
        {"6", "-4", "-3/2"},
        {"-9223372036854775807", "1", "-9223372036854775807"},
        {"4611686018427387903", "4611686018427387902", "4611686018427387903/4611686018427387902"},
        {"-36893488147419103232", "36893488147419103234",
         "-18446744073709551616/18446744073709551617"},
        {"123456789012345678901234567890", "-10", "-12345678901234567890123456789"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(std::string(c.p) + " / " + c.q);
        const exact_rational x(exact_integer::from_string(c.p), exact_integer::from_string(c.q));
        mpq_class expected(mpz_class(c.p), mpz_class(c.q));
        // GMP does not reduce a quotient built from two integers, and its comparisons expect
        // canonical form, so this must come before the checks below.
        expected.canonicalize();
        EXPECT_EQ(x.to_string(), c.text);
        EXPECT_EQ(x.to_string(), expected.get_str(10));
        EXPECT_EQ(x.to_mpq(), expected);
        EXPECT_EQ(x.is_integer(), expected.get_den() == 1);
        EXPECT_EQ(exact_rational(expected), x);
    }
}

TEST(ExactRationalTest, DivisionByZeroThrows)
{
    EXPECT_THROW(exact_rational(exact_integer(1), exact_integer(0)), std::domain_error);
    exact_rational x(exact_integer(3));
    EXPECT_THROW(x /= exact_rational(), std::domain_error);
    // The failed division must have left x at 3: 3 / (-6/4) = 3 / (-3/2) = -2.
    x /= exact_rational(exact_integer(-6), exact_integer(4));
    EXPECT_EQ(x.to_string(), "-2");
}

}  // namespace
}  // namespace numeric_test
