// The row order of the polytope functions for the hull of many points
// (solver/hull_point_order.hpp), as the command-line tool takes it.
#ifndef VORLITH_PYTHON_HULL_ORDER_HPP
#define VORLITH_PYTHON_HULL_ORDER_HPP

#include "cone_options.hpp"

#include "numeric/matrix.hpp"
#include "solver/solve_cone_exact.hpp"

#include <cstddef>
#include <vector>

namespace vorlith::python {

/// With options.hull_of_points under the lexicographic order, the order in
/// which to take the generator rows ineqs; empty where it does not pay (or
/// is not asked for), and the solver sorts the rows itself.
std::vector<std::size_t> hull_row_order(const cone_options& options,
                                        const Moravex::matrix<double>& ineqs);

/// The same for exact rows.
std::vector<std::size_t> hull_row_order(const cone_options& options, const integer_matrix& ineqs);

}  // namespace vorlith::python

#endif  // VORLITH_PYTHON_HULL_ORDER_HPP
