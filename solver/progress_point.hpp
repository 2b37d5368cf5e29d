// The solver's reports to its caller from inside an iteration.
#ifndef VORLITH_SOLVER_PROGRESS_POINT_HPP
#define VORLITH_SOLVER_PROGRESS_POINT_HPP

#include "solver/solve_cone.hpp"

#include <cstddef>

namespace vorlith::detail {

// The numbers of the running iteration and the caller's callbacks, which
// the long loops call with how far they have come. Only the calling thread
// reports, so that a callback may throw to stop the solve.
struct progress_point {
    const progress_callback* progress = nullptr;
    const step_callback* step = nullptr;
    std::size_t iteration = 0;
    std::size_t inequalities = 0;
    std::size_t rays = 0;

    void report(solver_phase phase, std::size_t done, std::size_t total) const
    {
        if (progress != nullptr && *progress)
            (*progress)(iteration, inequalities, rays);
        if (step != nullptr && *step)
            (*step)(phase, done, total);
    }
};

// The edge scan reports after every edges_per_report edges, the edge
// construction after every rays_per_report rays (the blocks of its threads):
// at the slowest rates seen, some tens of milliseconds of work.
constexpr std::size_t edges_per_report = 4096;
constexpr std::size_t rays_per_report = 64;
constexpr std::size_t pairs_per_report = 4096;

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_PROGRESS_POINT_HPP
