// The two solves the package's Python layer calls. Both return the tuple
// (rays, lineality, values, edges, rays_constructed, edges_constructed) and
// run with the interpreter's lock released; a signal handler that raises
// (Ctrl-C) ends the solve with its exception.
#ifndef VORLITH_PYTHON_SOLVE_BINDINGS_HPP
#define VORLITH_PYTHON_SOLVE_BINDINGS_HPP

#include "array_conversion.hpp"
#include "cone_options.hpp"

#include <pybind11/pybind11.h>

#include <cstddef>
#include <stdexcept>

namespace vorlith::python {

/// A double answer that failed its check; CheckError in Python.
struct check_failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Double arithmetic with absolute tolerance eps; arrays of float64 out.
/// Throws check_failed when the answer fails its check (options.check).
pybind11::tuple solve_double(const double_array& ineqs, const double_array& eqs,
                             const cone_options& options, double eps);

/// Exact arithmetic on integer matrices given as flat sequences of Python
/// ints, row after row, with their shapes; rays, lineality and values come
/// back as 2-D object arrays of Python ints, edges as an int64 array.
pybind11::tuple solve_exact(const pybind11::sequence& ineqs, std::size_t ineq_rows,
                            std::size_t ineq_cols, const pybind11::sequence& eqs,
                            std::size_t eq_rows, std::size_t eq_cols, const cone_options& options);

}  // namespace vorlith::python

#endif  // VORLITH_PYTHON_SOLVE_BINDINGS_HPP
