// Every routine walks the matrix column by column so that the host's block is
// read or written strictly in increasing address order.
#include "gateway/array_conversion.hpp"

#include <cstdint>

namespace vorlith::gateway {

void read_mx_matrix(const double* block, Moravex::matrix<double>& target)
{
    const std::size_t rows = target.nrows();
    const std::size_t cols = target.ncols();
    for (std::size_t j = 0; j < cols; ++j)
        for (std::size_t i = 0; i < rows; ++i)
            target(i, j) = *block++;
}

void write_mx_matrix(const Moravex::matrix<double>& source, double* block)
{
    const std::size_t rows = source.nrows();
    const std::size_t cols = source.ncols();
    for (std::size_t j = 0; j < cols; ++j)
        for (std::size_t i = 0; i < rows; ++i)
            *block++ = source(i, j);
}

void write_mx_index_matrix(const Moravex::matrix<std::size_t>& source, double* block)
{
    const std::size_t rows = source.nrows();
    const std::size_t cols = source.ncols();
    for (std::size_t j = 0; j < cols; ++j)
        for (std::size_t i = 0; i < rows; ++i)
            *block++ = static_cast<double>(static_cast<std::uint32_t>(source(i, j)));
}

}  // namespace vorlith::gateway
