// The solver's working records: rays with their inequality values, edges
// between them, and the lists that group them during one solver call.
#ifndef VORLITH_SOLVER_RAYS_HPP
#define VORLITH_SOLVER_RAYS_HPP

#include "numeric/vector.hpp"

#include <cstddef>
#include <list>

namespace vorlith {

/// A place in the processing order of the inequalities, 0 .. w-1.
using position = std::size_t;
/// Maps a position to the inequality's 0-based row in the solver's matrix.
using position_map = Moravex::vector<std::size_t>;

/// A ray of the current cone. Whatever changes coords changes values alike.
struct ray {
    Moravex::vector<double> coords;  ///< d coordinates
    Moravex::vector<double> values;  ///< values[j]: inequality at position j on this ray
    std::size_t row = 0;             ///< row in the rays output; set while writing it
};

/// Two adjacent rays of the current cone; the lists own neither.
struct edge {
    ray* first;
    ray* second;
};

using edge_list = std::list<edge>;
using ray_list = std::list<ray*>;
using position_list = std::list<position>;

}  // namespace vorlith

#endif  // VORLITH_SOLVER_RAYS_HPP
