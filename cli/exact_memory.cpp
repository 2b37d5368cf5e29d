// The tool's answer to GMP and FLINT running out of memory: the allocation
// functions of numeric/exact_memory.hpp with no reserve, since a tool that
// ends at once with its own message and status loses nothing a host would.
#include "cli/exact_memory.hpp"

#include "cli/temporary_output_file.hpp"
#include "numeric/exact_memory.hpp"

#include <unistd.h>

namespace vorlith::cli {
namespace {

// Only async-signal-safe calls: the allocation failed inside GMP or FLINT,
// whose state may not be unwound from.
[[noreturn]] void out_of_memory() noexcept
{
    remove_pending_output_file();
    constexpr char message[] = "vorlith: out of memory\n";
    const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    ::_exit(3);
}

}  // namespace

void end_cleanly_when_exact_memory_runs_out()
{
    constexpr std::size_t no_reserve = 0;
    Moravex::install_exact_memory_functions(no_reserve, out_of_memory);
}

}  // namespace vorlith::cli
