// Telling the tool's loading of FLINT (cli/deferred_flint.hpp) that a run
// is likely to need the library, so that it loads on a thread of its own
// while the run goes on. A run that never tells and never makes an integer
// of 2^62 or more does not load FLINT at all; one that does without telling
// loads it at its first use, and waits for it there.
#ifndef VORLITH_CLI_FLINT_WANTED_HPP
#define VORLITH_CLI_FLINT_WANTED_HPP

#include <cstddef>

namespace vorlith::cli {

/// Starts loading FLINT where the tool loads it after its start and has not
/// started yet; does nothing elsewhere (the library, the tests).
void flint_wanted();

/// Installs what flint_wanted does; nullptr: nothing.
void on_flint_wanted(void (*action)());

/// Whether every maximal minor of n - 1 rows of n entries, each of at most
/// bits bits in magnitude, is below 2^62 (Hadamard's bound): the rays of
/// such a system in general position are words, and its solve need not
/// call FLINT.
bool minors_fit_words(std::size_t bits, std::size_t n);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_FLINT_WANTED_HPP
