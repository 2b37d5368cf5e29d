// A parallel loop over consecutive blocks of indices, for the edge construction.
#ifndef VORLITH_SOLVER_FOR_EACH_BLOCK_HPP
#define VORLITH_SOLVER_FOR_EACH_BLOCK_HPP

#include "solver/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <vector>

namespace vorlith::detail {

// Runs body(begin, end) over consecutive blocks of 0 .. n-1, one block per
// thread when threads > 1 and the work is large enough to share; the first
// exception of any block is passed on once all have ended.
template <class Body>
void for_each_block(std::size_t n, unsigned threads, const Body& body)
{
    constexpr std::size_t smallest_share = 2048;
    if (threads <= 1 || n < 2 * smallest_share) {
        body(std::size_t{0}, n);
        return;
    }
    const std::size_t parts = std::min<std::size_t>(threads, n / smallest_share);
    std::vector<std::exception_ptr> failures(parts);
    auto run_part = [&](std::size_t part) {
        try {
            body(n * part / parts, n * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    // Parts 1 .. parts-1 go to the worker pool's threads in turn, part 0
    // and those no thread took (when the system refuses one) to this one.
    std::atomic<std::size_t> next{1};
    const auto job = [&] {
        const std::size_t part = next++;
        if (part < parts)
            run_part(part);
    };
    {
        const worker_team team(parts - 1, job);
        run_part(0);
        for (std::size_t part = next++; part < parts; part = next++)
            run_part(part);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_FOR_EACH_BLOCK_HPP
