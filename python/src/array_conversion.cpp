// Copies between numpy's buffers and the library's matrices.
#include "array_conversion.hpp"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace vorlith::python {

Moravex::matrix<double> to_matrix(const double_array& array, const char* name)
{
    // Checked before the shape is read, since shape(1) does not exist for a 1-D array.
    if (array.ndim() != 2)
        throw py::value_error(std::string(name) + " must be a 2-D array, got " +
                              std::to_string(array.ndim()) + " dimensions");
    const auto rows = static_cast<std::size_t>(array.shape(0));
    const auto cols = static_cast<std::size_t>(array.shape(1));
    Moravex::matrix<double> target(rows, cols);
    if (target.is_empty())
        return target;
    const double* source = array.data();
    double* entries = target.mutable_data();
    // double_array is C-ordered, so the numpy buffer and the row-major matrix share the flat index
    // k. Row and column are worked out from it just for the message: with cols = 3, k = 7 is
    // reported as (2, 1).
    for (std::size_t k = 0; k < rows * cols; ++k) {
        if (!std::isfinite(source[k]))
            throw py::value_error(std::string(name) + " has a NaN or infinite entry at (" +
                                  std::to_string(k / cols) + ", " + std::to_string(k % cols) + ")");
        entries[k] = source[k];
    }
    return target;
}

py::array_t<double> to_array(const Moravex::matrix<double>& source)
{
    const auto rows = static_cast<py::ssize_t>(source.nrows());
    const auto cols = static_cast<py::ssize_t>(source.ncols());
    py::array_t<double> result({rows, cols});
    // An empty matrix skips the copy, but the result already has its shape, such as 0 x 3.
    if (!source.is_empty()) {
        double* target = result.mutable_data();
        const double* entries = source.data();
        for (std::size_t k = 0; k < source.size(); ++k)
            target[k] = entries[k];
    }
    return result;
}

py::array_t<std::int64_t> to_edge_array(const Moravex::matrix<std::size_t>& edges)
{
    // The width is required only where there are entries, so that the 0 x 0 matrix of a solve
    // without edges passes.
    if (!edges.is_empty() && edges.ncols() != 2)
        throw std::logic_error("edges must have two columns");
    const auto count = static_cast<py::ssize_t>(edges.nrows());
    // The width is the constant 2 and not ncols(), which turns a 0 x 0 matrix into a 0 x 2 array.
    py::array_t<std::int64_t> result({count, py::ssize_t{2}});
    if (!edges.is_empty()) {
        std::int64_t* target = result.mutable_data();
        const std::size_t* entries = edges.data();
        // With two columns ensured above, the ends of edge e lie at 2e and 2e + 1 in both buffers.
        for (std::size_t k = 0; k < edges.size(); ++k)
            target[k] = static_cast<std::int64_t>(entries[k]);
    }
    return result;
}

}  // namespace vorlith::python
