// The solver's working records: rays with their inequality values, edges
// between them, and the lists that group them during one solver call. Each
// record is a template over the number type of the arithmetic (double, or
// exact integers); the names without a prefix are those of double.
#ifndef VORLITH_SOLVER_RAYS_HPP
#define VORLITH_SOLVER_RAYS_HPP

#include "numeric/vector.hpp"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace vorlith {

/// A place in the processing order of the inequalities, 0 .. w-1.
using position = std::size_t;
/// Maps a position to the inequality's 0-based row in the solver's matrix.
using position_map = Moravex::vector<std::size_t>;

/// A ray of the current cone. Whatever changes coords changes values alike.
template <class Number>
struct basic_ray {
    Moravex::vector<Number> coords;  ///< d coordinates
    Moravex::vector<Number> values;  ///< values[j]: inequality at position j on this ray
    std::size_t row = 0;             ///< row in the rays output; set while writing it

    // What the edge construction reads of the values, kept here by the
    // double description core so that each part is worked out once in the
    // ray's life rather than at every construction. A ray's values never
    // change during a call, and a ray that survives a step has a known sign
    // there, so neither part goes stale. The support is kept only when the
    // inequalities are many (solver/adjacency_tables.hpp); rays made
    // elsewhere leave both unused.
    std::vector<std::uint32_t> support;  ///< bit s: the value of step s is not zero
    std::size_t packed = 0;              ///< the steps 0 .. packed-1 are in support
    /// The first position past the packed steps where the value is negative
    /// (the inequality count when none is); valid once first_negative_known.
    std::size_t first_negative = 0;
    bool first_negative_known = false;
};

/// Two adjacent rays of the current cone; the lists own neither.
template <class Number>
struct basic_edge {
    basic_ray<Number>* first;
    basic_ray<Number>* second;
};

template <class Number>
using basic_edge_list = std::list<basic_edge<Number>>;
template <class Number>
using basic_ray_list = std::list<basic_ray<Number>*>;

using ray = basic_ray<double>;
using edge = basic_edge<double>;
using edge_list = basic_edge_list<double>;
using ray_list = basic_ray_list<double>;
using position_list = std::list<position>;

}  // namespace vorlith

#endif  // VORLITH_SOLVER_RAYS_HPP
