// An insertion order for the generators of a hull of many points.
//
// A V-representation's cone has one row (x0, v) per point (x0 > 0) and one
// row (0, r) per ray. Taken in lexicographic order, the points sweep along
// the first axis and nearly every point is a vertex of the hull of the
// points before it, so the cone is rebuilt at almost every step. Taken with
// the points extreme in many directions first and the rest from the outside
// in, the early hull already holds most of the later points: their steps
// find no ray outside and cost the classification only.
//
// The order decides no sign and no ray, only the work: approximate values
// suffice, and either arithmetic's rows may be passed as doubles.
#ifndef VORLITH_SOLVER_HULL_POINT_ORDER_HPP
#define VORLITH_SOLVER_HULL_POINT_ORDER_HPP

#include "numeric/matrix.hpp"

#include <cstddef>
#include <vector>

namespace vorlith {

/// A permutation of 0 .. w-1 for rows (w x n, column 0 the homogenising
/// coordinate), or an empty vector where it does not pay: fewer than 4n
/// points, or points that lie mostly near their hull's boundary (on a sphere,
/// the vertices of a cube), where every point is a vertex and the sorted
/// order sweeps the facets better. The permutation has first the rows that are no points
/// (x0 <= 0) in tie order, then the points extreme along the coordinate axes
/// and a fixed set of further directions (after centring and scaling each
/// coordinate to the points' spread), then the other points by decreasing
/// distance from the centre. Ties go to the row earlier in tie_order, a
/// permutation of 0 .. w-1 (such as the rows sorted lexicographically), so
/// that the result is deterministic and as stable as tie_order. Entries that
/// are not finite count as 0. extreme_count, when given, receives the
/// number of rows before the points taken by distance.
std::vector<std::size_t> hull_point_order(const Moravex::matrix<double>& rows,
                                          const std::vector<std::size_t>& tie_order,
                                          std::size_t* extreme_count = nullptr);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_HULL_POINT_ORDER_HPP
