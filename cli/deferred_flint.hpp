// Loading FLINT after the tool has started, on a thread of its own.
//
// FLINT and what it pulls in (NTL, gf2x) come with thousands of symbols that
// Debian binds at load time: about 2.5 ms of a start that otherwise takes
// 1.5 ms, and more than the rest of a small hull's run. Where the build
// allows it (VORLITH_DEFERRED_FLINT), the tool is linked without FLINT: the
// FLINT functions it calls are stand-ins in deferred_flint.cpp that load the
// library on their first use and then pass every call on. A run that is
// likely to need the library says so once its input is read (flint_wanted,
// cli/flint_wanted.hpp), which starts the load on a thread of its own, so
// that by the first exact operation the library is, most of the time, in
// place; a call that comes earlier waits for it. A run whose integers all
// stay words (numeric/word_fmpz.hpp) never loads it. Only the tool does
// this: the libraries, the host modules and the tests link FLINT as usual.
#ifndef VORLITH_CLI_DEFERRED_FLINT_HPP
#define VORLITH_CLI_DEFERRED_FLINT_HPP

#include <thread>

namespace vorlith::cli {

/// While this lives, flint_wanted() starts loading FLINT on a thread of its
/// own; the destructor waits for that thread. Without a deferred FLINT, or
/// when no thread can be started, it does nothing, and the library is loaded
/// at start or at its first use.
class flint_loading {
public:
    flint_loading();
    ~flint_loading();
    flint_loading(const flint_loading&) = delete;
    flint_loading& operator=(const flint_loading&) = delete;

private:
    std::thread loader_;
};

}  // namespace vorlith::cli

#endif
