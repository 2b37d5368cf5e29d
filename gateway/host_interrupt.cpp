// How each host tells of a pending Ctrl-C. One source serves every host:
//
// - MATLAB (VORLITH_HOST_MATLAB, set by both MATLAB builds): the library
//   libut that every MATLAB process has loaded exports utIsInterruptPending
//   and utSetInterruptPending. MATLAB ships no header for them, so they are
//   declared here, and the module links libut.
// - GNU Octave (the default): Octave's signal handler counts each Ctrl-C in
//   the variable octave_interrupt_state of liboctave (> 0: an interrupt is
//   pending; see Octave's quit.h). A MEX module links no Octave library, so
//   the variable is looked up at run time among the symbols already loaded
//   into the process (dlsym with RTLD_DEFAULT, found with `nm -D` on
//   liboctave.so). Where it is not found (another host, or Windows) the call
//   simply cannot be interrupted.
// - The in-process stand-in host of the tests (VORLITH_MX_STANDIN): its own
//   interrupt switch.
#include "gateway/host_interrupt.hpp"

#include "gateway/mx_api.hpp"

#if !defined(VORLITH_MX_STANDIN) && !defined(VORLITH_HOST_MATLAB) && !defined(_WIN32)
#include <dlfcn.h>
#endif

#include <csignal>

#if defined(VORLITH_HOST_MATLAB)
extern "C" bool utIsInterruptPending(void);
extern "C" bool utSetInterruptPending(bool pending);
#endif

namespace vorlith::gateway {

const char* const message_interrupted = "Interrupted";

namespace {

#if !defined(VORLITH_MX_STANDIN) && !defined(VORLITH_HOST_MATLAB)
// Octave's interrupt counter, or nullptr where the process has none.
volatile std::sig_atomic_t* octave_interrupt_state()
{
#if defined(_WIN32)
    return nullptr;
#else
    static volatile std::sig_atomic_t* const state =
        static_cast<volatile std::sig_atomic_t*>(dlsym(RTLD_DEFAULT, "octave_interrupt_state"));
    return state;
#endif
}
#endif

}  // namespace

bool take_host_interrupt()
{
#if defined(VORLITH_MX_STANDIN)
    return standin::take_interrupt();
#elif defined(VORLITH_HOST_MATLAB)
    if (!utIsInterruptPending())
        return false;
    utSetInterruptPending(false);
    return true;
#else
    volatile std::sig_atomic_t* state = octave_interrupt_state();
    if (state == nullptr || *state <= 0)
        return false;
    // Octave would throw its own interrupt at its next check, ending the
    // caller's script past any try block; the module's error replaces it.
    *state = 0;
    return true;
#endif
}

void stop_if_interrupted()
{
    if (take_host_interrupt())
        throw call_interrupted();
}

}  // namespace vorlith::gateway
