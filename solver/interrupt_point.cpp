/*
 * Links each thread's live scopes into a stack and calls only the innermost check.
 */
#include "solver/interrupt_point.hpp"

#include <utility>

namespace vorlith {
namespace {

thread_local const interrupt_check_scope* installed = nullptr;

}  // namespace

interrupt_check_scope::interrupt_check_scope(std::function<void()> check)
    : check_(std::move(check)), previous_(installed)
{
    installed = this;
}

// Scopes must end innermost first, on their own thread.
interrupt_check_scope::~interrupt_check_scope() { installed = previous_; }

void interrupt_point()
{
    // An empty check still masks the outer ones.
    if (installed != nullptr && installed->check_)
        installed->check_();
}

}  // namespace vorlith
