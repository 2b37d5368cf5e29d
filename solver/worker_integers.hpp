// The end of a worker thread's part in a solve, for its cache of large integers.
#ifndef VORLITH_SOLVER_WORKER_INTEGERS_HPP
#define VORLITH_SOLVER_WORKER_INTEGERS_HPP

#include "numeric/exact_integer.hpp"

#include <thread>

namespace vorlith::detail {

// Gives a worker thread's cache of freed large integers back when the
// worker's part ends (numeric/exact_integer.hpp); the calling thread keeps
// its own cache for the rest of the solve.
class worker_integers {
public:
    explicit worker_integers(std::thread::id caller) : caller_(caller) {}
    worker_integers(const worker_integers&) = delete;
    worker_integers& operator=(const worker_integers&) = delete;
    ~worker_integers()
    {
        if (std::this_thread::get_id() != caller_)
            Moravex::release_thread_integers();
    }

private:
    std::thread::id caller_;
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_WORKER_INTEGERS_HPP
