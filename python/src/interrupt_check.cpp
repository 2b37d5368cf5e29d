// Signal checks from inside the solver.
#include "interrupt_check.hpp"

#include <pybind11/pybind11.h>

#include <chrono>

namespace vorlith::python {
namespace {

// Well under the second a user waits after Ctrl-C, and rare enough that
// taking the lock costs nothing measurable.
constexpr std::chrono::milliseconds check_interval(50);

}  // namespace

progress_callback make_interrupt_check()
{
    using clock = std::chrono::steady_clock;
    return [last = clock::now()](std::size_t, std::size_t, std::size_t) mutable {
        const auto now = clock::now();
        if (now - last < check_interval)
            return;
        last = now;
        pybind11::gil_scoped_acquire hold;
        if (PyErr_CheckSignals() != 0)
            throw interrupted{};
    };
}

interrupt_scope::interrupt_scope()
    : check_(make_interrupt_check()), installed_([this] { check_(0, 0, 0); })
{
}

}  // namespace vorlith::python
