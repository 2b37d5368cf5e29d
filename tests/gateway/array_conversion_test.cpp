// Column-major host blocks against row-major matrices, in both directions.
#include "gateway/array_conversion.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using vorlith::gateway::read_mx_matrix;
using vorlith::gateway::read_mx_sparse_matrix;
using vorlith::gateway::write_mx_index_matrix;
using vorlith::gateway::write_mx_matrix;

// Copies the matrix's storage as it lies in memory, without going through (row, column) access, so
// a comparison also pins down the storage order.
std::vector<double> row_major(const Moravex::matrix<double>& a)
{
    return std::vector<double>(a.data(), a.data() + a.size());
}

// One matrix in both layouts. The 2 x 3 case has the rows (1, 2, 3) and (4, 5, 6), so its columns,
// read one after the other, give 1, 4, 2, 5, 3, 6.
struct layout_case {
    const char* name;
    std::size_t rows;
    std::size_t cols;
    std::vector<double> column_major;
    std::vector<double> row_major;
};

TEST(ArrayConversion, ColumnMajorBlockAndRowMajorMatrixCorrespond)
{
    // Shapes with a single row or column look alike in both layouts. The 2 x 3 and 3 x 2 cases are
    // the ones that fail when rows and columns are swapped.
    const layout_case cases[] = {
        {"2 x 3", 2, 3, {1, 4, 2, 5, 3, 6}, {1, 2, 3, 4, 5, 6}},
        {"3 x 2", 3, 2, {1, 3, 5, 2, 4, 6}, {1, 2, 3, 4, 5, 6}},
        {"1 x 4", 1, 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"4 x 1", 4, 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"1 x 1", 1, 1, {-7.5}, {-7.5}},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.name);
        Moravex::matrix<double> a(c.rows, c.cols);
        read_mx_matrix(c.column_major.data(), a);
        EXPECT_EQ(row_major(a), c.row_major);

        // Filled with -1, a value that no case contains, so an entry the writer leaves out shows
        // up in the comparison.
        std::vector<double> block(c.rows * c.cols, -1.0);
        write_mx_matrix(a, block.data());
        EXPECT_EQ(block, c.column_major);
    }
}

TEST(ArrayConversion, EmptyShapesNeverTouchTheBlock)
{
    // A null block faults on any access, so these pass only when nothing is read or written.
    const std::size_t shapes[][2] = {{0, 0}, {0, 3}, {3, 0}};
    // Each shape has no entries, but 0 x 3 still has columns and 3 x 0 still has rows, so a loop
    // over one dimension must not read ahead of the other.
    for (const auto& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape[0] << " x " << shape[1]);
        Moravex::matrix<double> a(shape[0], shape[1]);
        read_mx_matrix(nullptr, a);
        write_mx_matrix(a, nullptr);
        write_mx_index_matrix(Moravex::matrix<std::size_t>(shape[0], shape[1]), nullptr);
        // The index type is named because it cannot be deduced from a null pointer. Even the
        // column starts must stay unread here.
        read_mx_sparse_matrix<std::size_t>(nullptr, nullptr, nullptr, a);
        EXPECT_EQ(a.nrows(), shape[0]);
        EXPECT_EQ(a.ncols(), shape[1]);
    }
}

TEST(ArrayConversion, IndexMatrixIsWrittenColumnByColumnAsUnsignedValues)
{
    Moravex::matrix<std::size_t> edges(2, 2);
    edges(0, 0) = 0;
    edges(0, 1) = 2;
    edges(1, 0) = 1;
    edges(1, 1) = 2;
    // The sum is a new matrix with the rows (1, 3) and (2, 3), written column by column as 1, 2,
    // 3, 3.
    const Moravex::matrix<std::size_t> one_based = edges + std::size_t{1};
    std::vector<double> block(4);
    write_mx_index_matrix(one_based, block.data());
    EXPECT_EQ(block, (std::vector<double>{1, 2, 3, 3}));
    EXPECT_EQ(edges(0, 0), 0u) << "the 1-based copy must leave the edges as they were";

    // Row numbers from 2^31 up must stay positive: a signed 32-bit conversion would flip them.
    Moravex::matrix<std::size_t> large(1, 2);
    large(0, 0) = std::size_t{1} << 31;
    large(0, 1) = (std::size_t{1} << 32) - 1;
    std::vector<double> large_block(2);
    write_mx_index_matrix(large, large_block.data());
    EXPECT_EQ(large_block, (std::vector<double>{2147483648.0, 4294967295.0}));
}

TEST(ArrayConversion, SparseStorageIsReadAsTheDenseMatrix)
{
    // [0 2 0; 1 0 0; 0 3 4] in compressed columns; column 0 holds row 1 only.
    const std::size_t column_starts[] = {0, 1, 3, 4};
    const std::size_t row_numbers[] = {1, 0, 2, 2};
    const double values[] = {1, 2, 3, 4};
    Moravex::matrix<double> a(3, 3);
    read_mx_sparse_matrix(column_starts, row_numbers, values, a);
    EXPECT_EQ(row_major(a), (std::vector<double>{0, 2, 0, 1, 0, 0, 0, 3, 4}));

    // No stored values at all: the matrix stays zero and the value pointers are not read.
    const std::size_t no_values[] = {0, 0, 0};
    Moravex::matrix<double> b(2, 2);
    read_mx_sparse_matrix<std::size_t>(no_values, nullptr, nullptr, b);
    EXPECT_EQ(row_major(b), (std::vector<double>{0, 0, 0, 0}));
}

}  // namespace
