// The options of one solve that both arithmetics take. The package's Python
// layer checks them first; they are checked again here because the binding can
// be called directly, and the library must never see values it asserts on.
#ifndef VORLITH_PYTHON_CONE_OPTIONS_HPP
#define VORLITH_PYTHON_CONE_OPTIONS_HPP

#include <cstddef>
#include <optional>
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
    /// Double arithmetic: the exact answer for the doubles given, rounded to
    /// doubles (the double engine's where proven, else the exact engine's);
    /// false: the double engine's answer unproven.
    bool check = true;
    /// Double arithmetic: the rows and columns scaled by powers of two as the
    /// tool scales them, and with the check solved again with the rows scaled
    /// too and in the input's order where the answers fail, as the tool does
    /// (vertices and facets); false: the rows as given (solve_cone). Without
    /// the check the values of a scaled solve are not all returned
    /// (all_values must be false): those of value_rows are the solved rows',
    /// each row times a power of two of its own, whose signs by eps are the
    /// solver's verdicts. With it, values are always the input rows' own.
    bool scaled = false;
    /// The row x0 >= 0 of a homogenised polyhedron, whose value tells a
    /// vertex from a ray; the check holds the solver's verdict to it, and a
    /// rounded exact vertex is divided by its x0. Without all_values,
    /// value_rows must then be this row alone, else empty.
    std::optional<std::size_t> homogenising_row;
};

/// Throws ValueError for an order code outside 0..8 or fewer than one thread.
void check_options(const cone_options& options);

/// Throws ValueError when the equations have rows and their column count
/// differs from that of the inequalities.
void check_columns(std::size_t ineq_cols, std::size_t eq_rows, std::size_t eq_cols);

}  // namespace vorlith::python

#endif  // VORLITH_PYTHON_CONE_OPTIONS_HPP
