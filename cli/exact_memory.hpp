// What the tool does when the exact arithmetic's libraries run out of memory.
#ifndef VORLITH_CLI_EXACT_MEMORY_HPP
#define VORLITH_CLI_EXACT_MEMORY_HPP

namespace vorlith::cli {

/// Makes GMP and FLINT, which abort the process when an allocation fails and
/// may not be unwound from, end it the tool's way instead: the new file beside
/// an -o target is removed, "vorlith: out of memory" is said and the exit
/// status is 3, as for any other exhausted allocation.
void end_cleanly_when_exact_memory_runs_out();

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_EXACT_MEMORY_HPP
