#include "cli/flint_wanted.hpp"

#include <atomic>
#include <cmath>

namespace vorlith::cli {
namespace {

std::atomic<void (*)()> wanted_action{nullptr};

}  // namespace

void flint_wanted()
{
    if (void (*action)() = wanted_action.load(std::memory_order_acquire))
        action();
}

void on_flint_wanted(void (*action)()) { wanted_action.store(action, std::memory_order_release); }

bool minors_fit_words(std::size_t bits, std::size_t n)
{
    if (n < 2)
        return true;
    // Each row's 2-norm is below sqrt(n) 2^bits; a minor is at most the
    // product of n - 1 of them.
    const double n_bits = static_cast<double>(n);
    const double minor_bits =
        (n_bits - 1.0) * (static_cast<double>(bits) + 0.5 * std::log2(n_bits));
    return minor_bits < 61.0;
}

}  // namespace vorlith::cli
