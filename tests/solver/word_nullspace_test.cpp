// The line of a few integer rows in words against FLINT's nullspace: rows
// with one line, with dependent rows among them, with a nullspace of 0 or of
// more than a line, and rows at and past the size the bound allows.
#include "solver/word_nullspace.hpp"

#include <gtest/gtest.h>

#include <flint/fmpz_mat.h>

#include <cstdint>
#include <vector>

namespace {

using vorlith::word_line;

struct nullspace_case {
    const char* name;
    std::size_t d;
    std::vector<std::int64_t> rows;
    word_line expected;
};

// FLINT's primitive line of the rows, or an empty vector where the
// nullspace is not one line.
std::vector<std::int64_t> flint_line(const std::vector<std::int64_t>& rows, std::size_t d)
{
    const auto count = static_cast<slong>(rows.size() / d);
    const auto n = static_cast<slong>(d);
    fmpz_mat_t a;
    fmpz_mat_t basis;
    fmpz_mat_init(a, count, n);
    fmpz_mat_init(basis, n, n);
    for (slong i = 0; i < count; ++i)
        for (slong j = 0; j < n; ++j)
            fmpz_set_si(fmpz_mat_entry(a, i, j), rows[static_cast<std::size_t>(i * n + j)]);
    std::vector<std::int64_t> line;
    if (fmpz_mat_nullspace(basis, a) == 1) {
        fmpz_t g;
        fmpz_init(g);
        for (slong j = 0; j < n; ++j)
            fmpz_gcd(g, g, fmpz_mat_entry(basis, j, 0));
        for (slong j = 0; j < n; ++j) {
            fmpz_divexact(fmpz_mat_entry(basis, j, 0), fmpz_mat_entry(basis, j, 0), g);
            line.push_back(fmpz_get_si(fmpz_mat_entry(basis, j, 0)));
        }
        fmpz_clear(g);
    }
    fmpz_mat_clear(basis);
    fmpz_mat_clear(a);
    return line;
}

TEST(WordNullspace, LineIsFlintsUpToSignAndLargeRowsAreLeft)
{
    // 4 columns: Hadamard's bound 3 (b + 1) bits allows entries of b = 19 bits.
    const std::int64_t big = (std::int64_t{1} << 19) - 1;
    const std::int64_t past = std::int64_t{1} << 19;
    const std::vector<nullspace_case> cases = {
        {"one line in 3", 3, {1, 2, 3, 4, 5, 6}, word_line::line},
        {"a zero column first", 3, {0, 2, 3, 0, 5, 7}, word_line::line},
        {"dependent rows",
         4,
         {1, 0, 2, 1, 2, 0, 4, 2, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 3, 2},
         word_line::line},
        {"rank two of four",
         4,
         {1, 0, 2, 1, 2, 0, 4, 2, 0, 1, 1, 1, 3, 4, 10, 7},
         word_line::not_a_line},
        {"content to divide", 3, {2, 4, 6, 0, 6, 3}, word_line::line},
        {"full rank", 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, word_line::not_a_line},
        {"a plane", 4, {1, 1, 1, 1, 2, 2, 2, 2}, word_line::not_a_line},
        {"near the bound",
         4,
         {big, 1, -big, 3, 5, big - 1, 7, -big, -big, 2, big, big},
         word_line::line},
        {"past the bound", 4, {past, 1, 0, 0, 0, past, 1, 0, 0, 0, past, 1}, word_line::too_large},
    };
    for (const nullspace_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int64_t> line(c.d);
        std::vector<std::int64_t> scratch;
        const word_line found = vorlith::word_nullspace_line(c.rows.data(), c.rows.size() / c.d,
                                                             c.d, line.data(), scratch);
        ASSERT_EQ(found, c.expected);
        if (found == word_line::too_large)
            continue;
        const std::vector<std::int64_t> want = flint_line(c.rows, c.d);
        if (found == word_line::not_a_line) {
            EXPECT_TRUE(want.empty());
            continue;
        }
        ASSERT_EQ(want.size(), c.d);
        std::vector<std::int64_t> negated(c.d);
        for (std::size_t j = 0; j < c.d; ++j)
            negated[j] = -want[j];
        EXPECT_TRUE(line == want || line == negated);
    }
}

}  // namespace
