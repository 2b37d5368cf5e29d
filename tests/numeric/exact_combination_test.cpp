// The combination made primitive in one pass, checked against GMP on every
// path: sums of products within a word, within 128 bits, gcds above 2^63,
// large entries in either part and large factors.
#include "numeric/exact_combination.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numeric_test {
namespace {

using Moravex::exact_integer;

exact_integer big(const std::string& text) { return exact_integer::from_string(text); }

std::vector<exact_integer> row(const std::vector<std::string>& texts)
{
    std::vector<exact_integer> out;
    for (const std::string& t : texts)
        out.push_back(big(t));
    return out;
}

// Rows of the second part that are integer combinations of the first part's
// entries, as a ray's values are of its coordinates: g divides them too.
// Some coefficients are large, so that the second part has large entries.
std::vector<exact_integer> values_of(const std::vector<exact_integer>& coords)
{
    const std::vector<std::vector<std::string>> coefficients = {
        {"1", "0", "0"},  {"0", "-1", "0"}, {"1", "1", "1"},
        {"2", "-3", "5"}, {"0", "0", "0"},  {"1180591620717411303424", "-7", "1"},
    };
    std::vector<exact_integer> out;
    for (const auto& c : coefficients) {
        mpz_class sum = 0;
        for (std::size_t k = 0; k < coords.size(); ++k)
            sum += mpz_class(c[k]) * coords[k].to_mpz();
        out.emplace_back(sum);
    }
    return out;
}

TEST(ExactCombinationTest, AgreesWithGmpOnEveryPath)
{
    struct case_t {
        const char* what;
        std::vector<std::string> a, b;
        std::string s, t;
    };
    const std::string q61 = "2305843009213693951";  // 2^61 - 1, odd
    const std::string p61 = "2305843009213693952";  // 2^61
    const case_t cases[] = {
        {"coprime small sums", {"1", "-2", "3"}, {"4", "5", "-6"}, "1", "1"},
        {"small gcd 6", {"2", "4", "0"}, {"4", "-2", "6"}, "3", "3"},
        {"products past a word, gcd past a word",
         {q61, "-" + q61, "0"},
         {q61, q61, q61},
         "4611686018427387903",
         "4611686018427387901"},
        {"gcd of 2^63 and more", {p61, "-" + p61, p61}, {p61, p61, "0"}, p61, p61},
        {"gcd just below 2^63",
         {"3", "-3", "9"},
         {"3", "6", "-3"},
         "3074457345618258602",
         "3074457345618258602"},
        {"all zero", {"0", "0", "0"}, {"0", "0", "0"}, "5", "7"},
        {"large entry in the first part",
         {"36893488147419103232", "2", "4"},
         {"2", "4", "-6"},
         "3",
         "5"},
        {"large factor", {"1", "2", "3"}, {"3", "2", "1"}, "18446744073709551616", "2"},
        {"negative factors", {"7", "-14", "21"}, {"-7", "0", "7"}, "-2", "-4"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<exact_integer> a = row(c.a);
        const std::vector<exact_integer> b = row(c.b);
        const std::vector<exact_integer> va = values_of(a);
        const std::vector<exact_integer> vb = values_of(b);
        const exact_integer s = big(c.s);
        const exact_integer t = big(c.t);

        std::vector<mpz_class> expected(a.size());
        mpz_class g = 0;
        for (std::size_t k = 0; k < a.size(); ++k) {
            expected[k] = s.to_mpz() * a[k].to_mpz() + t.to_mpz() * b[k].to_mpz();
            g = gcd(g, expected[k]);
        }
        std::vector<mpz_class> expected_values(va.size());
        for (std::size_t k = 0; k < va.size(); ++k)
            expected_values[k] = s.to_mpz() * va[k].to_mpz() + t.to_mpz() * vb[k].to_mpz();
        if (g > 1) {
            for (mpz_class& x : expected)
                x /= g;
            for (mpz_class& x : expected_values)
                x /= g;
        }

        // Outputs start with leftovers, large and small, as reused storage has.
        std::vector<exact_integer> coords(a.size(), big("-99999999999999999999"));
        std::vector<exact_integer> values(va.size(), exact_integer(12345));
        const exact_integer got_g =
            Moravex::combine_primitive({a.data(), b.data(), coords.data(), a.size()},
                                       {va.data(), vb.data(), values.data(), va.size()}, s, t);
        EXPECT_EQ(got_g.to_mpz(), g);
        for (std::size_t k = 0; k < a.size(); ++k)
            EXPECT_EQ(coords[k].to_mpz(), expected[k]) << "coordinate " << k;
        for (std::size_t k = 0; k < va.size(); ++k)
            EXPECT_EQ(values[k].to_mpz(), expected_values[k]) << "value " << k;
    }
}

// A first part longer than the sums kept aside is formed twice; the result
// must not depend on it.
TEST(ExactCombinationTest, LongRowsAgreeWithShortOnes)
{
    std::vector<exact_integer> a;
    std::vector<exact_integer> b;
    for (long k = 0; k < 40; ++k) {
        a.emplace_back(6 * (k - 20) * 1000000007L);
        b.emplace_back(10 * (3 * k + 1) * 998244353L);
    }
    const exact_integer s(4611686018427387903L);
    const exact_integer t(2L);
    std::vector<exact_integer> coords(a.size());
    std::vector<exact_integer> none;
    const exact_integer g =
        Moravex::combine_primitive({a.data(), b.data(), coords.data(), a.size()},
                                   {none.data(), none.data(), none.data(), 0}, s, t);
    mpz_class expected_g = 0;
    for (std::size_t k = 0; k < a.size(); ++k)
        expected_g = gcd(expected_g, s.to_mpz() * a[k].to_mpz() + t.to_mpz() * b[k].to_mpz());
    EXPECT_EQ(g.to_mpz(), expected_g);
    for (std::size_t k = 0; k < a.size(); ++k)
        EXPECT_EQ(coords[k].to_mpz() * expected_g,
                  s.to_mpz() * a[k].to_mpz() + t.to_mpz() * b[k].to_mpz());
}

}  // namespace
}  // namespace numeric_test
