// The word-sized cases of word_fmpz against FLINT's own functions, on
// operands at the limits of a word (2^31, 2^53, 2^62 and past it), where an
// overflow that is not caught gives a wrong value instead of FLINT's.
#include "numeric/word_fmpz.hpp"
#include "numeric/word_primes.hpp"

#include <gtest/gtest.h>

#include <flint/ulong_extras.h>

#include <string>
#include <vector>

namespace {

namespace word = Moravex::word_fmpz;

// An fmpz for a test's life.
class integer {
public:
    explicit integer(const char* decimal) { fmpz_set_str(x_, decimal, 10); }
    integer() = default;
    // A full copy, needed because std::vector<integer> copies its elements when it grows. Copying
    // the bare word of a large value would leave two objects clearing the same memory.
    integer(const integer& other) { fmpz_set(x_, other.x_); }
    integer& operator=(const integer&) = delete;
    ~integer() { fmpz_clear(x_); }
    fmpz* get() { return x_; }
    const fmpz* get() const { return x_; }
    std::string text() const
    {
        // Given a null buffer, FLINT allocates the string itself, so it is copied and then
        // released with flint_free.
        char* s = fmpz_get_str(nullptr, 10, x_);
        std::string result(s);
        flint_free(s);
        return result;
    }

private:
    // An fmpz of 0 is a valid small integer that owns no memory, so no fmpz_init is needed before
    // the first use.
    fmpz_t x_ = {0};
};

// Both signs of each: 0, 1, 2^31 - 1, 2^31, 2^53 +- 1, 2^62 - 1 (the largest
// word), 2^62 and 2^63 (large), and a few products' worth.
std::vector<integer> operands()
{
    // 3037000499 and 3037000500 lie on either side of the square root of 2^63: the square of the
    // first fits a signed word, that of the second does not. 2305843009213693952 is 2^61, whose
    // double is the first large value.
    const char* magnitudes[] = {"0",
                                "1",
                                "3",
                                "2147483647",
                                "2147483648",
                                "9007199254740991",
                                "9007199254740992",
                                "9007199254740993",
                                "3037000499",
                                "3037000500",
                                "2305843009213693952",
                                "4611686018427387903",
                                "4611686018427387904",
                                "9223372036854775808",
                                "85070591730234615865843651857942052864"};
    std::vector<integer> result;
    for (const char* m : magnitudes) {
        result.emplace_back(m);
        // The fifteen magnitudes give thirty operands; "-0" reads as 0, so zero appears twice.
        result.emplace_back(("-" + std::string(m)).c_str());
    }
    return result;
}

TEST(WordFmpz, BinaryOperationsGiveFlintsValues)
{
    const std::vector<integer> xs = operands();
    // The loops take ordered pairs, so g - h and h - g are both tested. They also pair each
    // operand with itself, where both inputs are the same pointer.
    for (const integer& g : xs)
        for (const integer& h : xs) {
            SCOPED_TRACE(g.text() + " and " + h.text());
            integer want;
            // got serves one operation after another, so a call may find a large value left by the
            // previous one and must replace it correctly with a word.
            integer got;
            fmpz_add(want.get(), g.get(), h.get());
            word::add(got.get(), g.get(), h.get());
            EXPECT_TRUE(fmpz_equal(want.get(), got.get())) << "add " << got.text();
            fmpz_sub(want.get(), g.get(), h.get());
            word::sub(got.get(), g.get(), h.get());
            EXPECT_TRUE(fmpz_equal(want.get(), got.get())) << "sub " << got.text();
            fmpz_mul(want.get(), g.get(), h.get());
            word::mul(got.get(), g.get(), h.get());
            EXPECT_TRUE(fmpz_equal(want.get(), got.get())) << "mul " << got.text();
            fmpz_gcd(want.get(), g.get(), h.get());
            word::gcd(got.get(), g.get(), h.get());
            EXPECT_TRUE(fmpz_equal(want.get(), got.get())) << "gcd " << got.text();
            // addmul also reads its output, so both sums start from a fresh copy of the same f.
            // This catches a product that fits while the sum does not.
            for (const integer& f : xs) {
                integer want_sum(f);
                integer got_sum(f);
                fmpz_addmul(want_sum.get(), g.get(), h.get());
                word::addmul(got_sum.get(), g.get(), h.get());
                EXPECT_TRUE(fmpz_equal(want_sum.get(), got_sum.get()))
                    << f.text() << " + product: " << got_sum.text();
            }
            // Division by zero ends the program in FLINT, so those pairs are left out.
            if (!fmpz_is_zero(h.get())) {
                fmpz_tdiv_q(want.get(), g.get(), h.get());
                word::tdiv_q(got.get(), g.get(), h.get());
                EXPECT_TRUE(fmpz_equal(want.get(), got.get())) << "tdiv " << got.text();
            }
            // Only the sign of a comparison has a meaning, so the tests compare signs and not the
            // returned numbers.
            EXPECT_EQ(word::cmp(g.get(), h.get()) > 0, fmpz_cmp(g.get(), h.get()) > 0);
            EXPECT_EQ(word::cmp(g.get(), h.get()) < 0, fmpz_cmp(g.get(), h.get()) < 0);
            EXPECT_EQ(word::cmpabs(g.get(), h.get()) > 0, fmpz_cmpabs(g.get(), h.get()) > 0);
            EXPECT_EQ(word::cmpabs(g.get(), h.get()) < 0, fmpz_cmpabs(g.get(), h.get()) < 0);
            EXPECT_EQ(word::equal(g.get(), h.get()), fmpz_equal(g.get(), h.get()) != 0);
        }
}

TEST(WordFmpz, ConversionsAndReductionsGiveFlintsValues)
{
    const std::vector<integer> xs = operands();
    // Modulus 1 leaves remainder 0 for every operand, and the last two lie above 2^62. The
    // remainder is that of floor division: -1 mod 3 is 2, where the % operator gives -1.
    const ulong moduli[] = {1, 3, 1000, 2147483648UL, Moravex::primes_above_2_62[0], UWORD_MAX};
    for (const integer& g : xs) {
        SCOPED_TRACE(g.text());
        EXPECT_EQ(word::bits(g.get()), fmpz_bits(g.get()));
        EXPECT_EQ(word::sgn(g.get()), fmpz_sgn(g.get()));
        EXPECT_EQ(word::fits_si(g.get()), fmpz_fits_si(g.get()) != 0);
        // get_si has a defined result only for values that fit: of the operands at 2^63, the
        // negative one fits and the positive one does not.
        if (fmpz_fits_si(g.get())) {
            EXPECT_EQ(word::get_si(g.get()), fmpz_get_si(g.get()));
        }
        slong want_exp = 0;
        slong got_exp = 0;
        // The mantissas are compared exactly, so rounding must agree too: 2^53 + 1 needs 54 bits,
        // one more than a double holds.
        EXPECT_EQ(word::get_d_2exp(&got_exp, g.get()), fmpz_get_d_2exp(&want_exp, g.get()));
        EXPECT_EQ(got_exp, want_exp);
        for (const ulong m : moduli)
            EXPECT_EQ(word::fdiv_ui(g.get(), m), fmpz_fdiv_ui(g.get(), m)) << "mod " << m;
        integer absolute;
        word::abs(absolute.get(), g.get());
        // Equal magnitude and a sign that is not negative together fix the absolute value, without
        // calling FLINT's own fmpz_abs.
        EXPECT_EQ(fmpz_cmpabs(absolute.get(), g.get()), 0);
        EXPECT_GE(fmpz_sgn(absolute.get()), 0);
        // Through GMP and back, into integers that held a large value before.
        mpz_t through;
        mpz_init(through);
        word::get_mpz(through, g.get());
        integer back("-85070591730234615865843651857942052864");
        word::set_mpz(back.get(), through);
        // Cleared before the comparison, so back must own its value and not refer to the limbs of
        // through.
        mpz_clear(through);
        EXPECT_TRUE(fmpz_equal(back.get(), g.get())) << back.text();
        integer copy("85070591730234615865843651857942052864");
        word::set(copy.get(), g.get());
        EXPECT_TRUE(fmpz_equal(copy.get(), g.get())) << copy.text();
    }
}

TEST(WordFmpz, RowContentAndExactDivisionGiveFlintsValues)
{
    // Rows of words, one with 2^62 - 1 and its negative (the largest
    // words), and rows with one large entry, which go to FLINT whole.
    const std::vector<std::vector<const char*>> rows = {
        {"0", "0", "0"},
        {"6", "-9", "15"},
        {"4611686018427387903", "-4611686018427387903", "0"},
        {"-2305843009213693952", "1152921504606846976", "0"},
        {"12", "18", "9223372036854775808"},
        {"0", "-7"},
    };
    for (const auto& texts : rows) {
        std::vector<integer> row;
        for (const char* t : texts)
            row.emplace_back(t);
        // These are bare copies of the words in row, so they must not be written or cleared, and
        // row must outlive them.
        std::vector<fmpz> entries;
        for (const integer& x : row)
            entries.push_back(*x.get());  // borrowed: row keeps them
        const auto n = static_cast<slong>(entries.size());
        integer want;
        integer got;
        // The content is the non-negative gcd of the entries: 6, -9, 15 give 3, and the exact
        // division below then leaves 2, -3, 5. For 12, 18 and 2^63 it is 2.
        _fmpz_vec_content(want.get(), entries.data(), n);
        word::vec_content(got.get(), entries.data(), n);
        EXPECT_TRUE(fmpz_equal(want.get(), got.get())) << texts[0] << ": " << got.text();
        // A row of zeros has content 0, by which nothing can be divided.
        if (fmpz_is_zero(want.get()))
            continue;
        fmpz* want_row = _fmpz_vec_init(n);
        fmpz* got_row = _fmpz_vec_init(n);
        _fmpz_vec_scalar_divexact_fmpz(want_row, entries.data(), n, want.get());
        word::vec_divexact(got_row, entries.data(), n, got.get());
        EXPECT_TRUE(_fmpz_vec_equal(want_row, got_row, n)) << texts[0];
        _fmpz_vec_clear(want_row, n);
        _fmpz_vec_clear(got_row, n);
    }
}

TEST(WordPrimes, TableAndInversesAreFlints)
{
    // Starts at 2^62 and steps from prime to prime, so the table must list the primes above it in
    // order with none skipped.
    ulong p = UWORD(1) << 62;
    for (std::size_t q = 0; q < Moravex::primes_above_2_62_count; ++q) {
        p = n_nextprime(p, 1);
        EXPECT_EQ(Moravex::primes_above_2_62[q], p) << q;
    }
    const ulong prime = Moravex::primes_above_2_62[0];
    // prime - 1 is -1 modulo prime and thus its own inverse. The last value is the next table
    // entry reduced, which is the gap between the two primes.
    const ulong values[] = {1,         2,         3,         2147483648UL,
                            prime / 2, prime - 2, prime - 1, Moravex::primes_above_2_62[1] % prime};
    for (const ulong x : values)
        EXPECT_EQ(Moravex::inverse_mod(x, prime), n_invmod(x, prime)) << x;
    // No inverse: 0, and a shared factor.
    EXPECT_EQ(Moravex::inverse_mod(0, prime), 0u);
    // 6 and 1000 share the factor 2.
    EXPECT_EQ(Moravex::inverse_mod(6, 1000), 0u);
    // 7 * 143 = 1001, which is 1 modulo 1000.
    EXPECT_EQ(Moravex::inverse_mod(7, 1000), 143u);
}

}  // namespace
