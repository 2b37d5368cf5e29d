// The exact module's conversions: doubles to integer rows with no digit
// lost, and exact rationals to the nearest double, rounded once.
#include "gateway/exact_conversion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace {

namespace gw = vorlith::gateway;

constexpr double inf = std::numeric_limits<double>::infinity();
// This is 2^-1074, the spacing of the subnormal doubles.
constexpr double smallest = std::numeric_limits<double>::denorm_min();

// x * 2^exponent as an exact rational.
mpq_class times_power_of_two(const mpz_class& x, long exponent)
{
    mpq_class q(x);
    // GMP's shift count is unsigned, so a negative exponent has to become a division by the
    // opposite power.
    if (exponent >= 0)
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
    else
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
    return q;
}

// Gives the reference value for the round trip. No rounding takes place, so the comparison below
// can ask for equality.
mpq_class exact_value(double x)
{
    mpq_class q(x);  // GMP converts a double exactly
    return q;
}

TEST(ExactConversion, RowsBecomeIntegersScaledByAPowerOfTwo)
{
    // For halves the row (0.5, 3, 0) is multiplied by 2^1. In the second case 2^60, 2^60 + 256 and
    // -256 are divided by 2^8, which gives 2^52, 2^52 + 1 and -1 and a shift of -8. The last two
    // rows need integers far beyond a long, such as 2^1074 for the entry 1, so they list none.
    const struct {
        const char* name;
        std::vector<double> row;
        std::vector<long> integers;  ///< empty: only the round trip is checked
    } cases[] = {
        {"halves", {0.5, 3, 0}, {1, 6, 0}},
        {"a common factor of 2^8 is taken out",
         {1152921504606846976.0, 1152921504606847232.0, -256},
         {4503599627370496, 4503599627370497, -1}},
        {"zero row", {0, 0, 0}, {0, 0, 0}},
        {"negative odd integers stay", {-3, 5, 7}, {-3, 5, 7}},
        {"subnormal beside 1", {smallest, 1, 0}, {}},
        {"the largest double beside the smallest",
         {std::numeric_limits<double>::max(), -smallest, 0.1},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Moravex::matrix<double> source(1, 3);
        for (std::size_t j = 0; j < 3; ++j)
            source(0, j) = c.row[j];
        const gw::scaled_integer_rows scaled = gw::to_integer_rows(source);
        ASSERT_EQ(scaled.rows.rows, 1u);
        ASSERT_EQ(scaled.rows.cols, 3u);
        // Zero is the neutral start, as gcd(0, x) is |x|. It is still zero at the end just when
        // the whole row is zero.
        mpz_class gcd_of_row = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            // row_shifts holds the exponent the row was multiplied by, so the opposite exponent
            // must bring back the source double exactly.
            EXPECT_EQ(times_power_of_two(scaled.rows(0, j), -scaled.row_shifts[0]),
                      exact_value(c.row[j]))
                << "entry " << j;
            mpz_gcd(gcd_of_row.get_mpz_t(), gcd_of_row.get_mpz_t(), scaled.rows(0, j).get_mpz_t());
            if (!c.integers.empty()) {
                EXPECT_EQ(scaled.rows(0, j), mpz_class(c.integers[j])) << "entry " << j;
            }
        }
        // The smallest power of two: some entry is odd, unless the row is zero.
        EXPECT_TRUE(gcd_of_row == 0 || mpz_odd_p(gcd_of_row.get_mpz_t()) != 0)
            << gcd_of_row.get_str();
    }
}

TEST(ExactConversion, RationalsRoundOnceToTheNearestDouble)
{
    // From 2^53 to 2^54 neighbouring doubles are 2 apart, so 2^53 + 1 and 2^53 + 3 lie exactly
    // halfway and go to the neighbour with the even significand.
    const mpz_class two53 = mpz_class(1) << 53;
    const struct {
        const char* name;
        mpz_class numerator;
        // The tested value is numerator * 2^exponent / denominator. A subnormal over 3 is 2^-1070
        // / 3, or 16/3 of the smallest subnormal, and rounds to 5 of them. In "just above a tie"
        // the value is 2^53 + 1 + 2^-10: a first rounding that dropped the last bit would leave a
        // tie and end at 2^53 instead of 2^53 + 2.
        long exponent;
        mpz_class denominator;
        double expected;
    } cases[] = {
        {"one third", 1, 0, 3, 1.0 / 3.0},
        {"minus two thirds", -2, 0, 3, -2.0 / 3.0},
        {"an integer of 53 bits", two53 - 1, 0, 1, 9007199254740991.0},
        {"a tie to the even 2^53", two53 + 1, 0, 1, 9007199254740992.0},
        {"a tie to the even 2^53 + 4", two53 + 3, 0, 1, 9007199254740996.0},
        {"just above a tie", (two53 + 1) * 1024 + 1, -10, 1, 9007199254740994.0},
        {"a tie over a power of two", two53 + 1, -1, 4, 1125899906842624.0},
        {"an integer over a power of two", 3, -2, 8, 0.09375},
        {"the smallest subnormal", 1, -1074, 1, smallest},
        {"half of it ties to zero", 1, -1075, 1, 0.0},
        {"three quarters of it round up", 3, -1076, 1, smallest},
        {"a subnormal over 3", 1, -1070, 3, 5 * smallest},
        {"beyond the largest double", 1, 1024, 1, inf},
        {"minus beyond the largest double", -1, 1100, 3, -inf},
        {"the largest double", (mpz_class(1) << 53) - 1, 971, 1,
         std::numeric_limits<double>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gw::nearest_double(c.numerator, c.exponent, c.denominator), c.expected);
    }
}

TEST(ExactConversion, RowsAreNormalisedByTheirFirstNonzeroEntry)
{
    vorlith::integer_matrix rows(3, 3);
    // Three rows of three: one led by a zero and a negative entry, one all zero, and one with a
    // divisor that is a power of two.
    const long entries[] = {0, -3, 7, 0, 0, 0, 4, 2, 1};
    for (std::size_t k = 0; k < 9; ++k)
        rows.entries[k] = entries[k];
    std::vector<mpz_class> divisors;
    const Moravex::matrix<double> normalized = gw::normalized_rows(rows, divisors);
    const double expected[] = {0, -1, 7.0 / 3.0, 0, 0, 0, 1, 0.5, 0.25};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            EXPECT_EQ(normalized(i, j), expected[i * 3 + j]) << "row " << i << ", column " << j;
    // The divisor is the absolute value of the first nonzero entry, so signs survive: (0, -3, 7)
    // over 3 becomes (0, -1, 7/3). A zero row gets the divisor 1, which avoids a division by zero.
    EXPECT_EQ(divisors, (std::vector<mpz_class>{3, 1, 4}));
}

}  // namespace
