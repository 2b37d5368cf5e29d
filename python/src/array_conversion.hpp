// numpy arrays to and from the library's row-major matrices.
#ifndef VORLITH_PYTHON_ARRAY_CONVERSION_HPP
#define VORLITH_PYTHON_ARRAY_CONVERSION_HPP

#include "numeric/matrix.hpp"

#include <pybind11/numpy.h>

namespace vorlith::python {

/// A C-ordered float64 array; anything else is converted on the way in.
using double_array =
    pybind11::array_t<double, pybind11::array::c_style | pybind11::array::forcecast>;

/// The 2-D array as a matrix. Throws ValueError, naming the argument, for
/// another number of dimensions or a NaN or infinite entry.
Moravex::matrix<double> to_matrix(const double_array& array, const char* name);

/// A float64 array of the matrix's shape and entries.
pybind11::array_t<double> to_array(const Moravex::matrix<double>& source);

/// The solver's edges as an e x 2 int64 array (also when e is 0 and the
/// matrix itself is 0 x 0).
pybind11::array_t<std::int64_t> to_edge_array(const Moravex::matrix<std::size_t>& edges);

}  // namespace vorlith::python

#endif  // VORLITH_PYTHON_ARRAY_CONVERSION_HPP
