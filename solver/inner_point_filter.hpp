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
#include "solver/solve_cone.hpp"
#include "solver/solve_cone_exact.hpp"

#include <cstddef>
#include <functional>
#include <vector>

namespace vorlith {

/// The exact integers of the given rows of m (doubles), each row multiplied
/// by a power of two so that it is integral; the cone is unchanged.
integer_matrix exact_rows_of(const Moravex::matrix<double>& m,
                             const std::vector<std::size_t>& rows);

/// The given rows of m, in that order.
integer_matrix rows_of(const integer_matrix& m, const std::vector<std::size_t>& rows);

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

/// A row is set aside after the double engine's probe only where its value at
/// every ray of the probe's cone exceeds this part of the ray's 1-norm times
/// the row's largest magnitude: 10^-6, a hundred times the engine's default
/// tolerance on rows and rays of magnitude 1 and far above the rounding of a
/// probe's few dozen steps (about 10^-13 on random points), yet a sliver of
/// the depth of the points inside a random hull (10^-2 and more), so that
/// nearly all of them still go. Its answer is not proven: the tool checks
/// every row set aside against the final rays and solves again without the
/// filter where one is not strictly inside.
constexpr double double_probe_margin = 1e-6;

/// How the double engine solves the probe.
struct double_probe_settings {
    double eps = 1e-8;                        ///< the engine's absolute tolerance
    double margin = double_probe_margin;      ///< see double_probe_margin
    cone_engine engine = cone_engine::pairs;  ///< the engine of the run
    int threads = 1;
};

/// rows_outside_probe with the probe, order's first probe_count rows of rows,
/// solved by the double engine with the equations eqs (doubles): a row is
/// kept unless its value at every ray of the probe's cone exceeds
/// settings.margin (see double_probe_margin). For the raw double mode, whose
/// answer is the engine's anyway; shape as for rows_outside_probe, the tight
/// rows those within the engine's tolerance.
std::vector<std::size_t> rows_outside_double_probe(const Moravex::matrix<double>& rows,
                                                   const std::vector<std::size_t>& order,
                                                   std::size_t probe_count,
                                                   const Moravex::matrix<double>& eqs,
                                                   const double_probe_settings& settings,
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

/// What the probe tells of an order of hull_point_order (solver/hull_point_order.hpp).
struct probed_order {
    /// The order pays (hull_order_pays); where not, the sorted order does.
    bool hull_order = false;
    /// The rows of the order not strictly inside the probe's cone, in that
    /// order; all of them where nothing is decided.
    std::vector<std::size_t> outside;
    /// The probe's rows, the first of the order and of outside.
    std::size_t probe_count = 0;
};

/// The exact rows of some rows of a system, given their numbers.
using exact_rows_source = std::function<integer_matrix(const std::vector<std::size_t>&)>;

/// More rows of kept set aside in stages: kept is a list of rows_outside_probe
/// (the rows of some order not strictly inside the cone of its first
/// probe_count rows, in that order); each stage takes four times the rows of
/// the last probe from the front of kept as its probe and keeps those and the
/// rows not strictly inside their cone, while the probe is at most half the
/// rows kept. What is set aside is strictly inside the cone of the rows kept,
/// so the cone is the same.
std::vector<std::size_t> staged_rows_outside(const Moravex::matrix<double>& rows,
                                             std::vector<std::size_t> kept, std::size_t probe_count,
                                             const exact_rows_source& exact_rows,
                                             const integer_matrix& eqs, int threads);

/// Probes order, a permutation from hull_point_order of the rows (doubles)
/// whose first extreme_count rows are its extreme points: the probe is its
/// first max(order_probe_size, extreme_count) rows, exact_rows gives their
/// exact rows and eqs are the exact equations. With no row after the probe
/// nothing is decided: hull_order false, every row outside. The tool and the
/// Python package take their hull orders from this one rule.
probed_order probe_hull_order(const Moravex::matrix<double>& rows,
                              const std::vector<std::size_t>& order, std::size_t extreme_count,
                              const exact_rows_source& exact_rows, const integer_matrix& eqs,
                              int threads);

/// probe_hull_order with the probe solved by the double engine
/// (rows_outside_double_probe).
probed_order probe_hull_order_in_doubles(const Moravex::matrix<double>& rows,
                                         const std::vector<std::size_t>& order,
                                         std::size_t extreme_count,
                                         const Moravex::matrix<double>& eqs,
                                         const double_probe_settings& settings);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_INNER_POINT_FILTER_HPP
