// Checks shared by both arithmetics.
#include "cone_options.hpp"

#include "solver/order_rules.hpp"

#include <pybind11/pybind11.h>

namespace vorlith::python {

void check_options(const cone_options& options)
{
    // lexicographic_rows is tested apart from the range, so its code passes wherever it lies
    // relative to minindex and maxpairs.
    const bool documented = options.order >= minindex && options.order <= maxpairs;
    if (!documented && options.order != lexicographic_rows)
        throw pybind11::value_error("order code must be 0 to 8");
    if (options.threads < 1)
        throw pybind11::value_error("threads must be at least 1");
}

void check_columns(std::size_t ineq_cols, std::size_t eq_rows, std::size_t eq_cols)
{
    // Without equation rows the widths are not compared: a 0 x 0 eqs goes with inequalities of any
    // width.
    if (eq_rows != 0 && eq_cols != ineq_cols)
        throw pybind11::value_error("The numbers of columns in matrices are different");
}

}  // namespace vorlith::python
