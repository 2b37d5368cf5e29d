// GMP and FLINT allocations that end the tool with its own message and status.
// GMP's manual leaves no way to recover from a failed allocation (neither a
// longjmp nor an exception may leave its functions), so the process ends here,
// with only async-signal-safe calls.
#include "cli/exact_memory.hpp"

#include "cli/temporary_output_file.hpp"

#include <flint/flint.h>
#include <gmp.h>
#include <unistd.h>

#include <cstdlib>

namespace vorlith::cli {
namespace {

[[noreturn]] void out_of_memory()
{
    remove_pending_output_file();
    constexpr char message[] = "vorlith: out of memory\n";
    const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    ::_exit(3);
}

void* checked(void* block)
{
    if (block == nullptr)
        out_of_memory();
    return block;
}

extern "C" void* allocate(std::size_t size) { return checked(std::malloc(size)); }

extern "C" void* allocate_zeroed(std::size_t count, std::size_t size)
{
    return checked(std::calloc(count, size));
}

extern "C" void* reallocate(void* block, std::size_t size)
{
    return checked(std::realloc(block, size));
}

extern "C" void release(void* block) { std::free(block); }

extern "C" void* gmp_reallocate(void* block, std::size_t, std::size_t size)
{
    return reallocate(block, size);
}

extern "C" void gmp_release(void* block, std::size_t) { std::free(block); }

}  // namespace

void end_cleanly_when_exact_memory_runs_out()
{
    mp_set_memory_functions(allocate, gmp_reallocate, gmp_release);
    __flint_set_memory_functions(allocate, allocate_zeroed, reallocate, release);
}

}  // namespace vorlith::cli
