// The options of one solve that both arithmetics take. The package's Python
// layer checks them first; they are checked again here because the binding can
// be called directly, and the library must never see values it asserts on.
#ifndef VORLITH_PYTHON_CONE_OPTIONS_HPP
#define VORLITH_PYTHON_CONE_OPTIONS_HPP

#include <cstddef>
#include <vector>

namespace vorlith::python {

struct cone_options {
    bool want_edges = false;
    int order = 0;
    bool filter_by_next = true;
    bool edge_test_per_ray = true;
    bool filter_edges = true;
    int threads = 1;
    /// The rows are the generators of a hull (facets): under the lexicographic
    /// order, take them in the order for hulls of many points.
    bool hull_of_points = false;
    bool pairs = true;  ///< the pairing engine; false: the edge lists of the module
    /// Every inequality's values; false: those of value_rows alone, one
    /// column each, for the package's own callers that read a few.
    bool all_values = true;
    std::vector<std::size_t> value_rows;
};

/// Throws ValueError for an order code outside 0..8 or fewer than one thread.
void check_options(const cone_options& options);

/// Throws ValueError when the equations have rows and their column count
/// differs from that of the inequalities.
void check_columns(std::size_t ineq_cols, std::size_t eq_rows, std::size_t eq_cols);

}  // namespace vorlith::python

#endif  // VORLITH_PYTHON_CONE_OPTIONS_HPP
