// Adjacency of rays by the combinatorial test on packed support sets.
#ifndef VORLITH_SOLVER_CONSTRUCT_EDGES_HPP
#define VORLITH_SOLVER_CONSTRUCT_EDGES_HPP

#include "solver/rays.hpp"

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace vorlith {

/// Finds every adjacent pair of rays in pool and appends it to edge_list
/// (lower pool number first); count is the number appended. Support sets
/// are built from positions 0 .. last; later positions feed only the
/// look-ahead filter. Changes no ray and no earlier edge.
void construct_edges(std::size_t ineq_count, std::size_t rank, std::size_t last,
                     const position_list& processed, const position_list& remaining,
                     const ray_list& pool, edge_list& edges, int static_order,
                     std::size_t& count, int filter_edges, int filter_by_next,
                     int edge_test_per_ray, int log_console, int log_to_stream,
                     std::ostream& log_stream, const double& eps, int threads = 1);

/// The number of 1-bits in words 0 .. (nbits - 1) / 32 of set.
std::size_t bit_count(const std::uint32_t* set, std::size_t nbits);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_CONSTRUCT_EDGES_HPP
