// Row and column operations, transposition, the product and the scalar sum:
// results, the shapes without elements, other handles left alone, and the
// checks of every operation.
#include "numeric/matrix.hpp"

#include "assertion_report.hpp"
#include "matrix_contents.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace numeric_test {
namespace {

using dmatrix = Moravex::matrix<double>;
using smatrix = Moravex::matrix<std::size_t>;
using dvector = Moravex::vector<double>;
using ddense = dense<double>;

dvector make_vector(std::vector<double> values) { return dvector(values.size(), values.data()); }

std::vector<double> elements(const dvector& v)
{
    return std::vector<double>(v.data(), v.data() + v.size());
}

// A second handle on the operand: every write must leave it as it was.
class MatrixOperationsTest : public testing::Test {
protected:
    // Rebuilt for each test, so changes made by one test do not reach the next.
    dmatrix a = make_matrix<double>(2, 3, {1, 2, 3, 4, 5, 6});
    // Must be declared after a, since members are initialised in declaration order. The copy
    // shares a's storage, so a.refs() is 2 when a test starts and its first real write has to
    // separate the two.
    const dmatrix witness = a;

    void expect_witness_unchanged() const
    {
        EXPECT_EQ(contents(witness), (ddense{2, 3, {1, 2, 3, 4, 5, 6}}));
    }
};

TEST_F(MatrixOperationsTest, SwapColumnsExchangesInEveryRow)
{
    a.swap_columns(0, 2);
    EXPECT_EQ(contents(a), (ddense{2, 3, {3, 2, 1, 6, 5, 4}}));
    expect_witness_unchanged();
}

// The reference count shows whether a copy was made: it would fall from 2 to 1 if the call had
// separated the handle. Equal positions, or a matrix without rows, leave nothing to exchange.
TEST(MatrixOperationsSharingTest, SwapColumnsWithoutEffectMakesNoCopy)
{
    dmatrix square(3);
    const dmatrix square_other(square);
    square.swap_columns(2, 2);
    EXPECT_EQ(square.refs(), 2u);

    dmatrix no_rows(0, 3);
    const dmatrix no_rows_other(no_rows);
    no_rows.swap_columns(0, 1);
    EXPECT_EQ(no_rows.refs(), 2u);
}

// The steps build on each other. After row 1 is negated and row 0 halved to (0.5 1 1.5), adding 4
// times row 0 gives -4 + 2 = -2, -5 + 4 = -1 and -6 + 6 = 0. The first argument of
// add_row_multiple is the row that changes, the second the row that is read.
TEST_F(MatrixOperationsTest, RowArithmeticTouchesOnlyItsRow)
{
    a.scale_row(1, -1);
    EXPECT_EQ(contents(a), (ddense{2, 3, {1, 2, 3, -4, -5, -6}}));
    a.divide_row(0, 2.0);
    EXPECT_EQ(contents(a), (ddense{2, 3, {0.5, 1, 1.5, -4, -5, -6}}));
    a.add_row_multiple(1, 0, 4.0);
    EXPECT_EQ(contents(a), (ddense{2, 3, {0.5, 1, 1.5, -2, -1, 0}}));
    expect_witness_unchanged();
}

TEST_F(MatrixOperationsTest, RemoveRowClosesTheGap)
{
    a.remove_row(0);
    EXPECT_EQ(contents(a), (ddense{1, 3, {4, 5, 6}}));
    // Removing the last remaining row keeps the column count, so the result is 0 x 3 and not 0 x
    // 0.
    a.remove_row(0);
    EXPECT_EQ(contents(a), (ddense{0, 3, {}}));
    expect_witness_unchanged();

    dmatrix three = make_matrix<double>(3, 2, {1, 2, 3, 4, 5, 6});
    // With a middle row removed, the rows before it stay and the row (5 6) moves up.
    three.remove_row(1);
    EXPECT_EQ(contents(three), (ddense{2, 2, {1, 2, 5, 6}}));
}

struct insert_case {
    const char* name;
    ddense before;
    std::size_t pos;
    ddense after;
};

// The inserted row is (7 8 9) throughout. A 0 x 0 matrix has no width yet and takes 3 columns from
// it, while a 0 x 2 matrix keeps its width and the 9 is dropped. A position equal to the row count
// appends.
const insert_case insert_cases[] = {
    {"into_0x0_takes_the_length", {0, 0, {}}, 0, {1, 3, {7, 8, 9}}},
    {"into_0x2_takes_two_entries", {0, 2, {}}, 0, {1, 2, {7, 8}}},
    {"first", {2, 2, {1, 2, 3, 4}}, 0, {3, 2, {7, 8, 1, 2, 3, 4}}},
    {"middle", {2, 2, {1, 2, 3, 4}}, 1, {3, 2, {1, 2, 7, 8, 3, 4}}},
    {"appended", {2, 2, {1, 2, 3, 4}}, 2, {3, 2, {1, 2, 3, 4, 7, 8}}},
};

TEST(MatrixInsertRowTest, InsertsTheFirstEntriesOfTheRow)
{
    const dvector row = make_vector({7, 8, 9});
    for (const insert_case& c : insert_cases) {
        SCOPED_TRACE(c.name);
        dmatrix m = make_matrix<double>(c.before.nrows, c.before.ncols, c.before.elements);
        // Makes m shared before the insertion, so the test also shows that the other handle keeps
        // the old rows.
        const dmatrix other(m);
        m.insert_row(c.pos, row);
        EXPECT_EQ(contents(m), c.after);
        EXPECT_EQ(contents(other), c.before);
    }
}

TEST_F(MatrixOperationsTest, RowsMoveBetweenMatrixAndVector)
{
    const dvector copy = a.row_copy(1);
    EXPECT_EQ(elements(copy), (std::vector<double>{4, 5, 6}));
    // Still shared with the witness: copying a row out is a read and must not separate the
    // storage.
    EXPECT_EQ(a.refs(), 2u);
    // Row 2 is valid in a 3 x 0 matrix, but it has no entries, so the vector comes back empty.
    EXPECT_TRUE(dmatrix(3, 0).row_copy(2).is_empty());

    // The vector may be longer than the row; the first three entries are used and the 10 is
    // ignored. A shorter one fails the check listed in operation_sites.
    a.set_row(0, make_vector({7, 8, 9, 10}));
    EXPECT_EQ(contents(a), (ddense{2, 3, {7, 8, 9, 4, 5, 6}}));
    expect_witness_unchanged();

    // Hands back the row and removes it from the matrix, so the former row 1 becomes row 0.
    const dvector taken = a.extract_row(0);
    EXPECT_EQ(elements(taken), (std::vector<double>{7, 8, 9}));
    EXPECT_EQ(contents(a), (ddense{1, 3, {4, 5, 6}}));
}

struct transpose_case {
    ddense before;
    ddense after;
};

// Shapes without elements must still exchange their dimensions. For 1 x 2 the stored order stays
// (1 2) and the dimensions alone change, whereas 2 x 3 needs its elements reordered.
const transpose_case transpose_cases[] = {
    {{2, 3, {1, 2, 3, 4, 5, 6}}, {3, 2, {1, 4, 2, 5, 3, 6}}},
    {{0, 3, {}}, {3, 0, {}}},
    {{3, 0, {}}, {0, 3, {}}},
    {{0, 0, {}}, {0, 0, {}}},
    {{1, 2, {1, 2}}, {2, 1, {1, 2}}},
};

TEST(MatrixTransposeTest, TransposesEveryShape)
{
    for (const transpose_case& c : transpose_cases) {
        SCOPED_TRACE(testing::PrintToString(c.before));
        dmatrix m = make_matrix<double>(c.before.nrows, c.before.ncols, c.before.elements);
        EXPECT_EQ(contents(Moravex::transposed(m)), c.after);
        EXPECT_EQ(contents(m), c.before);
        // Taken after the free function has been checked and before the in-place call, so that
        // transpose() works on shared storage and must leave this handle alone.
        const dmatrix other(m);
        m.transpose();
        EXPECT_EQ(contents(m), c.after);
        EXPECT_EQ(contents(other), c.before);
    }
}

TEST_F(MatrixOperationsTest, AssignDiagonalSetsTheLeadingDiagonal)
{
    // The diagonal ends at the smaller dimension. In a 2 x 3 matrix its elements are at stored
    // positions 0 and 4; in the 3 x 2 matrix below they are at 0 and 3, and the last row has none.
    // Old elements off the diagonal become zero.
    a.assign_diagonal(2, 3, 1.0);
    EXPECT_EQ(contents(a), (ddense{2, 3, {1, 0, 0, 0, 1, 0}}));
    a.assign_diagonal(3, 2, 5.0);
    EXPECT_EQ(contents(a), (ddense{3, 2, {5, 0, 0, 5, 0, 0}}));
    expect_witness_unchanged();
}

struct product_case {
    const char* name;
    ddense left;
    ddense right;
    ddense product;
};

// The result takes its rows from the left and its columns from the right factor. With an empty
// inner dimension each element is a sum of no products, hence 2 x 3 zeros. In the rectangular case
// the first element is 1*1 + 2*2 + 3*3 = 14 and its neighbour 1*4 + 2*5 + 3*6 = 32.
const product_case product_cases[] = {
    {"rows_times_no_columns", {2, 3, {1, 2, 3, 4, 5, 6}}, {3, 0, {}}, {2, 0, {}}},
    {"no_rows_times_square", {0, 3, {}}, {3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {0, 3, {}}},
    {"empty_inner_dimension", {2, 0, {}}, {0, 3, {}}, {2, 3, {0, 0, 0, 0, 0, 0}}},
    {"matrix_times_column", {2, 2, {1, 2, 3, 4}}, {2, 1, {5, 6}}, {2, 1, {17, 39}}},
    {"rectangular",
     {2, 3, {1, 2, 3, 4, 5, 6}},
     {3, 2, {1, 4, 2, 5, 3, 6}},
     {2, 2, {14, 32, 32, 77}}},
    // The products are summed in increasing order from +0.0: 1 is absorbed
    // by 1e16 before -1e16 cancels it, and -0.0 products give +0.0.
    {"summation_order", {2, 3, {1, 1e16, -1e16, -1, -1, -1}}, {3, 1, {1, 1, 1}}, {2, 1, {0, -3}}},
    {"signed_zero", {1, 1, {-1}}, {1, 1, {0}}, {1, 1, {0}}},
};

TEST(MatrixProductTest, MultipliesEveryShape)
{
    for (const product_case& c : product_cases) {
        SCOPED_TRACE(c.name);
        const dmatrix left = make_matrix<double>(c.left.nrows, c.left.ncols, c.left.elements);
        const dmatrix right = make_matrix<double>(c.right.nrows, c.right.ncols, c.right.elements);
        const dmatrix product = left * right;
        EXPECT_EQ(contents(product), c.product);
        // Comparing contents cannot tell -0.0 from 0.0, because the two are equal, so the sign bit
        // is examined separately. The guard is needed because access to (0, 0) fails its assertion
        // in a matrix without elements.
        if (!product.is_empty()) {
            EXPECT_FALSE(std::signbit(product(0, 0)));
        }
        EXPECT_EQ(contents(left), c.left);
        EXPECT_EQ(contents(right), c.right);

        // Starts out sharing storage with left, so the in-place product must give the same result
        // as the free one without writing into left.
        dmatrix in_place(left);
        in_place *= right;
        EXPECT_EQ(contents(in_place), c.product);
        EXPECT_EQ(contents(left), c.left);
    }
}

// 0 x 3 times 3 x 3 is again 0 x 3 without elements. The left factor already is the result, and
// the count of 2 shows that its storage was kept.
TEST(MatrixProductTest, ProductWithoutElementsOfTheLeftShapeIsTheLeftFactor)
{
    dmatrix left(0, 3);
    const dmatrix other(left);
    left *= dmatrix(3, 3);
    EXPECT_EQ(left.refs(), 2u);
}

TEST(MatrixProductTest, SquaresInPlace)
{
    // The right factor is also the destination. The first row is 1*1 + 2*3 = 7 and 1*2 + 2*4 = 10;
    // had the 7 already overwritten the 1, the second element would come out as 7*2 + 2*4 = 22.
    dmatrix m = make_matrix<double>(2, 2, {1, 2, 3, 4});
    m *= m;
    EXPECT_EQ(contents(m), (ddense{2, 2, {7, 10, 15, 22}}));
}

TEST(MatrixScalarTest, AddsToEveryElement)
{
    const smatrix edges = make_matrix<std::size_t>(2, 2, {0, 2, 1, 2});
    const smatrix one_based = edges + 1;
    EXPECT_EQ(contents(one_based), (dense<std::size_t>{2, 2, {1, 3, 2, 3}}));
    EXPECT_EQ(contents(edges), (dense<std::size_t>{2, 2, {0, 2, 1, 2}}));
    EXPECT_EQ(contents(smatrix(0, 2) + 1), (dense<std::size_t>{0, 2, {}}));

    // The result needs as many elements as the operand, not the same shape: it stays 1 x 4 and
    // receives the 2 x 2 values in stored order. It is shared here, so the write must not reach
    // res_other.
    smatrix res(1, 4);
    const smatrix res_other(res);
    Moravex::add_scalar(make_matrix<std::size_t>(2, 2, {5, 6, 7, 8}), 10, res);
    EXPECT_EQ(contents(res), (dense<std::size_t>{1, 4, {15, 16, 17, 18}}));
    EXPECT_EQ(contents(res_other), (dense<std::size_t>{1, 4, {0, 0, 0, 0}}));
}

dmatrix two_by_three() { return dmatrix(2, 3); }

// The file in which each report must place the failed condition; a check moved to another header
// needs its entry below changed too.
const char* const cpp = "numeric/matrix_members.hpp";
const char* const hpp = "numeric/matrix.hpp";

// Each entry gives a test name, the failing call, the condition's text and its file. The text must
// match the spelling in the header, because the report quotes the expression. Calls that would
// otherwise have no effect are checked as well: equal column positions, or columns of a matrix
// without rows, must still be in range.
const assertion_site operation_sites[] = {
    {"swap_columns_x_out_of_range", [] { two_by_three().swap_columns(3, 0); }, "xpos < ncols()",
     cpp},
    {"swap_columns_equal_out_of_range", [] { two_by_three().swap_columns(3, 3); }, "xpos < ncols()",
     cpp},
    {"swap_columns_y_on_no_rows", [] { dmatrix(0, 3).swap_columns(0, 3); }, "ypos < ncols()", cpp},
    {"scale_row_out_of_range", [] { two_by_three().scale_row(2, 2.0); }, "i < nrows()", cpp},
    {"divide_row_out_of_range", [] { two_by_three().divide_row(2, 2.0); }, "i < nrows()", cpp},
    {"add_row_multiple_destination", [] { two_by_three().add_row_multiple(2, 0, 1.0); },
     "dstpos < nrows()", cpp},
    {"add_row_multiple_source", [] { two_by_three().add_row_multiple(0, 2, 1.0); },
     "srcpos < nrows()", cpp},
    {"add_row_multiple_same_row", [] { two_by_three().add_row_multiple(1, 1, 2.0); },
     "dstpos != srcpos", cpp},
    {"remove_row_of_no_rows", [] { dmatrix(0, 3).remove_row(0); }, "pos < nrows()", cpp},
    {"extract_row_past_the_end", [] { static_cast<void>(two_by_three().extract_row(2)); },
     "pos < nrows()", cpp},
    {"insert_row_too_short",
     [] {
         // Three entries cannot fill a row of four columns. The position is valid, so the length
         // check is the one that fails.
         dmatrix(2, 4).insert_row(0, make_vector({1, 2, 3}));
     },
     "vals.size() >= ncols()", cpp},
    {"insert_row_past_the_end",
     [] {
         // Position 2 would append to two rows; 3 is the first invalid one.
         two_by_three().insert_row(3, make_vector({1, 2, 3}));
     },
     "pos <= nrows()", cpp},
    {"product_of_mismatched_shapes",
     [] {
         // The left factor has 3 columns and the right one 2 rows. The free operator in the next
         // entry must report the same condition from the same header.
         dmatrix m = two_by_three();
         m *= two_by_three();
     },
     "ncols() == right.nrows()", cpp},
    {"free_product_of_mismatched_shapes",
     [] { static_cast<void>(two_by_three() * two_by_three()); }, "ncols() == right.nrows()", cpp},
    {"set_row_out_of_range",
     [] {
         two_by_three().set_row(2, make_vector({1, 2, 3}));
     },
     "i < nrows()", hpp},
    {"set_row_too_short",
     [] {
         two_by_three().set_row(0, make_vector({1, 2}));
     },
     "v.size() >= ncols()", hpp},
    {"add_scalar_into_other_size",
     [] {
         // One element against four: the sizes are compared, so a 1 x 4 result would pass.
         smatrix res(1, 1);
         Moravex::add_scalar(smatrix(2, 2), 1, res);
     },
     "res.size() == a.size()", hpp},
};

using MatrixOperationsDeathTest = assertion_site_test;

TEST_P(MatrixOperationsDeathTest, ReportsAndAborts) { expect_assertion_failure(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Sites, MatrixOperationsDeathTest, testing::ValuesIn(operation_sites),
                         site_name);

}  // namespace
}  // namespace numeric_test
