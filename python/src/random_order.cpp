// The process's random-order state.
#include "random_order.hpp"

#include "solver/order_rules.hpp"

namespace vorlith::python {
namespace {

std::mutex random_order_mutex;

// The library's own state serves the double solver; the exact entry is handed
// the same one, so that both arithmetics continue one sequence.
std::uint32_t& process_state()
{
    return order_random_state;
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
