// Which rows make up the homogeneous system that the solver gets for a
// problem, in either arithmetic: for an H-representation the homogenised cone
// of its polyhedron, for a V-representation the cone of the rows valid for
// its generators, for a plain matrix the cone itself.
#ifndef VORLITH_CLI_CONE_LAYOUT_HPP
#define VORLITH_CLI_CONE_LAYOUT_HPP

#include "io/problem.hpp"

#include <cstddef>
#include <limits>
#include <vector>

namespace vorlith::cli {

/// Marks an inequality that the tool adds itself rather than reading it.
constexpr std::size_t added_row = std::numeric_limits<std::size_t>::max();

/// One row of the system: a row of the input, a row of the equations file, or
/// the unit row e_index that the tool adds.
struct system_row {
    enum class origin { input, equations, unit };
    origin from = origin::input;
    std::size_t index = 0;
};

/// The rows of the system in the order the solver gets them.
struct cone_layout {
    std::vector<system_row> ineqs;
    std::vector<system_row> eqs;
    std::vector<std::size_t> ineq_source;  ///< 0-based input row of each inequality, or added_row
    std::size_t homogenising_row = added_row;  ///< the inequality x0 >= 0 of an H-input
};

/// The layout for input; equations (plain input only, may be null) adds equation rows.
cone_layout lay_out_cone(const io::problem& input, const io::problem* equations);

/// The inequalities whose values the tool asks the solver for when it writes
/// none: x0 >= 0 of an H-input, whose sign tells a vertex from a ray, or
/// nothing. All values would be a rays x inequalities matrix (mit: 28 MB).
inline std::vector<std::size_t> vertex_test_rows(std::size_t homogenising_row)
{
    if (homogenising_row == added_row)
        return {};
    return {homogenising_row};
}

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_CONE_LAYOUT_HPP
