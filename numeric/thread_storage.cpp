#include "numeric/thread_storage.hpp"

#include "numeric/exact_memory.hpp"

#include <flint/flint.h>
#include <mpfr.h>

#include <exception>

namespace Moravex {
namespace {

thread_local bool claimed = false;

}  // namespace

void claim_thread_storage() noexcept
{
    // This library's own block: the first thread-local read makes it.
    if (claimed)
        return;
    claimed = true;
    // The values go to a volatile sink: the functions are pure, and their
    // calls would be dropped.
    volatile long sink = exact_memory_scope::current() != nullptr;
    // The C++ runtime's (the exception being thrown), MPFR's (its exponent
    // range) and FLINT's (its thread count, beside its cache of large
    // integers): reads only, since an allocation of GMP's could take the
    // exact arithmetic's reserve when memory is already short.
    sink = std::uncaught_exceptions();
    sink = mpfr_get_emin();
    sink = flint_get_num_threads();
    static_cast<void>(sink);
}

}  // namespace Moravex
