// The exact integer: arithmetic and order on both sides of the machine word,
// the conversions (exact from double, correctly rounded to double) and the
// row loops, each checked against GMP.
#include "numeric/exact_integer.hpp"

#include "numeric/matrix.hpp"
#include "numeric/vecalg.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace numeric_test {
namespace {

using Moravex::exact_integer;

exact_integer big(const char* text) { return exact_integer::from_string(text); }
mpz_class mpz(const char* text) { return mpz_class(text); }

// 2^k as an exact integer.
exact_integer power_of_two(unsigned k)
{
    mpz_class p = 1;
    p <<= k;
    return exact_integer(p);
}

std::vector<exact_integer> row(std::vector<const char*> texts)
{
    std::vector<exact_integer> out;
    for (const char* t : texts)
        out.push_back(big(t));
    return out;
}

TEST(ExactIntegerTest, ArithmeticAgreesWithGmpAcrossTheWordBoundary)
{
    // Operands small, near 2^62 (where FLINT promotes), near 2^63/2^64 and far beyond.
    const std::vector<const char*> values = {
        "0",
        "1",
        "-1",
        "7",
        "-12",
        "4611686018427387903",
        "4611686018427387904",
        "-4611686018427387904",
        "9223372036854775807",
        "-9223372036854775808",
        "18446744073709551617",
        "-340282366920938463463374607431768211457",
        "123456789012345678901234567890123456789012345678901234567890"};
    for (const char* x : values)
        for (const char* y : values) {
            SCOPED_TRACE(std::string(x) + " op " + y);
            const exact_integer a = big(x);
            const exact_integer b = big(y);
            EXPECT_EQ((a + b).to_mpz(), mpz(x) + mpz(y));
            EXPECT_EQ((a - b).to_mpz(), mpz(x) - mpz(y));
            EXPECT_EQ((a * b).to_mpz(), mpz(x) * mpz(y));
            if (mpz(y) != 0) {
                // GMP's C++ division truncates, as C++ integers do.
                EXPECT_EQ((a / b).to_mpz(), mpz_class(mpz(x) / mpz(y)));
            }
            const int order = cmp(mpz(x), mpz(y));
            EXPECT_EQ(a == b, order == 0);
            EXPECT_EQ(a != b, order != 0);
            EXPECT_EQ(a < b, order < 0);
            EXPECT_EQ(a <= b, order <= 0);
            EXPECT_EQ(a > b, order > 0);
            EXPECT_EQ(a >= b, order >= 0);
            const int magnitudes = mpz_cmpabs(mpz(x).get_mpz_t(), mpz(y).get_mpz_t());
            EXPECT_EQ(Moravex::compare_magnitudes(a, b) < 0, magnitudes < 0);
            EXPECT_EQ(Moravex::compare_magnitudes(a, b) == 0, magnitudes == 0);
            exact_integer c = a;
            c += b;
            c *= b;
            c -= a;
            EXPECT_EQ(c.to_mpz(), (mpz(x) + mpz(y)) * mpz(y) - mpz(x));
        }
    for (const char* x : values) {
        const exact_integer a = big(x);
        EXPECT_EQ((-a).to_mpz(), -mpz(x));
        EXPECT_EQ(abs(a).to_mpz(), abs(mpz(x)));
        EXPECT_EQ(a.sign(), sgn(mpz(x)));
        EXPECT_EQ(a.is_zero(), mpz(x) == 0);
        EXPECT_EQ(a.to_string(), x);
        EXPECT_EQ(exact_integer(mpz(x)), a);
    }
}

TEST(ExactIntegerTest, ConstructsFromEveryBuiltInIntegerExactly)
{
    EXPECT_TRUE(exact_integer().is_zero());
    EXPECT_EQ(exact_integer(-5).to_mpz(), -5);
    EXPECT_EQ(exact_integer(std::numeric_limits<long>::min()).to_string(), "-9223372036854775808");
    EXPECT_EQ(exact_integer(std::numeric_limits<unsigned long>::max()).to_string(),
              "18446744073709551615");
    EXPECT_EQ(exact_integer(static_cast<unsigned char>(200)).to_mpz(), 200);
    EXPECT_TRUE(exact_integer(std::numeric_limits<long>::min()).fits_long());
    EXPECT_FALSE(exact_integer(std::numeric_limits<unsigned long>::max()).fits_long());
    EXPECT_EQ(exact_integer(-77).to_long(), -77);
    // Mixed expressions take the integer's side.
    EXPECT_EQ(big("100000000000000000000") * 3 - 1, big("299999999999999999999"));
}

TEST(ExactIntegerTest, MovesAndSelfAssignmentKeepValues)
{
    exact_integer a = big("-1000000000000000000000000000001");
    exact_integer b = std::move(a);
    EXPECT_EQ(b.to_string(), "-1000000000000000000000000000001");
    EXPECT_TRUE(a.is_zero());  // NOLINT(bugprone-use-after-move): the moved-from value is defined
    a = b;
    const exact_integer& same = a;
    a = same;
    EXPECT_EQ(a, b);
    exact_integer c = 5;
    c = std::move(b);
    EXPECT_EQ(c, a);
    std::vector<exact_integer> many(3, a);
    many.resize(100);
    EXPECT_EQ(many[2], a);
    EXPECT_TRUE(many[99].is_zero());
}

TEST(ExactIntegerTest, ParsesOnlyPlainDecimalIntegers)
{
    EXPECT_EQ(exact_integer::from_string("+42").to_mpz(), 42);
    EXPECT_EQ(exact_integer::from_string("-0").to_mpz(), 0);
    for (const char* bad : {"", "-", "+", "1 2", " 3", "0x10", "1.5", "1e3", "--1", "12a"})
        EXPECT_THROW(exact_integer::from_string(bad), std::invalid_argument) << bad;
}

TEST(ExactIntegerTest, DivisionByZeroThrows)
{
    exact_integer a = 3;
    EXPECT_THROW(a /= exact_integer(), std::domain_error);
    EXPECT_EQ(a.to_mpz(), 3);
    exact_integer out[1];
    EXPECT_THROW(Moravex::divide_exact(out, &a, 1, exact_integer()), std::domain_error);
}

TEST(ExactIntegerTest, FromDoubleIsExactForIntegralDoubles)
{
    struct case_t {
        double value;
        const char* expected;
    };
    const case_t cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {-3.0, "-3"},
        {std::ldexp(1.0, 53) + 2, "9007199254740994"},
        // 2^60 + 2^8: an integer a conversion through long long would keep, and one past it.
        {std::ldexp(1.0, 60) + 256, "1152921504606847232"},
        {-std::ldexp(1.0, 63), "-9223372036854775808"},
        {std::ldexp(1.0, 63), "9223372036854775808"},
        {std::ldexp(1.0, 70) + std::ldexp(1.0, 18), "1180591620717411565568"},
        {1e22, "10000000000000000000000"},
        {std::numeric_limits<double>::max(), nullptr},
    };
    for (const case_t& c : cases) {
        const exact_integer x = exact_integer::from_double(c.value);
        if (c.expected) {
            EXPECT_EQ(x.to_string(), c.expected) << c.value;
        }
        // Every integral double comes back unchanged.
        EXPECT_EQ(x.to_double(), c.value);
    }
    const double max = std::numeric_limits<double>::max();
    mpz_class expected_max = (mpz_class(1) << 53) - 1;
    expected_max <<= 1024 - 53;
    EXPECT_EQ(exact_integer::from_double(max).to_mpz(), expected_max);

    for (double bad :
         {0.5, -1.25, std::ldexp(1.0, 51) + 0.5, std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::denorm_min()})
        EXPECT_THROW(exact_integer::from_double(bad), std::invalid_argument) << bad;
}

TEST(ExactIntegerTest, ToDoubleRoundsToNearestWithTiesToEven)
{
    // Each value is 2^e + offset; the nearest double is 2^e + rounded.
    struct case_t {
        unsigned e;
        long offset;
        long rounded;
    };
    const case_t cases[] = {
        {53, 1, 0},                       // tie between 2^53 and 2^53 + 2: the even one
        {53, 3, 4},                       // tie between 2^53 + 2 and + 4: + 4
        {53, 5, 4},                       // tie: + 4 again
        {61, (1L << 8) + 1, 1L << 9},     // just above the half-way point: up (a word-sized value)
        {61, 1L << 8, 0},                 // the tie itself: down to even
        {62, 1, 0},                       // past the word: FLINT holds this one in GMP
        {62, (1L << 9) + 1, 1L << 10},    // just above half: up
        {100, 1L << 47, 0},               // tie at 2^100: even
        {100, 3 * (1L << 47), 1L << 49},  // tie: even (up)
        {100, (1L << 47) + 1, 1L << 48},  // above half: up
        {100, (1L << 47) - 1, 0},         // below half: down
        {100, -(1L << 46), -(1L << 46)},  // below 2^100 the spacing halves: exact
        {100, -(1L << 45), 0},            // tie just below 2^100: even (2^100)
    };
    for (const case_t& c : cases)
        for (int sign : {1, -1}) {
            SCOPED_TRACE("2^" + std::to_string(c.e) + " + " + std::to_string(c.offset) + " times " +
                         std::to_string(sign));
            const exact_integer x = (power_of_two(c.e) + c.offset) * sign;
            const double expected =
                sign * (std::ldexp(1.0, static_cast<int>(c.e)) + static_cast<double>(c.rounded));
            EXPECT_EQ(x.to_double(), expected);
        }
    EXPECT_EQ(power_of_two(1024).to_double(), std::numeric_limits<double>::infinity());
    EXPECT_EQ((-power_of_two(1024)).to_double(), -std::numeric_limits<double>::infinity());
    // The largest finite double and the value half an ulp above it, which rounds away.
    const exact_integer max = exact_integer::from_double(std::numeric_limits<double>::max());
    EXPECT_EQ((max + power_of_two(970) - 1).to_double(), std::numeric_limits<double>::max());
    EXPECT_EQ((max + power_of_two(970)).to_double(), std::numeric_limits<double>::infinity());
}

TEST(ExactIntegerRowsTest, CombineAgreesWithGmpOnEveryPathAndAliasing)
{
    // Entries and factors on each side of 2^31, 2^62 (FLINT's word limit) and 2^64, so that
    // the sums of products fit 64 bits, fit 128 bits, or need the general path.
    const std::vector<const char*> values = {"0",
                                             "1",
                                             "-3",
                                             "2147483648",
                                             "-3037000499",
                                             "3037000500",
                                             "4611686018427387903",
                                             "-4611686018427387903",
                                             "4611686018427387904",
                                             "-18446744073709551617"};
    const std::vector<exact_integer> a = row(values);
    std::vector<exact_integer> b = a;
    std::reverse(b.begin(), b.end());
    for (const char* s_text : values)
        for (const char* t_text : values) {
            SCOPED_TRACE(std::string("s = ") + s_text + ", t = " + t_text);
            const exact_integer s = big(s_text);
            const exact_integer t = big(t_text);
            std::vector<exact_integer> expected;
            for (std::size_t k = 0; k < a.size(); ++k)
                expected.push_back(
                    exact_integer(a[k].to_mpz() * s.to_mpz() + b[k].to_mpz() * t.to_mpz()));

            std::vector<exact_integer> out(a.size(), exact_integer(big("-99999999999999999999")));
            Moravex::combine(out.data(), a.data(), s, b.data(), t, a.size());
            EXPECT_EQ(out, expected);

            std::vector<exact_integer> in_a = a;
            Moravex::combine(in_a.data(), in_a.data(), s, b.data(), t, a.size());
            EXPECT_EQ(in_a, expected);

            std::vector<exact_integer> in_b = b;
            Moravex::combine(in_b.data(), a.data(), s, in_b.data(), t, a.size());
            EXPECT_EQ(in_b, expected);

            std::vector<exact_integer> both = a;
            Moravex::combine(both.data(), both.data(), s, both.data(), t, a.size());
            for (std::size_t k = 0; k < a.size(); ++k)
                EXPECT_EQ(both[k].to_mpz(), a[k].to_mpz() * (s.to_mpz() + t.to_mpz()));
        }
}

TEST(ExactIntegerRowsTest, GcdDivisionAndPrimitiveRows)
{
    struct case_t {
        std::vector<const char*> entries;
        const char* gcd;
        std::vector<const char*> primitive;
    };
    const case_t cases[] = {
        {{}, "0", {}},
        {{"0", "0"}, "0", {"0", "0"}},
        {{"0", "-6", "9"}, "3", {"0", "-2", "3"}},
        {{"-4"}, "4", {"-1"}},
        {{"5", "-7"}, "1", {"5", "-7"}},
        {{"36893488147419103232", "-55340232221128654848", "0"},
         "18446744073709551616",
         {"2", "-3", "0"}},
        {{"1000000000000000000000000000000", "3000000000000000000000000000000"},
         "1000000000000000000000000000000",
         {"1", "3"}},
    };
    for (const case_t& c : cases) {
        std::vector<exact_integer> entries = row(c.entries);
        EXPECT_EQ(Moravex::gcd(entries.data(), entries.size()), big(c.gcd));
        EXPECT_EQ(Moravex::make_primitive(entries.data(), entries.size()), big(c.gcd));
        EXPECT_EQ(entries, row(c.primitive));
    }
    const std::vector<exact_integer> a = row({"-36893488147419103232", "12", "0"});
    std::vector<exact_integer> out(3);
    Moravex::divide_exact(out.data(), a.data(), 3, exact_integer(-4));
    EXPECT_EQ(out, row({"9223372036854775808", "-3", "0"}));
}

TEST(ExactIntegerRowsTest, DotProductIsExact)
{
    const std::vector<exact_integer> a = row({"9223372036854775807", "-9223372036854775807", "3"});
    const std::vector<exact_integer> b = row({"9223372036854775807", "9223372036854775806", "-1"});
    EXPECT_EQ(Moravex::dot(a.data(), b.data(), 3), big("9223372036854775804"));
    EXPECT_EQ(Moravex::dot(a.data(), b.data(), 0), exact_integer());
}

// The word-sized dot product's limits, for the value and for the sign alone:
// products and sums past 2^62, 2^64 and 2^127 (where the 128-bit sum would
// overflow and FLINT takes over), a large entry in the middle of the row,
// and results written over an out that is small, large, or as large as the
// result.
TEST(ExactIntegerRowsTest, DotProductAgreesWithGmpAtTheWordLimits)
{
    const std::string w = "4611686018427387903";  // 2^62 - 1, the largest word-sized value
    const auto repeated = [](const std::string& x, std::size_t n) {
        return std::vector<std::string>(n, x);
    };
    const auto with_last = [](std::vector<std::string> row, const std::string& x) {
        row.back() = x;
        return row;
    };
    struct case_t {
        const char* what;
        std::vector<std::string> a, b;
    };
    const case_t cases[] = {
        {"small, cancelling", {"3", "-5", "7"}, {"5", "3", "0"}},
        {"sum just past a word", {"2305843009213693952", "2305843009213693952"}, {"1", "1"}},
        {"sum just below minus a word", {"-" + w, "-1"}, {"1", "1"}},
        {"products past 2^64", {w, w}, {w, "-" + w}},
        // Eight products of (2^62 - 1)^2 pass 2^127: the 128-bit sum stops there.
        {"sum past 2^127", repeated(w, 10), repeated(w, 10)},
        {"sum below -2^127, a positive product after", repeated(w, 12),
         with_last(repeated("-" + w, 12), w)},
        {"large entry in the middle", {"5", "4611686018427387904", "-7"}, {"3", "-2", "11"}},
        {"large entry first, words after", {"-18446744073709551617", "9"}, {"2", w}},
        {"zero row", {"0", "0"}, {w, "-" + w}},
    };
    const std::vector<std::string> previous = {"0", "-1", "123456789012345678901234567890",
                                               "170141183460469231731687303715884105727"};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.a.size(), c.b.size());
        std::vector<exact_integer> a;
        std::vector<exact_integer> b;
        mpz_class expected = 0;
        for (std::size_t k = 0; k < c.a.size(); ++k) {
            a.push_back(exact_integer::from_string(c.a[k]));
            b.push_back(exact_integer::from_string(c.b[k]));
            expected += mpz_class(c.a[k]) * mpz_class(c.b[k]);
        }
        EXPECT_EQ(Moravex::dot(a.data(), b.data(), a.size()).to_mpz(), expected);
        EXPECT_EQ(Moravex::dot_sign(a.data(), b.data(), a.size()), sgn(expected));
        for (const std::string& before : previous) {
            exact_integer out = exact_integer::from_string(before);
            Moravex::set_dot(out, a.data(), b.data(), a.size());
            EXPECT_EQ(out.to_mpz(), expected) << "over " << before;
        }
    }
}

TEST(ExactIntegerRowsTest, MatrixAndVectorOperationsHoldExactValues)
{
    // The row operations and product of the shared matrix, on entries beyond 2^64.
    Moravex::matrix<exact_integer> m(2, 2);
    m(0, 0) = big("18446744073709551616");
    m(0, 1) = 1;
    m(1, 0) = -1;
    m(1, 1) = big("-18446744073709551616");
    Moravex::matrix<exact_integer> square = m * m;
    EXPECT_EQ(square(0, 0), big("340282366920938463463374607431768211455"));
    EXPECT_EQ(square(0, 1), exact_integer());
    EXPECT_EQ(square(1, 1), big("340282366920938463463374607431768211455"));
    m.add_row_multiple(1, 0, big("18446744073709551616"));
    EXPECT_EQ(m(1, 0), big("340282366920938463463374607431768211455"));
    EXPECT_EQ(m(1, 1), exact_integer());
    m.scale_row(0, -2);
    m.divide_row(0, 4);
    EXPECT_EQ(m(0, 0), big("-9223372036854775808"));
    EXPECT_EQ(m(0, 1), exact_integer());  // -2 / 4 truncates to 0
    m.transpose();
    EXPECT_EQ(m(0, 1), big("340282366920938463463374607431768211455"));

    const std::vector<exact_integer> values = row({"3", "-18446744073709551616"});
    const Moravex::vector<exact_integer> v(2, values.data());
    const Moravex::vector<exact_integer> w =
        Moravex::combination(v, exact_integer(2), v, exact_integer(-1));
    EXPECT_EQ(w[1], big("-18446744073709551616"));
    EXPECT_EQ((v + v)[1], big("-36893488147419103232"));
}

TEST(ExactIntegerTest, ValuesMayBeFreedByAnotherThread)
{
    // The solver's threads make big values that the calling thread keeps or frees, and
    // the other way round; FLINT caches integers per thread, and the worker gives its
    // cache back before it ends (the leak check of the sanitizer build sees it otherwise).
    std::vector<exact_integer> made_here(2000, power_of_two(100));
    std::vector<exact_integer> made_there;
    std::thread worker([&] {
        for (std::size_t k = 0; k < made_here.size(); ++k)
            made_here[k] = exact_integer();  // frees in the worker what main allocated
        for (int k = 0; k < 2000; ++k)
            made_there.push_back(power_of_two(70) + k);
        Moravex::release_thread_integers();
    });
    worker.join();
    EXPECT_TRUE(made_here[1999].is_zero());
    EXPECT_EQ(made_there[1999], power_of_two(70) + 1999);
    made_there.clear();
}

}  // namespace
}  // namespace numeric_test
