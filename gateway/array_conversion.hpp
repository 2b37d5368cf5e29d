// Copies between the host's column-major blocks of doubles and the library's
// row-major matrices. Shapes are decided by the caller: M and N always come
// from the matrix, and the block is never touched when the matrix is empty,
// so an empty host array need not have a block at all.
#ifndef VORLITH_GATEWAY_ARRAY_CONVERSION_HPP
#define VORLITH_GATEWAY_ARRAY_CONVERSION_HPP

#include "numeric/matrix.hpp"

#include <cstddef>

namespace vorlith::gateway {

/// Element (i, j) of target := block[i + j * M]; target already has its shape.
void read_mx_matrix(const double* block, Moravex::matrix<double>& target);

/// block[i + j * M] := element (i, j) of source.
void write_mx_matrix(const Moravex::matrix<double>& source, double* block);

/// block[i + j * M] := element (i, j) of source, taken as an unsigned 32-bit
/// integer so that large row numbers never turn into negative doubles.
void write_mx_index_matrix(const Moravex::matrix<std::size_t>& source, double* block);

/// Fills target, already of the array's shape and all zero, from a host array
/// in compressed-column storage: the stored values of column j are
/// values[column_starts[j] .. column_starts[j + 1]) in the rows row_numbers[...].
template <class Index>
void read_mx_sparse_matrix(const Index* column_starts, const Index* row_numbers,
                           const double* values, Moravex::matrix<double>& target)
{
    const std::size_t rows = target.nrows();
    const std::size_t cols = target.ncols();
    if (rows == 0 || cols == 0)
        return;
    for (std::size_t j = 0; j < cols; ++j) {
        const auto first = static_cast<std::size_t>(column_starts[j]);
        const auto last = static_cast<std::size_t>(column_starts[j + 1]);
        for (std::size_t k = first; k < last; ++k)
            target(static_cast<std::size_t>(row_numbers[k]), j) = values[k];
    }
}

}  // namespace vorlith::gateway

#endif  // VORLITH_GATEWAY_ARRAY_CONVERSION_HPP
