// The process's random-order state.
#include "random_order.hpp"

#include "solver/order_rules.hpp"

namespace vorlith::python {
namespace {

std::mutex random_order_mutex;

// Both arithmetics continue the one sequence; the library's shared state is
// left to callers that keep none.
std::uint32_t& process_state()
{
    static std::uint32_t state = 0;
    return state;
}

}  // namespace

random_order_state claim_random_order(int order)
{
    if (order != random)
        return {};
    return {std::unique_lock<std::mutex>(random_order_mutex), &process_state()};
}

void reset_random_order()
{
    const std::lock_guard<std::mutex> lock(random_order_mutex);
    process_state() = 0;
}

}  // namespace vorlith::python
