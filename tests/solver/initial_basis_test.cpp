// Gauss-Jordan elimination of the transpose: exact results on small cases
// (pivot choice, sign, removed rows, null-space order) and its invariants on
// random matrices of known rank.
#include "solver/initial_basis.hpp"

#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace vorlith_test;

struct basis_case {
    std::string name;
    row_vectors src;
    std::size_t ncols;
    double eps;
    std::size_t rank;
    std::vector<std::size_t> index;
    row_vectors start_rays;
    row_vectors reduced;
    std::size_t reduced_cols;
    row_vectors null_basis;
};

void PrintTo(const basis_case& c, std::ostream* os) { *os << c.name; }

void expect_rows_eq(const dmatrix& got, const row_vectors& want, std::size_t ncols,
                    const char* what)
{
    ASSERT_EQ(got.nrows(), want.size()) << what;
    if (!want.empty()) {
        ASSERT_EQ(got.ncols(), ncols) << what;
    }
    for (std::size_t i = 0; i < want.size(); ++i)
        for (std::size_t j = 0; j < ncols; ++j)
            EXPECT_EQ(got(i, j), want[i][j]) << what << " (" << i << ", " << j << ")";
}

class InitialBasisExample : public ::testing::TestWithParam<basis_case> {};

TEST_P(InitialBasisExample, GivesExactResults)
{
    const basis_case& c = GetParam();
    const dmatrix src = to_matrix(c.src, c.ncols);
    const dmatrix src_before = to_matrix(c.src, c.ncols);
    // Stale contents of the outputs must not leak into the results.
    dmatrix start(2, 2), null_basis(3, 1), reduced(1, 4);
    start(0, 0) = 7.0;
    null_basis(1, 0) = 7.0;
    std::size_t rank = 99;
    Moravex::vector<std::size_t> index(c.src.size() + 2);
    for (std::size_t i = 0; i < index.size(); ++i)
        index[i] = i;

    vorlith::initial_basis(src, start, null_basis, reduced, rank, index, c.eps);

    EXPECT_EQ(rank, c.rank);
    for (std::size_t q = 0; q < c.index.size(); ++q)
        EXPECT_EQ(index[q], c.index[q]) << "index[" << q << "]";
    expect_rows_eq(start, c.start_rays, c.ncols, "start_rays");
    expect_rows_eq(reduced, c.reduced, c.reduced_cols, "reduced");
    expect_rows_eq(null_basis, c.null_basis, c.ncols, "null_basis");
    EXPECT_EQ(null_basis.ncols(), c.ncols);
    EXPECT_EQ(to_rows(src), to_rows(src_before)) << "src changed";
}

const basis_case basis_cases[] = {
    // Equal magnitudes: the lowest column wins; a negative pivot is negated first.
    {"TiesAndNegativePivot",
     {{0, -2}, {1, 0}, {1, 1}},
     2,
     1e-8,
     2,
     {1, 0, 2},
     {{1, 0}, {0, -0.5}},
     {{1, 0, 1}, {0, 1, -0.5}},
     3,
     {}},
    // The loop stops when all columns are used; the exactly-zero rows stay in reduced.
    {"OneRowKeepsZeroRows",
     {{1, 1, 0}},
     3,
     1e-8,
     1,
     {0},
     {{1, 0, 0}},
     {{1}, {0}, {0}},
     1,
     {{-1, 1, 0}, {0, 0, 1}}},
    {"DependentRowRemoved",
     {{1, 2}, {2, 4}},
     2,
     1e-8,
     1,
     {1, 0},
     {{0.5, 0}},
     {{1, 0.5}},
     2,
     {{-2, 1}}},
    {"TwoUnitRows",
     {{1, 0, 0}, {0, 1, 0}},
     3,
     1e-8,
     2,
     {0, 1},
     {{1, 0, 0}, {0, 1, 0}},
     {{1, 0}, {0, 1}, {0, 0}},
     2,
     {{0, 0, 1}}},
    // A null row found during the loop comes before the rows left at the end.
    {"NullRowsFoundBeforeLeftOver",
     {{0, 1, 0}},
     3,
     1e-8,
     1,
     {0},
     {{0, 1, 0}},
     {{1}, {0}},
     1,
     {{1, 0, 0}, {0, 0, 1}}},
    // reduced is 3 x 0: the loop has no column to work on.
    {"NoRows", {}, 3, 1e-8, 0, {}, {}, {{}, {}, {}}, 0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    // A candidate of magnitude exactly eps counts as zero.
    {"EntriesAtEpsAreZero",
     {{1e-8, 0}, {0, -1e-8}},
     2,
     1e-8,
     0,
     {0, 1},
     {},
     {},
     2,
     {{1, 0}, {0, 1}}},
    {"NoColumns", {{}, {}}, 0, 1e-8, 0, {0, 1}, {}, {}, 0, {}},
    // The cone of the solver's worked example: pivots 1, 3, 2.
    {"WorkedExample",
     {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}},
     3,
     1e-8,
     3,
     {0, 2, 1, 3},
     {{-0.5, 0.5, 0.5}, {0, -1, 0}, {0.5, 0.5, 0.5}},
     {{1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 1}},
     4,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, InitialBasisExample, ::testing::ValuesIn(basis_cases), case_name());

// Random products of a k x q and a q x n factor have rank q; the results
// must satisfy the elimination's relations whatever pivots were taken, also
// when the pivots are taken in the rows' order.
TEST(InitialBasis, RandomMatricesOfKnownRank)
{
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        rng g(seed);
        const std::size_t m = static_cast<std::size_t>(g.uniform(1, 7));
        const std::size_t n = static_cast<std::size_t>(g.uniform(1, 6));
        const std::size_t q =
            static_cast<std::size_t>(g.uniform(0, static_cast<int>(std::min(m, n))));
        row_vectors left(m, std::vector<double>(q)), right(q, std::vector<double>(n));
        for (auto& row : left)
            for (double& v : row)
                v = g.uniform(-3, 3);
        for (auto& row : right)
            for (double& v : row)
                v = g.uniform(-3, 3);
        row_vectors a(m, std::vector<double>(n, 0.0));
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t k = 0; k < q; ++k)
                for (std::size_t j = 0; j < n; ++j)
                    a[i][j] += left[i][k] * right[k][j];
        const std::size_t expected_rank = rank_of(a);

        for (bool keep_order : {false, true}) {
            SCOPED_TRACE(keep_order ? "order kept" : "default exchanges");
            const dmatrix src = to_matrix(a, n);
            dmatrix start, null_basis, reduced;
            std::size_t rank = 0;
            Moravex::vector<std::size_t> index(m);
            for (std::size_t i = 0; i < m; ++i)
                index[i] = i;
            vorlith::initial_basis(src, start, null_basis, reduced, rank, index, 1e-8, keep_order);

            ASSERT_EQ(rank, expected_rank);
            if (keep_order) {
                // Pivot rows, then the others, each in the order of src; each
                // row left out depends on the pivot rows before it.
                for (std::size_t i = 1; i < m; ++i) {
                    if (i != rank) {
                        EXPECT_LT(index[i - 1], index[i]);
                    }
                }
                for (std::size_t i = rank; i < m; ++i) {
                    row_vectors before;
                    for (std::size_t k = 0; k < rank && index[k] < index[i]; ++k)
                        before.push_back(a[index[k]]);
                    const std::size_t without = rank_of(before);
                    before.push_back(a[index[i]]);
                    EXPECT_EQ(rank_of(before), without) << "row " << index[i] << " left out";
                }
            }
            ASSERT_EQ(start.nrows(), rank);
            ASSERT_EQ(null_basis.nrows(), n - rank);
            std::vector<bool> seen(m, false);
            for (std::size_t i = 0; i < m; ++i) {
                ASSERT_LT(index[i], m);
                EXPECT_FALSE(seen[index[i]]) << "index is not a permutation";
                seen[index[i]] = true;
            }
            for (std::size_t k = 0; k < rank; ++k)
                for (std::size_t col = 0; col < m; ++col) {
                    double v = 0.0;
                    for (std::size_t j = 0; j < n; ++j)
                        v += start(k, j) * a[index[col]][j];
                    EXPECT_NEAR(reduced(k, col), v, 1e-9);
                    if (col < rank) {
                        EXPECT_EQ(reduced(k, col), k == col ? 1.0 : 0.0);
                    }
                }
            for (std::size_t k = rank; k < reduced.nrows(); ++k)
                for (std::size_t col = 0; col < m; ++col)
                    EXPECT_EQ(reduced(k, col), 0.0);
            for (std::size_t k = 0; k < null_basis.nrows(); ++k)
                for (std::size_t i = 0; i < m; ++i) {
                    double v = 0.0;
                    for (std::size_t j = 0; j < n; ++j)
                        v += null_basis(k, j) * a[i][j];
                    EXPECT_NEAR(v, 0.0, 1e-9);
                }
            EXPECT_EQ(rank_of(to_rows(null_basis)), n - rank);
        }
    }
}

}  // namespace
