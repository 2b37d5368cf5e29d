// The row order of the polytope functions for the hull of many points
// (solver/hull_point_order.hpp), decided by the probe as the command-line
// tool decides it (solver/inner_point_filter.hpp).
#ifndef VORLITH_PYTHON_HULL_ORDER_HPP
#define VORLITH_PYTHON_HULL_ORDER_HPP

#include "cone_options.hpp"

#include "numeric/matrix.hpp"
#include "solver/solve_cone_exact.hpp"

#include <cstddef>
#include <vector>

namespace vorlith::python {

/// With options.hull_of_points under the lexicographic order, the order in
/// which to take the generator rows ineqs of the cone with the equations
/// eqs; empty where it does not pay (or is not asked for), and the solver
/// sorts the rows itself. No row is set aside: the values of all are wanted.
std::vector<std::size_t> hull_row_order(const cone_options& options,
                                        const Moravex::matrix<double>& ineqs,
                                        const Moravex::matrix<double>& eqs);

/// The same for exact rows.
std::vector<std::size_t> hull_row_order(const cone_options& options, const integer_matrix& ineqs,
                                        const integer_matrix& eqs);

}  // namespace vorlith::python

#endif  // VORLITH_PYTHON_HULL_ORDER_HPP
