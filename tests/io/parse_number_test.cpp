// Numbers of problem files: the grammar, the exact value each token spells,
// and rounding to the nearest double also where one double division alone
// would not get it.
#include "io/parse_number.hpp"

#include "io/read_problem.hpp"

#include "numeric/nearest_double.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <string>

namespace {

using vorlith::io::parse_number;

struct good_case {
    const char* token;
    double expected;
};

TEST(ParseNumber, ReadsEachFormToTheNearestDouble)
{
    const double two53 = 9007199254740992.0;
    const good_case cases[] = {
        {"0", 0.0},
        {"-17", -17.0},
        {"+4", 4.0},
        {"2.", 2.0},
        {".5", 0.5},
        {"-0.61803398874989485", -0.61803398874989485},
        {"1.5e-3", 1.5e-3},
        {"7E+2", 700.0},
        {"1/3", 1.0 / 3.0},
        {"-3/4", -0.75},
        {"10/5", 2.0},
        // Beyond 2^53 the operands of p/q are no longer exact doubles.
        {"9007199254740993/1", two53},        // tie: rounds to even
        {"9007199254740995/1", two53 + 4.0},  // tie: rounds to even, upwards
        {"18014398509481985/2", two53},       // (2^54 + 1) / 2 = 2^53 + 1/2
        {"1000000000000000000000000000000/10000000000", 1e20},
        {"1/100000000000000000000000000000000000000000000000000", 1e-50},
        // A huge integer without '/' is still read exactly, then rounded once.
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
    };
    for (const auto& c : cases) {
        const auto result = parse_number(c.token);
        ASSERT_TRUE(result.ok) << c.token << ": " << result.error;
        EXPECT_EQ(result.value, c.expected) << c.token;
    }
}

TEST(ParseNumber, LongFractionsMatchTheDecimalOfTheSameValue)
{
    // p / 10^k is a decimal, and strtod rounds decimals correctly: a reference
    // for quotients of operands far beyond 2^53.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int trial = 0; trial < 2000; ++trial) {
        const int digits = 17 + static_cast<int>(random() % 40);
        std::string p(1, static_cast<char>('1' + random() % 9));
        for (int d = 1; d < digits; ++d)
            p += static_cast<char>('0' + random() % 10);
        const int k = static_cast<int>(random() % 60);
        const std::string q = "1" + std::string(static_cast<std::size_t>(k), '0');
        const std::string decimal = p + "e-" + std::to_string(k);
        const auto result = parse_number(p + "/" + q);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(result.value, std::strtod(decimal.c_str(), nullptr)) << p << "/" << q;
    }
}

TEST(ParseNumber, TinyAndHugeQuotientsRoundAtTheEndsOfTheRange)
{
    const std::string e320 = "1" + std::string(320, '0');
    const std::string e400 = "1" + std::string(400, '0');
    auto value = [](const std::string& token) { return parse_number(token).value; };
    EXPECT_EQ(value("1/" + e320), 1e-320);  // subnormal
    EXPECT_EQ(value("3/" + e320), 3e-320);
    EXPECT_EQ(value("1/" + e400), 0.0);  // below half the least subnormal
    EXPECT_EQ(value(e320 + "/" + e320), 1.0);
    EXPECT_EQ(value("17976931348623157" + std::string(292, '0') + "/1"),
              std::numeric_limits<double>::max());
    EXPECT_EQ(value("1e-400"), 0.0);
    // Beyond the largest double: an exact number all the same, which only the
    // double arithmetic refuses.
    for (const std::string& token : {e400 + "/1", std::string("1e400"), std::string("-2e308")}) {
        const auto result = parse_number(token);
        ASSERT_TRUE(result.ok) << token;
        EXPECT_TRUE(std::isinf(result.value)) << token;
        EXPECT_FALSE(result.fits_double()) << token;
        EXPECT_NE(result.double_error.find("is beyond the range of double"), std::string::npos);
    }
}

struct exact_case {
    const char* token;
    const char* exact;  ///< the value in lowest terms
};

TEST(ParseNumber, ReadsEachFormAsTheExactNumberItSpells)
{
    const exact_case cases[] = {
        {"0.1", "1/10"},
        {"-1.5e-3", "-3/2000"},
        {"2.", "2"},
        {".5", "1/2"},
        {"7E+2", "700"},
        {"0.000", "0"},
        {"-0", "0"},
        {"0e999999999999", "0"},
        {"10/5", "2"},
        {"-6/4", "-3/2"},
        {"007/014", "1/2"},
        {"12.5e-1", "5/4"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"1e30", "1000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        const auto result = parse_number(c.token);
        ASSERT_TRUE(result.ok) << c.token << ": " << result.error;
        EXPECT_EQ(result.exact.get_str(), c.exact) << c.token;
        EXPECT_TRUE(result.fits_double()) << c.token;
    }
    // No double but 0 is near it; the exact value is there all the same.
    const auto tiny = parse_number("3e-400");
    ASSERT_TRUE(tiny.ok);
    EXPECT_EQ(tiny.exact, mpq_class(mpz_class(3), mpz_class("1" + std::string(400, '0'))));
    EXPECT_EQ(tiny.value, 0.0);
}

TEST(ParseNumber, WordSizedPartsGiveTheSameValuesAsLongOnes)
{
    // Parts that fit a 64-bit word are reduced without GMP strings; around
    // that boundary the exact value and its nearest double must not change.
    const exact_case cases[] = {
        {"9223372036854775807", "9223372036854775807"},  // 2^63 - 1
        {"-9223372036854775807", "-9223372036854775807"},
        {"9223372036854775808", "9223372036854775808"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"-9223372036854775808/2", "-4611686018427387904"},
        {"1/18446744073709551615", "1/18446744073709551615"},
        {"9999999999999999999", "9999999999999999999"},    // 19 digits
        {"18446744073709551615", "18446744073709551615"},  // 2^64 - 1, 20 digits
        {"18446744073709551616", "18446744073709551616"},
        {"000000000000000000000000042", "42"},
        {"1e19", "10000000000000000000"},
        {"25e18", "25000000000000000000"},  // the scaling overflows a word
        {"1e20", "100000000000000000000"},
        {"0.1234567890123456789", "1234567890123456789/10000000000000000000"},
        {"0.12345678901234567890", "1234567890123456789/10000000000000000000"},
        {"-999999999.9999999999", "-9999999999999999999/10000000000"},
        {"1.5e-19", "3/20000000000000000000"},
        {"-6.25E+2", "-625"},
        {"9007199254740993/3", "3002399751580331"},
        {"9007199254740997/7", "9007199254740997/7"},  // numerator beyond 2^53
        {"12345678901234567891/9007199254740993", "12345678901234567891/9007199254740993"},
        {"-9999999999999999999/9999999999999999998", "-9999999999999999999/9999999999999999998"},
        {"4611686018427387904/6", "2305843009213693952/3"},
        {"18446744073709551615/18446744073709551614", "18446744073709551615/18446744073709551614"},
        {"3/0000000000000000000000000000006", "1/2"},  // leading zeros beyond a word
    };
    for (const auto& c : cases) {
        const auto result = parse_number(c.token);
        ASSERT_TRUE(result.ok) << c.token << ": " << result.error;
        const mpq_class expected(c.exact);
        EXPECT_EQ(result.exact, expected) << c.token;
        EXPECT_EQ(result.exact.get_str(), c.exact) << c.token;  // lowest terms
        EXPECT_EQ(result.value, Moravex::nearest_double(expected)) << c.token;
    }
    // A file of the same numbers keeps each as the same value, in words
    // exactly where it fits them.
    std::string text;
    for (const auto& c : cases)
        text += std::string(c.token) + "\n";
    const vorlith::io::problem p =
        vorlith::io::read_problem(text, "numbers", vorlith::io::format_choice::plain);
    ASSERT_EQ(p.nrows, std::size(cases));
    for (std::size_t i = 0; i < p.nrows; ++i) {
        const mpq_class expected(cases[i].exact);
        EXPECT_EQ(p.exact_at(i, 0), expected) << cases[i].token;
        EXPECT_EQ(p.exact.is_small(i), vorlith::io::fits_small(expected)) << cases[i].token;
        EXPECT_EQ(p.at(i, 0), Moravex::nearest_double(expected)) << cases[i].token;
    }
    for (const char* zero :
         {"-0", "-0.0", "-0/7", "-0e5", "-.0E-400", "-0/000000000000000000000007"}) {
        const auto result = parse_number(zero);
        ASSERT_TRUE(result.ok) << zero;
        EXPECT_EQ(result.exact.get_str(), "0") << zero;
        EXPECT_FALSE(std::signbit(result.value)) << zero;
    }
}

struct bad_case {
    const char* token;
    const char* fragment;
};

TEST(ParseNumber, RejectsWhatIsNoFiniteNumber)
{
    const bad_case cases[] = {
        {"", "empty"},
        {"abc", "bad number 'abc'"},
        {"1..2", "bad number"},
        {"1e", "bad number"},
        {"e5", "bad number"},
        {"-", "bad number"},
        {".", "bad number"},
        {"0x10", "bad number"},
        {"1,5", "bad number"},
        {"1/", "bad number"},
        {"/2", "bad number"},
        {"1/-2", "bad number"},
        {"1.5/2", "bad number"},
        {"3/0", "zero denominator"},
        {"3/000", "zero denominator"},
        {"nan", "not a finite number"},
        {"-Inf", "not a finite number"},
        {"infinity", "not a finite number"},
        {"1e10001", "more than 10000 digits"},
        {"1e-10000", "more than 10000 digits"},
        {"5e999999999999999999999", "more than 10000 digits"},
        {"1\x01", "bad number '1\\x01'"},
    };
    for (const auto& c : cases) {
        const auto result = parse_number(c.token);
        EXPECT_FALSE(result.ok) << c.token;
        EXPECT_NE(result.error.find(c.fragment), std::string::npos)
            << c.token << ": " << result.error;
    }
    const std::string long_fraction = std::string(vorlith::io::max_fraction_digits + 1, '7') + "/3";
    EXPECT_NE(parse_number(long_fraction).error.find("digits"), std::string::npos);
    // Leading zeros count towards the limit of a fraction's parts, small value or not.
    const std::string padded = std::string(vorlith::io::max_fraction_digits, '0') + "1/3";
    EXPECT_NE(parse_number(padded).error.find("digits"), std::string::npos);
}

}  // namespace
