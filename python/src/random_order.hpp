// The random processing order's generator state of this process. Its sequence
// carries over from call to call, as in the Octave module; solves with the
// random order run one at a time, so that no two threads advance it at once.
#ifndef VORLITH_PYTHON_RANDOM_ORDER_HPP
#define VORLITH_PYTHON_RANDOM_ORDER_HPP

#include <cstdint>
#include <mutex>

namespace vorlith::python {

/// The state that solves with the random order use, with the lock held.
struct random_order_state {
    std::unique_lock<std::mutex> lock;  ///< not owning when order is not random
    std::uint32_t* state = nullptr;     ///< valid while lock is held
};

/// Locks the process's state when order is the random order's code; otherwise
/// returns an empty lock and no state. Call without the interpreter's lock.
random_order_state claim_random_order(int order);

/// Restarts the sequence, as loading the module afresh does.
void reset_random_order();

}  // namespace vorlith::python

#endif  // VORLITH_PYTHON_RANDOM_ORDER_HPP
