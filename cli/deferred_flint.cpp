// The tool's stand-ins for the FLINT functions it calls, which load FLINT on
// their first use (see deferred_flint.hpp).
//
// Each stand-in is defined with the name and the parameters FLINT's header
// declares, so a stand-in that differs from FLINT's declaration does not
// compile; they are hidden, so that the tool's own calls bind to them while
// FLINT's calls among its own functions never do. A FLINT function the tool
// starts to call without a stand-in here makes the linker keep FLINT as a
// library loaded at start: the tool works as before, only its start is slow
// again (the test tool_starts_without_flint tells which function it is).
#include "cli/deferred_flint.hpp"

#include "cli/flint_wanted.hpp"

#ifdef VORLITH_DEFERRED_FLINT

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_vec.h>
#include <flint/ulong_extras.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

// The functions passed on as they are: result, name, parameters, arguments.
#define VORLITH_FLINT_FUNCTIONS(X)                                                                 \
    X(void, _fmpz_clear_mpz, (fmpz f), (f))                                                        \
    X(__mpz_struct*, _fmpz_new_mpz, (void), ())                                                    \
    X(__mpz_struct*, _fmpz_promote, (fmpz_t f), (f))                                               \
    X(void, _fmpz_vec_content, (fmpz_t res, const fmpz* vec, slong len), (res, vec, len))          \
    X(void, _fmpz_vec_scalar_divexact_fmpz,                                                        \
      (fmpz * vec1, const fmpz* vec2, slong len2, const fmpz_t x), (vec1, vec2, len2, x))          \
    X(void, flint_free, (void* ptr), (ptr))                                                        \
    X(void, fmpq_div, (fmpq_t res, const fmpq_t op1, const fmpq_t op2), (res, op1, op2))           \
    X(char*, fmpq_get_str, (char* str, int b, const fmpq_t x), (str, b, x))                        \
    X(void, fmpq_set_fmpz_frac, (fmpq_t res, const fmpz_t p, const fmpz_t q), (res, p, q))         \
    X(void, fmpz_CRT_ui,                                                                           \
      (fmpz_t out, const fmpz_t r1, const fmpz_t m1, ulong r2, ulong m2, int sign),                \
      (out, r1, m1, r2, m2, sign))                                                                 \
    X(void, fmpz_abs, (fmpz_t f1, const fmpz_t f2), (f1, f2))                                      \
    X(void, fmpz_add, (fmpz_t f, const fmpz_t g, const fmpz_t h), (f, g, h))                       \
    X(void, fmpz_addmul, (fmpz_t f, const fmpz_t g, const fmpz_t h), (f, g, h))                    \
    X(flint_bitcnt_t, fmpz_bits, (const fmpz_t f), (f))                                            \
    X(int, fmpz_cmp, (const fmpz_t f, const fmpz_t g), (f, g))                                     \
    X(int, fmpz_cmp_si, (const fmpz_t f, slong g), (f, g))                                         \
    X(int, fmpz_cmpabs, (const fmpz_t f, const fmpz_t g), (f, g))                                  \
    X(void, fmpz_divexact, (fmpz_t f, const fmpz_t g, const fmpz_t h), (f, g, h))                  \
    X(int, fmpz_divisible, (const fmpz_t f, const fmpz_t g), (f, g))                               \
    X(int, fmpz_equal, (const fmpz_t f, const fmpz_t g), (f, g))                                   \
    X(int, fmpz_fits_si, (const fmpz_t f), (f))                                                    \
    X(void, fmpz_fdiv_q_2exp, (fmpz_t f, const fmpz_t g, ulong exp), (f, g, exp))                  \
    X(ulong, fmpz_fdiv_ui, (const fmpz_t g, ulong h), (g, h))                                      \
    X(void, fmpz_gcd, (fmpz_t f, const fmpz_t g, const fmpz_t h), (f, g, h))                       \
    X(double, fmpz_get_d_2exp, (slong * exp, const fmpz_t f), (exp, f))                            \
    X(void, fmpz_get_mpz, (mpz_t x, const fmpz_t f), (x, f))                                       \
    X(slong, fmpz_get_si, (const fmpz_t f), (f))                                                   \
    X(char*, fmpz_get_str, (char* str, int b, const fmpz_t f), (str, b, f))                        \
    X(void, fmpz_mat_clear, (fmpz_mat_t mat), (mat))                                               \
    X(void, fmpz_mat_init, (fmpz_mat_t mat, slong rows, slong cols), (mat, rows, cols))            \
    X(void, fmpz_mat_mul, (fmpz_mat_t C, const fmpz_mat_t A, const fmpz_mat_t B), (C, A, B))       \
    X(slong, fmpz_mat_nullspace, (fmpz_mat_t res, const fmpz_mat_t mat), (res, mat))               \
    X(slong, fmpz_mat_rank, (const fmpz_mat_t A), (A))                                             \
    X(void, fmpz_mul, (fmpz_t f, const fmpz_t g, const fmpz_t h), (f, g, h))                       \
    X(void, fmpz_mul_2exp, (fmpz_t f, const fmpz_t g, ulong exp), (f, g, exp))                     \
    X(void, fmpz_mul_ui, (fmpz_t f, const fmpz_t g, ulong x), (f, g, x))                           \
    X(void, fmpz_set, (fmpz_t f, const fmpz_t g), (f, g))                                          \
    X(void, fmpz_set_d, (fmpz_t f, double c), (f, c))                                              \
    X(void, fmpz_set_mpz, (fmpz_t f, const mpz_t x), (f, x))                                       \
    X(int, fmpz_set_str, (fmpz_t f, const char* str, int b), (f, str, b))                          \
    X(int, fmpz_sgn, (const fmpz_t f), (f))                                                        \
    X(void, fmpz_sub, (fmpz_t f, const fmpz_t g, const fmpz_t h), (f, g, h))                       \
    X(void, fmpz_tdiv_q, (fmpz_t f, const fmpz_t g, const fmpz_t h), (f, g, h))                    \
    X(ulong, n_gcdinv, (ulong * a, ulong x, ulong y), (a, x, y))                                   \
    X(ulong, n_nextprime, (ulong n, int proved), (n, proved))

namespace {

using allocate_function = void* (*)(size_t);
using allocate_zeroed_function = void* (*)(size_t, size_t);
using reallocate_function = void* (*)(void*, size_t);
using release_function = void (*)(void*);

struct memory_functions {
    allocate_function allocate;
    allocate_zeroed_function allocate_zeroed;
    reallocate_function reallocate;
    release_function release;
};

// FLINT's entry points, filled once by load_flint().
struct flint_entries {
#define VORLITH_FLINT_ENTRY(result, name, parameters, arguments) decltype(&::name) name = nullptr;
    VORLITH_FLINT_FUNCTIONS(VORLITH_FLINT_ENTRY)
#undef VORLITH_FLINT_ENTRY
    decltype(&::__flint_get_memory_functions) get_memory_functions = nullptr;
    decltype(&::__flint_set_memory_functions) set_memory_functions = nullptr;
    decltype(&::flint_cleanup) cleanup = nullptr;
    decltype(&::flint_vprintf) vprintf = nullptr;
    decltype(&::flint_abort) abort = nullptr;
    decltype(&::flint_get_num_threads) get_num_threads = nullptr;
};

flint_entries entries;
std::atomic<bool> flint_ready{false};
std::mutex load_lock;

// The allocation functions installed before FLINT was loaded, which it gets
// at its load; until someone installs any, FLINT's own ones, which are plain
// malloc, calloc, realloc and free. Guarded by memory_functions_lock, under
// which the load hands them over.
std::mutex memory_functions_lock;
memory_functions memory_before_load{std::malloc, std::calloc, std::realloc, std::free};
bool installed_before_load = false;
bool memory_functions_in_flint = false;

// Only async-signal-safe calls: this may run on the loading thread while the
// main thread works.
[[noreturn]] void cannot_load(const char* why) noexcept
{
    // The library loads when a run first needs it, perhaps late in a large
    // run: where its segments find no room, the run is out of memory, and
    // ends as the tool's other runs out of memory end.
    if (why != nullptr &&
        (std::strstr(why, "failed to map") != nullptr || std::strstr(why, "allocate") != nullptr)) {
        constexpr char out_of_memory[] = "vorlith: out of memory\n";
        const ssize_t said = ::write(STDERR_FILENO, out_of_memory, sizeof out_of_memory - 1);
        static_cast<void>(said);
        ::_exit(3);
    }
    constexpr char message[] = "vorlith: cannot load the exact-number library FLINT: ";
    ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    if (why != nullptr)
        written = ::write(STDERR_FILENO, why, std::strlen(why));
    written = ::write(STDERR_FILENO, "\n", 1);
    static_cast<void>(written);
    ::_exit(127);
}

template <class Function>
void resolve(void* library, const char* name, Function& entry)
{
    void* address = ::dlsym(library, name);
    if (address == nullptr)
        cannot_load(::dlerror());
    static_assert(sizeof entry == sizeof address);
    std::memcpy(&entry, &address, sizeof entry);
}

// Loads FLINT unless it is loaded; returns why it cannot be (dlerror's
// words, valid until the next dl call) or nullptr. Under load_lock.
const char* load_flint()
{
    if (flint_ready.load(std::memory_order_relaxed))
        return nullptr;
    void* library = ::dlopen(VORLITH_FLINT_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return ::dlerror();
#define VORLITH_FLINT_RESOLVE(result, name, parameters, arguments)                                 \
    resolve(library, #name, entries.name);
    VORLITH_FLINT_FUNCTIONS(VORLITH_FLINT_RESOLVE)
#undef VORLITH_FLINT_RESOLVE
    resolve(library, "__flint_get_memory_functions", entries.get_memory_functions);
    resolve(library, "__flint_set_memory_functions", entries.set_memory_functions);
    resolve(library, "flint_cleanup", entries.cleanup);
    resolve(library, "flint_vprintf", entries.vprintf);
    resolve(library, "flint_abort", entries.abort);
    resolve(library, "flint_get_num_threads", entries.get_num_threads);
    {
        const std::lock_guard<std::mutex> hold(memory_functions_lock);
        const memory_functions& m = memory_before_load;
        if (installed_before_load)
            entries.set_memory_functions(m.allocate, m.allocate_zeroed, m.reallocate, m.release);
        memory_functions_in_flint = true;
    }
    flint_ready.store(true, std::memory_order_release);
    return nullptr;
}

const flint_entries& flint()
{
    if (!flint_ready.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> hold(load_lock);
        if (const char* why = load_flint())
            cannot_load(why);
    }
    return entries;
}

// The load ahead of the first use. Its failure ends nothing: a run may need
// no FLINT at all (word-sized exact integers), and under a memory limit the
// load races the run for the last of the address space,
// where the run's own "out of memory" is the answer. The first use loads
// again and says why it cannot.
void load_ahead()
{
    const std::lock_guard<std::mutex> hold(load_lock);
    static_cast<void>(load_flint());
}

}  // namespace

extern "C" {

#define VORLITH_FLINT_STAND_IN(result, name, parameters, arguments)                                \
    __attribute__((visibility("hidden"))) result name parameters { return flint().name arguments; }
VORLITH_FLINT_FUNCTIONS(VORLITH_FLINT_STAND_IN)
#undef VORLITH_FLINT_STAND_IN

// Installing and asking for the allocation functions loads nothing: the tool
// installs its own at start, and the ones it asks for at its end are the
// ones it installed.
__attribute__((visibility("hidden"))) void
__flint_set_memory_functions(void* (*alloc_func)(size_t), void* (*calloc_func)(size_t, size_t),
                             void* (*realloc_func)(void*, size_t), void (*free_func)(void*))
{
    const std::lock_guard<std::mutex> hold(memory_functions_lock);
    if (memory_functions_in_flint)
        entries.set_memory_functions(alloc_func, calloc_func, realloc_func, free_func);
    else {
        memory_before_load = {alloc_func, calloc_func, realloc_func, free_func};
        installed_before_load = true;
    }
}

// Asked by each thread as it starts, so that its block of FLINT's
// thread-local variables is made then (numeric/thread_storage.hpp); before
// FLINT is loaded there is none to make, and nothing is loaded for it.
__attribute__((visibility("hidden"))) int flint_get_num_threads(void)
{
    return flint_ready.load(std::memory_order_acquire) ? entries.get_num_threads() : 1;
}

__attribute__((visibility("hidden"))) void
__flint_get_memory_functions(void* (**alloc_func)(size_t), void* (**calloc_func)(size_t, size_t),
                             void* (**realloc_func)(void*, size_t), void (**free_func)(void*))
{
    const std::lock_guard<std::mutex> hold(memory_functions_lock);
    if (memory_functions_in_flint) {
        entries.get_memory_functions(alloc_func, calloc_func, realloc_func, free_func);
        return;
    }
    *alloc_func = memory_before_load.allocate;
    *calloc_func = memory_before_load.allocate_zeroed;
    *realloc_func = memory_before_load.reallocate;
    *free_func = memory_before_load.release;
}

// A thread that never waited for FLINT has made none of FLINT's integers
// and holds none of its caches.
__attribute__((visibility("hidden"))) void flint_cleanup(void)
{
    if (flint_ready.load(std::memory_order_acquire))
        entries.cleanup();
}

// Reached from FLINT's inline functions on a failed inverse. A variable
// argument list cannot be passed on to FLINT's own flint_throw, so the
// message goes out through FLINT's printf (which knows its formats) and
// the process ends the way flint_throw ends it.
__attribute__((visibility("hidden"))) void flint_throw(flint_err_t exc, const char* msg, ...)
{
    static_cast<void>(exc);
    const flint_entries& library = flint();
    std::va_list arguments;
    va_start(arguments, msg);
    library.vprintf(msg, arguments);
    va_end(arguments);
    library.abort();
}

}  // extern "C"

namespace vorlith::cli {
namespace {

// The thread of the live flint_loading, started by the first flint_wanted.
std::mutex loader_lock;
std::thread* loader_slot = nullptr;

// The loading thread takes no signals: the tool's handlers and the times it
// holds signals back are the main thread's.
void start_loader()
{
    const std::lock_guard<std::mutex> hold(loader_lock);
    if (loader_slot == nullptr || loader_slot->joinable() ||
        flint_ready.load(std::memory_order_acquire))
        return;
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous);
    try {
        *loader_slot = std::thread(load_ahead);
    } catch (const std::system_error&) {
        // No thread to be had: the first exact operation loads the library.
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

flint_loading::flint_loading()
{
    {
        const std::lock_guard<std::mutex> hold(loader_lock);
        loader_slot = &loader_;
    }
    on_flint_wanted(start_loader);
}

flint_loading::~flint_loading()
{
    on_flint_wanted(nullptr);
    {
        const std::lock_guard<std::mutex> hold(loader_lock);
        loader_slot = nullptr;
    }
    if (loader_.joinable())
        loader_.join();
}

}  // namespace vorlith::cli

#else

namespace vorlith::cli {

flint_loading::flint_loading() = default;
flint_loading::~flint_loading() = default;

}  // namespace vorlith::cli

#endif
