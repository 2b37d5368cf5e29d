// The fraction-free elimination: its contract checked exactly on a table of
// cases (rank-deficient, dependent rows with huge entries, magnitudes near
// 1e8 and far beyond, zero and empty matrices), and its agreement with the
// double elimination's rank, pivot order and rays wherever doubles are exact.
#include "solver/initial_basis.hpp"

#include "numeric/exact_integer.hpp"
#include "tests/solver/support.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using Moravex::exact_integer;
using ematrix = Moravex::matrix<exact_integer>;
using vorlith_test::dmatrix;

ematrix from_text(const std::vector<std::vector<std::string>>& rows, std::size_t ncols)
{
    ematrix m(rows.size(), ncols);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < ncols; ++j)
            m(i, j) = exact_integer::from_string(rows[i].at(j));
    return m;
}

// The rank over the rationals, by plain elimination in GMP's fractions.
std::size_t rational_rank(std::vector<std::vector<mpq_class>> a)
{
    std::size_t rank = 0;
    const std::size_t cols = a.empty() ? 0 : a[0].size();
    for (std::size_t c = 0; c < cols && rank < a.size(); ++c) {
        std::size_t p = rank;
        while (p < a.size() && a[p][c] == 0)
            ++p;
        if (p == a.size())
            continue;
        std::swap(a[p], a[rank]);
        for (std::size_t i = 0; i < a.size(); ++i)
            if (i != rank && a[i][c] != 0) {
                const mpq_class f = a[i][c] / a[rank][c];
                for (std::size_t j = c; j < cols; ++j)
                    a[i][j] -= f * a[rank][j];
            }
        ++rank;
    }
    return rank;
}

std::vector<std::vector<mpq_class>> rational_rows(const ematrix& m)
{
    std::vector<std::vector<mpq_class>> rows(m.nrows(), std::vector<mpq_class>(m.ncols()));
    for (std::size_t i = 0; i < m.nrows(); ++i)
        for (std::size_t j = 0; j < m.ncols(); ++j)
            rows[i][j] = mpq_class(m(i, j).to_mpz());
    return rows;
}

exact_integer row_dot(const ematrix& a, std::size_t i, const ematrix& b, std::size_t k)
{
    return Moravex::dot(a.row_data(i), b.row_data(k), a.ncols());
}

struct exact_basis {
    ematrix start_rays;
    ematrix null_basis;
    ematrix reduced;
    std::size_t rank = 0;
    std::vector<std::size_t> index;
};

exact_basis run_exact(const ematrix& src)
{
    exact_basis out;
    // Stale contents of the outputs must not leak into the results.
    out.start_rays = ematrix(2, 2);
    out.start_rays(0, 0) = 7;
    out.null_basis = ematrix(3, 1);
    out.reduced = ematrix(1, 4);
    out.rank = 99;
    Moravex::vector<std::size_t> index(src.nrows());
    for (std::size_t i = 0; i < src.nrows(); ++i)
        index[i] = i;
    vorlith::initial_basis(src, out.start_rays, out.null_basis, out.reduced, out.rank, index);
    out.index.assign(index.data(), index.data() + index.size());
    return out;
}

// Every relation the solver relies on, tested exactly.
void expect_contract(const ematrix& src, const exact_basis& b)
{
    const std::size_t m = src.nrows();
    const std::size_t n = src.ncols();
    const std::size_t r = b.rank;
    ASSERT_EQ(r, rational_rank(rational_rows(src)));
    ASSERT_EQ(b.start_rays.nrows(), r);
    ASSERT_EQ(b.null_basis.nrows(), n - r);
    // reduced keeps the pivot rows and the zero rows left when the columns ran out.
    ASSERT_LE(r, b.reduced.nrows());
    ASSERT_LE(b.reduced.nrows(), n);
    ASSERT_EQ(b.reduced.ncols(), m);
    if (r != 0) {
        ASSERT_EQ(b.start_rays.ncols(), n);
    }
    if (n - r != 0) {
        ASSERT_EQ(b.null_basis.ncols(), n);
    }

    std::vector<bool> seen(m, false);
    for (std::size_t q = 0; q < m; ++q) {
        ASSERT_LT(b.index[q], m);
        ASSERT_FALSE(seen[b.index[q]]) << "index is not a permutation";
        seen[b.index[q]] = true;
    }
    for (std::size_t k = 0; k < b.reduced.nrows(); ++k)
        for (std::size_t q = 0; q < m; ++q) {
            if (k >= r) {
                EXPECT_TRUE(b.reduced(k, q).is_zero()) << "reduced row " << k << " past the rank";
                continue;
            }
            const exact_integer value = row_dot(src, b.index[q], b.start_rays, k);
            EXPECT_EQ(b.reduced(k, q), value) << "reduced(" << k << ", " << q << ")";
            if (q < r) {
                EXPECT_EQ(value.sign(), q == k ? 1 : 0) << "(" << k << ", " << q << ")";
            }
        }
    for (std::size_t k = 0; k < b.null_basis.nrows(); ++k)
        for (std::size_t i = 0; i < m; ++i)
            EXPECT_TRUE(row_dot(src, i, b.null_basis, k).is_zero()) << "null row " << k;
    for (const ematrix* rows : {&b.start_rays, &b.null_basis})
        for (std::size_t k = 0; k < rows->nrows(); ++k)
            EXPECT_EQ(Moravex::gcd(rows->row_data(k), n), exact_integer(1))
                << "row " << k << " is not primitive";
    // The start rows and the null rows together are a basis of the whole space.
    std::vector<std::vector<mpq_class>> all = rational_rows(b.start_rays);
    for (auto& row : rational_rows(b.null_basis))
        all.push_back(row);
    EXPECT_EQ(rational_rank(all), n);
}

struct exact_case {
    std::string name;
    std::vector<std::vector<std::string>> src;
    std::size_t ncols;
    std::size_t rank;
    std::vector<std::size_t> index;                    ///< the pivot order expected, first entries
    std::vector<std::vector<std::string>> start_rays;  ///< when given, exactly these rows
};

void PrintTo(const exact_case& c, std::ostream* os) { *os << c.name; }

class ExactInitialBasis : public ::testing::TestWithParam<exact_case> {};

TEST_P(ExactInitialBasis, KeepsTheContract)
{
    const exact_case& c = GetParam();
    const ematrix src = from_text(c.src, c.ncols);
    const ematrix before = src;
    const exact_basis b = run_exact(src);
    expect_contract(src, b);
    EXPECT_EQ(b.rank, c.rank);
    for (std::size_t q = 0; q < c.index.size(); ++q)
        EXPECT_EQ(b.index[q], c.index[q]) << "index[" << q << "]";
    if (!c.start_rays.empty()) {
        const ematrix expected = from_text(c.start_rays, c.ncols);
        for (std::size_t k = 0; k < expected.nrows(); ++k)
            for (std::size_t j = 0; j < c.ncols; ++j)
                EXPECT_EQ(b.start_rays(k, j), expected(k, j))
                    << "start_rays(" << k << ", " << j << ")";
    }
    for (std::size_t i = 0; i < src.nrows(); ++i)
        for (std::size_t j = 0; j < src.ncols(); ++j)
            EXPECT_EQ(src(i, j), before(i, j)) << "src changed";
}

const exact_case exact_cases[] = {
    // Equal magnitudes: the lowest column wins; a negative pivot is negated first.
    {"TiesAndNegativePivot",
     {{"0", "-2"}, {"1", "0"}, {"1", "1"}},
     2,
     2,
     {1, 0, 2},
     {{"1", "0"}, {"0", "-1"}}},
    {"DependentRowRemoved", {{"1", "2"}, {"2", "4"}}, 2, 1, {1, 0}, {{"1", "0"}}},
    {"ZeroMatrix", {{"0", "0", "0"}, {"0", "0", "0"}}, 3, 0, {0, 1}, {}},
    {"NoRows", {}, 3, 0, {}, {}},
    {"NoColumns", {{}, {}}, 0, 0, {0, 1}, {}},
    {"OneRowOfManyColumns",
     {{"0", "3", "0", "-6", "9", "0", "1"}},
     7,
     1,
     {0},
     {{"0", "1", "0", "0", "0", "0", "0"}}},
    // A triple of 1e8-type rows: the segment [0, 1e8] and its neighbours, where a
    // tolerance of 1e-8 relative to the pivot loses the small entries.
    {"MagnitudesNear1e8", {{"0", "1"}, {"100000000", "-1"}, {"100000001", "-1"}}, 2, 2, {2}, {}},
    // Rows that differ in the last digit of 30-digit entries, one dependent combination.
    {"DependentRowsWithHugeEntries",
     {{"1000000000000000000000000000001", "3", "-999999999999999999999999999999"},
      {"2000000000000000000000000000002", "6", "-1999999999999999999999999999998"},
      {"1", "1000000000000000000000000000000", "0"},
      {"1000000000000000000000000000002", "1000000000000000000000000000003",
       "-999999999999999999999999999999"}},
     3,
     2,
     {},
     {}},
    // Entries of the size of the kkd families' data (about 1e28), full rank.
    {"FullRankNear1e28",
     {{"9999999999999999999999999999", "1", "0", "-7"},
      {"1", "-9999999999999999999999999998", "5", "0"},
      {"0", "3", "9999999999999999999999999997", "2"},
      {"-4", "0", "1", "9999999999999999999999999996"}},
     4,
     4,
     {},
     {}},
    // Rank 2 in 5 columns with entries past 2^64 (FLINT's promoted values).
    {"RankDeficientBeyondTheWord",
     {{"18446744073709551616", "0", "1", "2", "3"},
      {"0", "18446744073709551617", "1", "1", "1"},
      {"18446744073709551616", "18446744073709551617", "2", "3", "4"},
      {"36893488147419103232", "-18446744073709551617", "1", "3", "5"}},
     5,
     2,
     {},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExactInitialBasis, ::testing::ValuesIn(exact_cases),
                         vorlith_test::case_name());

// Where every double of the double elimination is exact, both eliminations
// take the same pivots: the same rank and index, and each start, null and
// reduced row of the one a positive multiple of the other's.
void expect_positive_multiple(const ematrix& exact, const dmatrix& approx, const char* what)
{
    ASSERT_EQ(exact.nrows(), approx.nrows()) << what;
    if (exact.ncols() == 0)
        return;
    for (std::size_t k = 0; k < exact.nrows(); ++k) {
        // exact_k = c * approx_k with c > 0: compare through the largest entry.
        std::size_t lead = 0;
        for (std::size_t j = 0; j < exact.ncols(); ++j)
            if (Moravex::compare_magnitudes(exact(k, j), exact(k, lead)) > 0)
                lead = j;
        const mpq_class a_lead(approx(k, lead));
        const mpq_class e_lead(exact(k, lead).to_mpz());
        EXPECT_EQ(sgn(a_lead), sgn(e_lead)) << what << " row " << k;
        for (std::size_t j = 0; j < exact.ncols(); ++j)
            EXPECT_EQ(mpq_class(exact(k, j).to_mpz()) * a_lead, mpq_class(approx(k, j)) * e_lead)
                << what << " (" << k << ", " << j << ")";
    }
}

// Whether the double results satisfy their relations exactly in rationals.
bool double_results_are_exact(const dmatrix& src, const dmatrix& start, const dmatrix& null_basis,
                              const dmatrix& reduced, const Moravex::vector<std::size_t>& index)
{
    for (std::size_t k = 0; k < null_basis.nrows(); ++k)
        for (std::size_t i = 0; i < src.nrows(); ++i) {
            mpq_class v = 0;
            for (std::size_t j = 0; j < src.ncols(); ++j)
                v += mpq_class(src(i, j)) * mpq_class(null_basis(k, j));
            if (v != 0)
                return false;
        }
    for (std::size_t k = 0; k < start.nrows(); ++k)
        for (std::size_t q = 0; q < src.nrows(); ++q) {
            mpq_class v = 0;
            for (std::size_t j = 0; j < src.ncols(); ++j)
                v += mpq_class(src(index[q], j)) * mpq_class(start(k, j));
            if (v != mpq_class(reduced(k, q)))
                return false;
        }
    return true;
}

TEST(ExactInitialBasis, AgreesWithTheDoubleEliminationWhereDoublesAreExact)
{
    int compared = 0;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        vorlith_test::rng g(seed);
        const std::size_t m = static_cast<std::size_t>(g.uniform(0, 6));
        const std::size_t n = static_cast<std::size_t>(g.uniform(0, 6));
        dmatrix a(m, n);
        ematrix e(m, n);
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                // Few distinct small values: ties, zeros and dependent rows are common.
                const int v = g.uniform(0, 2) == 0 ? 0 : g.uniform(-2, 2) * (1 << g.uniform(0, 3));
                a(i, j) = v;
                e(i, j) = v;
            }
        if (m > 2 && g.uniform(0, 1) == 0)
            for (std::size_t j = 0; j < n; ++j) {
                a(m - 1, j) = a(0, j) * 2 - a(1, j);
                e(m - 1, j) = e(0, j) * 2 - e(1, j);
            }
        dmatrix start, null_basis, reduced;
        std::size_t rank = 0;
        Moravex::vector<std::size_t> index(m);
        for (std::size_t i = 0; i < m; ++i)
            index[i] = i;
        vorlith::initial_basis(a, start, null_basis, reduced, rank, index, 1e-8);
        const exact_basis b = run_exact(e);
        expect_contract(e, b);
        if (!double_results_are_exact(a, start, null_basis, reduced, index))
            continue;
        ++compared;
        EXPECT_EQ(b.rank, rank);
        for (std::size_t q = 0; q < m; ++q)
            EXPECT_EQ(b.index[q], index[q]) << "index[" << q << "]";
        expect_positive_multiple(b.start_rays, start, "start_rays");
        expect_positive_multiple(b.null_basis, null_basis, "null_basis");
        expect_positive_multiple(b.reduced, reduced, "reduced");
    }
    // Most of these small systems keep the doubles exact; the comparison must not be vacuous.
    EXPECT_GT(compared, 200) << compared;
}

}  // namespace
