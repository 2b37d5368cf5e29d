// The dense matrix's storage: shapes, sharing and copy-on-write, the
// whole-matrix setters on shared and private matrices, and the index checks.
#include "numeric/matrix.hpp"

#include "assertion_report.hpp"
#include "element_types.hpp"
#include "matrix_contents.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace numeric_test {
namespace {

// The fixture is built anew for each test and each element type. Its matrix is unshared at the
// start, which the reference counts below rely on.
template <class T>
class MatrixStorageTest : public testing::Test {
protected:
    // Rows (1 2 3) and (4 5 6).
    Moravex::matrix<T> two_by_three = make_matrix<T>(2, 3, {1, 2, 3, 4, 5, 6});
};
TYPED_TEST_SUITE(MatrixStorageTest, element_types, element_type_names);

// A matrix without elements still remembers its dimensions: 0 x 5 and 3 x 0 both differ from the
// default 0 x 0. Where there are elements, they start at zero.
TYPED_TEST(MatrixStorageTest, ConstructsZeroMatricesOfEveryShape)
{
    using T = TypeParam;
    const Moravex::matrix<T> empty;
    EXPECT_TRUE(empty.is_empty());
    EXPECT_EQ(contents(empty), (dense<T>{0, 0, {}}));
    const Moravex::matrix<T> no_rows(0, 5);
    EXPECT_TRUE(no_rows.is_empty());
    EXPECT_EQ(contents(no_rows), (dense<T>{0, 5, {}}));
    EXPECT_EQ(contents(Moravex::matrix<T>(3, 0)), (dense<T>{3, 0, {}}));
    EXPECT_EQ(contents(Moravex::matrix<T>(2, 1)), (dense<T>{2, 1, {0, 0}}));
    const Moravex::matrix<T> square(2);
    EXPECT_FALSE(square.is_empty());
    EXPECT_EQ(contents(square), (dense<T>{2, 2, {0, 0, 0, 0}}));
}

TYPED_TEST(MatrixStorageTest, CopiesShareUntilTheFirstWrite)
{
    using T = TypeParam;
    // The member belongs to a base class that depends on T, so it is found only through this->.
    Moravex::matrix<T>& a = this->two_by_three;
    Moravex::matrix<T> b(a);
    EXPECT_EQ(a.refs(), 2u);
    EXPECT_EQ(a.data(), b.data());

    // Reading goes through a const reference because the writable access separates shared storage
    // even when nothing is assigned.
    const Moravex::matrix<T>& read_only = b;
    EXPECT_EQ(read_only(1, 2), T(6));
    EXPECT_EQ(a.refs(), 2u);

    b(0, 0) = 9;
    EXPECT_EQ(contents(a), (dense<T>{2, 3, {1, 2, 3, 4, 5, 6}}));
    EXPECT_EQ(contents(b), (dense<T>{2, 3, {9, 2, 3, 4, 5, 6}}));
    EXPECT_EQ(a.refs(), 1u);
    EXPECT_EQ(b.refs(), 1u);

    // Once b is the sole owner, a further write must stay in the same block; an unchanged address
    // shows that no second copy was made.
    const T* storage = b.data();
    b(1, 1) = 8;
    EXPECT_EQ(b.data(), storage);
}

TYPED_TEST(MatrixStorageTest, AssignmentMovesOnlyCounters)
{
    using T = TypeParam;
    Moravex::matrix<T>& a = this->two_by_three;
    Moravex::matrix<T> b(1, 1);
    // Keeps b's first storage alive, so its count can be seen to fall from 2 to 1 when b is
    // assigned over.
    const Moravex::matrix<T> b_old(b);

    b = a;
    EXPECT_EQ(a.refs(), 2u);
    EXPECT_EQ(b_old.refs(), 1u);
    EXPECT_EQ(contents(b), contents(a));

    // A second name for b makes the next line a self-assignment. It must leave the count at 2, as
    // must assigning a to b when they already share storage.
    const Moravex::matrix<T>& same = b;
    b = same;
    EXPECT_EQ(a.refs(), 2u);
    b = a;
    EXPECT_EQ(a.refs(), 2u);

    {
        // Lives only to the end of the inner block; its destruction has to bring the count back
        // from 3 to 2.
        const Moravex::matrix<T> c = b;
        EXPECT_EQ(a.refs(), 3u);
    }
    EXPECT_EQ(a.refs(), 2u);
}

struct resize_case {
    std::size_t rows;
    std::size_t cols;
    // Stored as int and converted to T for each element type when compared.
    std::vector<int> kept;  // of the unshared matrix (1 2 3; 4 5 6)
};

// Storage order is kept, not positions (i, j).
const resize_case resize_cases[] = {
    {3, 2, {1, 2, 3, 4, 5, 6}},
    {2, 2, {1, 2, 3, 4}},
    {3, 3, {1, 2, 3, 4, 5, 6, 0, 0, 0}},
    {0, 3, {}},
    {1, 0, {}},
};

// Shrinking 2 x 3 to 2 x 2 keeps the stored prefix 1 2 3 4, so element (1, 0) changes from 4 to 3.
// Growing to 3 x 3 appends zeros.
TYPED_TEST(MatrixStorageTest, ResizeKeepsStorageOrderOnlyWhenUnshared)
{
    using T = TypeParam;
    for (const resize_case& c : resize_cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols);
        Moravex::matrix<T> unshared = make_matrix<T>(2, 3, {1, 2, 3, 4, 5, 6});
        unshared.resize(c.rows, c.cols);
        EXPECT_EQ(contents(unshared),
                  (dense<T>{c.rows, c.cols, std::vector<T>(c.kept.begin(), c.kept.end())}));

        // A shared handle does not carry its elements over: it gets fresh zeroed storage of the
        // new shape, and the fixture's matrix keeps the old one.
        Moravex::matrix<T> shared(this->two_by_three);
        shared.resize(c.rows, c.cols);
        EXPECT_EQ(contents(shared),
                  (dense<T>{c.rows, c.cols, std::vector<T>(c.rows * c.cols, T(0))}));
        EXPECT_EQ(shared.refs(), 1u);
        EXPECT_EQ(contents(this->two_by_three), (dense<T>{2, 3, {1, 2, 3, 4, 5, 6}}));
    }
}

TYPED_TEST(MatrixStorageTest, AssignFillsAPrivateMatrix)
{
    using T = TypeParam;
    Moravex::matrix<T> shared(this->two_by_three);
    shared.assign(2, 2, T(7));
    EXPECT_EQ(contents(shared), (dense<T>{2, 2, {7, 7, 7, 7}}));
    EXPECT_EQ(contents(this->two_by_three), (dense<T>{2, 3, {1, 2, 3, 4, 5, 6}}));

    // The shared handle now has storage of its own, so this exercises the unshared path, with a
    // different shape and size.
    this->two_by_three.assign(1, 4, T(3));
    EXPECT_EQ(contents(this->two_by_three), (dense<T>{1, 4, {3, 3, 3, 3}}));
}

TYPED_TEST(MatrixStorageTest, UniqueClearEmptiesOnlyASharedMatrix)
{
    using T = TypeParam;
    Moravex::matrix<T>& a = this->two_by_three;
    // With a single owner this call changes nothing; callers cannot rely on it to empty a matrix.
    a.unique_clear();
    EXPECT_EQ(contents(a), (dense<T>{2, 3, {1, 2, 3, 4, 5, 6}}));

    Moravex::matrix<T> b(a);
    b.unique_clear();
    EXPECT_EQ(contents(b), (dense<T>{0, 0, {}}));
    EXPECT_EQ(contents(a), (dense<T>{2, 3, {1, 2, 3, 4, 5, 6}}));
    EXPECT_EQ(a.refs(), 1u);

    Moravex::matrix<T> c(a);
    // In contrast to unique_clear(), unique() keeps the elements: it copies them to a new block,
    // which the differing addresses show.
    c.unique();
    EXPECT_EQ(contents(c), contents(a));
    EXPECT_NE(c.data(), a.data());
    EXPECT_EQ(a.refs(), 1u);
}

// Sizes beyond the storage's maximum, with and without a wrapping product.
TYPED_TEST(MatrixStorageTest, FailedResizeLeavesAConsistentMatrix)
{
    using T = TypeParam;
    constexpr std::size_t max = std::numeric_limits<std::size_t>::max();
    // The first product is the largest size_t itself. The second wraps around to max - 1, which is
    // still far more than the storage can hold.
    const std::size_t shapes[][2] = {{1, max}, {max, 2}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape[0] << " x " << shape[1]);
        Moravex::matrix<T> unshared = make_matrix<T>(2, 3, {1, 2, 3, 4, 5, 6});
        EXPECT_THROW(unshared.resize(shape[0], shape[1]), std::length_error);
        EXPECT_THROW(unshared.assign(shape[0], shape[1], T(1)), std::length_error);
        // Both failed calls must leave an unshared matrix with its old shape and elements.
        EXPECT_EQ(contents(unshared), (dense<T>{2, 3, {1, 2, 3, 4, 5, 6}}));

        Moravex::matrix<T> shared(this->two_by_three);
        EXPECT_THROW(shared.resize(shape[0], shape[1]), std::length_error);
        // A shared handle gives up its storage before the new size is requested, so after the
        // failure it is left as a valid 0 x 0 matrix and the other owner is untouched.
        EXPECT_EQ(contents(shared), (dense<T>{0, 0, {}}));
        EXPECT_EQ(contents(this->two_by_three), (dense<T>{2, 3, {1, 2, 3, 4, 5, 6}}));
    }
}

// Entries 0 and 2 are also used by position in ConstAndWriteAccessAreSeparateSites; keep them in
// place when adding cases.
const assertion_site storage_sites[] = {
    {"const_access_at_nrows",
     [] {
         const Moravex::matrix<double> m(2, 3);
         static_cast<void>(m(2, 0));
     },
     "i < nrows() && j < ncols()", "numeric/matrix.hpp"},
    {"const_access_at_ncols",
     [] {
         const Moravex::matrix<std::size_t> m(2, 3);
         // Row 0, column 3 would be stored position 3, which lies inside the six elements.
         // Checking rows and columns separately catches it where a check of the position alone
         // would not.
         static_cast<void>(m(0, 3));
     },
     "i < nrows() && j < ncols()", "numeric/matrix.hpp"},
    {"access_at_nrows_on_shared",
     [] {
         Moravex::matrix<double> m(2, 3);
         const Moravex::matrix<double> other(m);
         m(2, 0) = 1.0;
     },
     "i < nrows() && j < ncols()", "numeric/matrix.hpp"},
    {"access_on_rows_without_columns",
     [] {
         Moravex::matrix<std::size_t> m(3, 0);
         // The row index is valid, so the missing columns must make the check fail.
         m(0, 0) = 1;
     },
     "i < nrows() && j < ncols()", "numeric/matrix.hpp"},
};

using MatrixStorageDeathTest = assertion_site_test;

TEST_P(MatrixStorageDeathTest, ReportsAndAborts) { expect_assertion_failure(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Sites, MatrixStorageDeathTest, testing::ValuesIn(storage_sites),
                         site_name);

// Both accesses assert the same condition in the same header, so the reported line is the one
// thing that tells them apart. Each call stores that line through its second argument; if neither
// did, both would stay 0 and the comparison would fail.
TEST(MatrixStorageSitesDeathTest, ConstAndWriteAccessAreSeparateSites)
{
    unsigned read_line = 0;
    unsigned write_line = 0;
    expect_assertion_failure(storage_sites[0], &read_line);
    expect_assertion_failure(storage_sites[2], &write_line);
    EXPECT_NE(read_line, write_line);
}

}  // namespace
}  // namespace numeric_test
