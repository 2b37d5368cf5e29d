// Setting aside the generators that lie strictly inside the hull of a few.
//
// For the cone {y : G y >= 0, E y = 0} of generators G: when the cone of a
// subset S of the rows is pointed, a row g outside S whose value is strictly
// positive at every extreme ray of S's cone is strictly positive on that whole
// cone but its apex, hence on the cone of any rows that include S. Dropping
// every such row leaves the cone as it is: its rays, lineality and edges are
// those of the rows kept, and g is tight at none of them. For the hull of many
// points, S is a few points extreme in many directions, and most of the others
// lie strictly inside their hull.
//
// S's rays are found in exact arithmetic and the values tested in doubles
// with a margin far above their rounding, so a row is set aside only where it
// is strictly inside exactly: in either arithmetic the answer is the one the
// whole system has.
#ifndef VORLITH_SOLVER_INNER_POINT_FILTER_HPP
#define VORLITH_SOLVER_INNER_POINT_FILTER_HPP

#include "numeric/matrix.hpp"
#include "solver/solve_cone_exact.hpp"

#include <cstddef>
#include <vector>

namespace vorlith {

/// The exact integers of the given rows of m (doubles), each row multiplied
/// by a power of two so that it is integral; the cone is unchanged.
integer_matrix exact_rows_of(const Moravex::matrix<double>& m,
                             const std::vector<std::size_t>& rows);

/// Each row of m as doubles, divided by a power of two near its largest
/// magnitude, so that no entry overflows; directions within rounding.
Moravex::matrix<double> approximate_rows_of(const integer_matrix& m);

/// The rows of rows (doubles, within relative rounding of the exact rows)
/// to keep, in the order of order: the first probe_count rows of order, and
/// every other row not strictly inside the cone of those, whose exact rows
/// probe (probe_count x n) and exact equations eqs are. Returns order itself
/// when the probe's cone has lineality or no ray, where nothing is decided.
/// shape, when given, receives what the probe's cone tells of the rest.
struct probe_shape {
    /// At least half the facets of the probe's cone hold no more probe rows
    /// than a simplex's; false where nothing is decided.
    bool general_position = false;
    /// Rows after the probe not outside its cone to within rounding: inside
    /// or on its boundary.
    std::size_t covered = 0;
};
std::vector<std::size_t> rows_outside_probe(const Moravex::matrix<double>& rows,
                                            const std::vector<std::size_t>& order,
                                            std::size_t probe_count, const integer_matrix& probe,
                                            const integer_matrix& eqs, int threads,
                                            probe_shape* shape = nullptr);

/// How many rows the probe takes of w rows of n entries; 0 where the filter
/// does not pay.
std::size_t probe_size(std::size_t w, std::size_t n);

/// How many rows the probe that decides the order of the hull of w points of
/// n entries takes at least: a quarter of sqrt(w n), as the filter's does.
std::size_t order_probe_size(std::size_t w, std::size_t n);

/// Whether the order that takes the extreme points first pays, where shape
/// tells of others rows after the probe: when most of them are inside the
/// probe's hull or on its boundary, their steps find no ray outside; points
/// in general position gain even when few are. Points of a lattice or an
/// orbit with many on each facet, most of them outside the probe (mit's 729),
/// are swept far more cheaply in the sorted order.
bool hull_order_pays(const probe_shape& shape, std::size_t others);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_INNER_POINT_FILTER_HPP
