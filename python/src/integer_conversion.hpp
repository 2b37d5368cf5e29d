// Python integers to and from GMP integers, of any size.
#ifndef VORLITH_PYTHON_INTEGER_CONVERSION_HPP
#define VORLITH_PYTHON_INTEGER_CONVERSION_HPP

#include "numeric/exact_integer.hpp"
#include "numeric/matrix.hpp"
#include "solver/solve_cone_exact.hpp"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>

namespace vorlith::python {

/// A rows x cols matrix from a flat sequence of rows * cols Python ints, row
/// after row. Throws TypeError for an entry that is not an int and
/// ValueError when the length does not match.
integer_matrix to_integer_matrix(const pybind11::sequence& entries, std::size_t rows,
                                 std::size_t cols);

/// source as a 2-D numpy array of Python ints (dtype object).
pybind11::array to_int_array(const Moravex::matrix<Moravex::exact_integer>& source);

}  // namespace vorlith::python

#endif  // VORLITH_PYTHON_INTEGER_CONVERSION_HPP
