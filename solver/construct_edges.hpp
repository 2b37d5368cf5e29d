// Adjacency of rays by the combinatorial test on packed support sets.
#ifndef VORLITH_SOLVER_CONSTRUCT_EDGES_HPP
#define VORLITH_SOLVER_CONSTRUCT_EDGES_HPP

#include "solver/progress_log.hpp"
#include "solver/progress_point.hpp"
#include "solver/rays.hpp"
#include "solver/solve_cone.hpp"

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
                     const ray_list& pool, edge_list& edges, int static_order, std::size_t& count,
                     int filter_edges, int filter_by_next, int edge_test_per_ray, int log_console,
                     int log_to_stream, std::ostream& log_stream, const double& eps,
                     int threads = 1);

/// The number of 1-bits in words 0 .. (nbits - 1) / 32 of set.
std::size_t bit_count(const std::uint32_t* set, std::size_t nbits);

/// One edge construction, as the double description core and construct_edges
/// ask for it: everything below the entry reads this.
template <class Arithmetic>
struct edge_request {
    std::size_t ineq_count;          ///< w, the length of every ray's values
    std::size_t rank;                ///< r; last + 1 >= r
    std::size_t last;                ///< positions 0 .. last form the support sets
    const position_list& processed;  ///< read only under a dynamic order
    const position_list& remaining;  ///< read only under a dynamic order
    bool static_order;               ///< a ray's values are in processing order
    bool filter_edges;               ///< skip pairs no later inequality separates
    bool filter_by_next;             ///< the filter looks at the first later violation only
    bool per_ray;                    ///< per-ray adjacency test; false: all pairs
    Arithmetic arithmetic;           ///< signs of the values (the tolerance, by value)
    log_context log;
    unsigned threads;                        ///< 1 or more; results do not depend on it
    const detail::progress_point* progress;  ///< the caller's progress report, or nullptr
    solver_phase phase = solver_phase::edge_construction;  ///< the part it reports as
    /// The pool's rays keep their support and first negative position from
    /// one construction to the next (basic_ray). Only the double description
    /// core may ask for it: it calls with the same columns and a growing last
    /// on rays whose values stay as they are and which are all inside or on
    /// the hyperplane of every processed inequality.
    bool cached_in_rays = false;
};

/// The edges of pool by request, appended to edges; returns their number.
template <class Arithmetic>
std::size_t find_edges(const edge_request<Arithmetic>& request,
                       const basic_ray_list<typename Arithmetic::number>& pool,
                       basic_edge_list<typename Arithmetic::number>& edges);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_CONSTRUCT_EDGES_HPP
