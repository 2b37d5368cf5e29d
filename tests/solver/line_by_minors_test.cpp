// The line of d - 1 integer rows from their minors modulo word primes: the
// primitive nullspace vector wherever the rows have rank d - 1, from one
// prime up to several (the Chinese remainder steps differ), with equations
// among the rows, with or without a direction to guess from (right or
// wrong), and no answer where the rank is lower or the entries are too large
// for the primes.
#include "solver/line_by_minors.hpp"

#include "numeric/exact_integer.hpp"

#include <gtest/gtest.h>

#include <flint/fmpz_mat.h>
#include <flint/ulong_extras.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Moravex::exact_integer;
using exact_matrix = Moravex::matrix<exact_integer>;

// rows x cols entries of at most bits bits and random signs.
exact_matrix random_rows(std::size_t rows, std::size_t cols, unsigned bits, std::uint32_t seed)
{
    std::mt19937_64 random(seed);
    exact_matrix m(rows, cols);
    for (std::size_t k = 0; k < rows * cols; ++k) {
        fmpz* x = m.mutable_data()[k].raw();
        unsigned made = 0;
        for (; made < bits; made += 32) {
            fmpz_mul_2exp(x, x, 32);
            fmpz_add_ui(x, x, random() & 0xffffffffU);
        }
        fmpz_fdiv_q_2exp(x, x, made - bits);
        if (random() & 1U)
            fmpz_neg(x, x);
    }
    return m;
}

// The primitive nullspace vector of the rows (and eqs) by FLINT's fraction-free
// elimination, its first nonzero entry positive; empty where it is not a line.
std::vector<exact_integer> reference_line(const exact_matrix& ineqs,
                                          const std::vector<std::uint32_t>& rows,
                                          const exact_matrix& eqs)
{
    const std::size_t d = ineqs.ncols();
    fmpz_mat_t system, basis;
    fmpz_mat_init(system, static_cast<slong>(rows.size() + eqs.nrows()), static_cast<slong>(d));
    fmpz_mat_init(basis, static_cast<slong>(d), static_cast<slong>(d));
    for (std::size_t t = 0; t < rows.size() + eqs.nrows(); ++t)
        for (std::size_t j = 0; j < d; ++j)
            fmpz_set(fmpz_mat_entry(system, static_cast<slong>(t), static_cast<slong>(j)),
                     t < rows.size() ? ineqs(rows[t], j).raw() : eqs(t - rows.size(), j).raw());
    std::vector<exact_integer> v;
    if (fmpz_mat_nullspace(basis, system) == 1) {
        v.resize(d);
        exact_integer content;
        for (std::size_t j = 0; j < d; ++j) {
            fmpz_set(v[j].raw(), fmpz_mat_entry(basis, static_cast<slong>(j), 0));
            fmpz_gcd(content.raw(), content.raw(), v[j].raw());
        }
        for (exact_integer& x : v)
            fmpz_divexact(x.raw(), x.raw(), content.raw());
    }
    fmpz_mat_clear(basis);
    fmpz_mat_clear(system);
    return v;
}

// v with its first nonzero entry positive.
std::vector<exact_integer> oriented(std::vector<exact_integer> v)
{
    for (const exact_integer& x : v)
        if (fmpz_sgn(x.raw()) != 0) {
            if (fmpz_sgn(x.raw()) < 0)
                for (exact_integer& y : v)
                    fmpz_neg(y.raw(), y.raw());
            break;
        }
    return v;
}

struct line_case {
    const char* name;
    exact_matrix ineqs;
    exact_matrix eqs;
    std::vector<std::uint32_t> rows;
    bool found;
};

exact_matrix with_row_twice(exact_matrix m)
{
    for (std::size_t j = 0; j < m.ncols(); ++j)
        m(1, j) = m(0, j);
    return m;
}

exact_matrix times(exact_matrix m, long factor)
{
    for (std::size_t k = 0; k < m.nrows() * m.ncols(); ++k)
        m.mutable_data()[k] *= exact_integer(factor);
    return m;
}

// Rows whose first entry is a multiple of the first prime above 2^62 that a
// line may take: modulo that prime the elimination swaps rows where modulo the
// others it does not, and the residues must still agree on one sign.
exact_matrix with_prime_pivot(exact_matrix m)
{
    fmpz_set_ui(m(0, 0).raw(), n_nextprime(UWORD(1) << 62, 1));
    return m;
}

std::vector<line_case> line_cases()
{
    const exact_matrix none;
    const exact_matrix small = random_rows(6, 5, 10, 1);
    return {
        {"one prime", small, none, {0, 2, 3, 5}, true},
        {"rows sharing a factor", times(small, 6), none, {1, 2, 4, 5}, true},
        {"two primes", random_rows(12, 9, 11, 2), none, {0, 1, 2, 4, 5, 7, 9, 11}, true},
        {"three primes", random_rows(5, 5, 40, 3), none, {0, 1, 3, 4}, true},
        {"four primes", random_rows(4, 4, 75, 4), none, {0, 2, 3}, true},
        {"a pivot that vanishes modulo one prime",
         with_prime_pivot(random_rows(3, 4, 62, 10)),
         none,
         {0, 1, 2},
         true},
        {"with equations", random_rows(5, 5, 30, 5), random_rows(2, 5, 30, 6), {1, 4}, true},
        {"two primes with equations",
         random_rows(10, 7, 14, 11),
         random_rows(2, 7, 14, 12),
         {0, 2, 4, 6},
         true},
        {"two primes, rows sharing a factor",
         times(random_rows(12, 9, 8, 13), 35),
         none,
         {1, 2, 3, 5, 6, 8, 10, 11},
         true},
        {"a row twice", with_row_twice(random_rows(4, 4, 20, 7)), none, {0, 1, 2}, false},
        {"too large for the primes", random_rows(4, 4, 200, 8), none, {0, 1, 2}, false},
    };
}

// Directions to guess from: none, the line's own in doubles (the guess
// holds), and one far from it (the guess fails and the primes decide).
std::vector<std::vector<double>> directions_for(const std::vector<exact_integer>& line)
{
    std::vector<double> own;
    std::vector<double> wrong;
    for (std::size_t j = 0; j < line.size(); ++j) {
        own.push_back(fmpz_get_d(line[j].raw()));
        wrong.push_back(j % 2 == 0 ? 1.0 : -0.5);
    }
    return {{}, own, wrong};
}

TEST(LineByMinors, GivesThePrimitiveNullspaceVectorOrNothing)
{
    for (const line_case& c : line_cases()) {
        SCOPED_TRACE(c.name);
        const vorlith::line_by_minors lines(c.ineqs, c.eqs);
        const std::vector<exact_integer> expected = reference_line(c.ineqs, c.rows, c.eqs);
        const std::vector<exact_integer> fallback(c.ineqs.ncols(), exact_integer(1));
        for (const std::vector<double>& direction :
             directions_for(expected.empty() ? fallback : expected)) {
            SCOPED_TRACE(direction.empty() ? "without a direction" : "with a direction");
            vorlith::line_by_minors::workspace space;
            std::vector<exact_integer> v(c.ineqs.ncols());
            const bool found = lines.line(c.rows.data(), c.rows.size(), v.data(), space,
                                          direction.empty() ? nullptr : direction.data());
            ASSERT_EQ(found, c.found);
            if (!found)
                continue;
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(oriented(v), oriented(expected));
        }
    }
}

TEST(LineByMinors, TakesOnlyRowCountsThatLeaveALine)
{
    const exact_matrix rows = random_rows(5, 5, 10, 9);
    const vorlith::line_by_minors lines(rows, exact_matrix());
    vorlith::line_by_minors::workspace space;
    std::vector<exact_integer> v(5);
    const std::vector<std::uint32_t> three{0, 1, 2};
    const std::vector<std::uint32_t> five{0, 1, 2, 3, 4};
    EXPECT_FALSE(lines.line(three.data(), three.size(), v.data(), space));
    EXPECT_FALSE(lines.line(five.data(), five.size(), v.data(), space));
}

}  // namespace
