// Numbered blocks of work that threads take in turn, for the parts of the
// solver whose results are kept per block and then joined in block order, so
// that they do not depend on the number of threads.
#ifndef VORLITH_SOLVER_PARALLEL_BLOCKS_HPP
#define VORLITH_SOLVER_PARALLEL_BLOCKS_HPP

#include "solver/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>

namespace vorlith::detail {

// Runs work(state, b) for every block b < blocks on up to `threads` threads,
// the calling one among them; each thread makes its own state by
// make_state() first. The calling thread alone calls report(done) after
// each of its blocks, done being the blocks taken so far: a report may
// throw to stop the work, and the other threads then stop after their
// current block. The other threads, taken from the worker pool, call
// end_thread() when their part ends (an arithmetic's per-thread caches).
// The first exception is passed on once every thread's part has ended.
template <class MakeState, class Work, class Report, class EndThread>
void run_blocks(std::size_t blocks, unsigned threads, const MakeState& make_state, const Work& work,
                const Report& report, const EndThread& end_thread)
{
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    // The calling thread takes its first block before any other thread can,
    // so that it reports on every part, however quick the others are.
    auto take_blocks = [&](bool calling, std::size_t first) {
        try {
            auto state = make_state();
            for (std::size_t b = first; b < blocks; b = next++) {
                work(state, b);
                if (calling)
                    report(std::min(blocks, next.load()));
            }
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failure_lock);
            if (!failure)
                failure = std::current_exception();
            next = blocks;
        }
    };
    auto worker = [&] {
        take_blocks(false, next++);
        end_thread();
    };
    {
        // Fewer threads than asked for, when the system refuses one: the
        // others and this one do the work.
        const std::size_t wanted = std::min<std::size_t>(threads, blocks);
        const std::size_t first = next++;
        const worker_team team(wanted > 1 ? wanted - 1 : 0, worker);
        take_blocks(true, first);
    }
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_PARALLEL_BLOCKS_HPP
