// GMP's and FLINT's allocation functions with an emergency reserve.
//
// The functions wrap the ones in place when they are installed, so that a
// block is always freed by the family that allocated it, whichever that was:
// - FLINT's own functions are plain malloc, calloc, realloc and free (its
//   flint_malloc checks for a null pointer and aborts, after the function);
//   they are called as they are.
// - GMP's own functions are malloc, realloc and free with an abort on a null
//   pointer inside them, so they are not called for allocation: malloc and
//   realloc are, which free() (GMP's own free as well) takes back. They are
//   recognised by their names, as the dynamic linker tells them (GMP exports
//   them).
// - A host's own GMP functions may end the process too: GnuTLS, which Octave
//   loads (through libcurl), puts in a realloc that allocates anew, copies,
//   wipes and frees the old block, and aborts when malloc fails, and a free
//   that wipes before free(). So a realloc other than GMP's own is done here
//   the same way (malloc, copy, then the host's free, which wipes), and the
//   host's allocate and free are called as they are.
// Every family seen thus ends in the one heap's malloc and free, which is
// what lets these functions be installed at any time and taken back when the
// copy of this library that holds them is unloaded (a host module cleared).
//
// Thread safety: the reserve is one pointer swapped atomically by the
// allocation functions (which take no lock: they run inside GMP on any
// thread) and armed again under a mutex; the count of failures is atomic, and
// every exact computation compares it with its value at the start, so a
// failure stops all exact computations running at the time. FLINT keeps no
// thread pool here (the solver never asks it for threads); its per-thread
// cache of freed integers goes through the same functions.
#include "numeric/exact_memory.hpp"

#include <dlfcn.h>
#include <flint/flint.h>
#include <gmp.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

namespace Moravex {
namespace {

struct gmp_functions {
    void* (*allocate)(std::size_t) = nullptr;
    void* (*reallocate)(void*, std::size_t, std::size_t) = nullptr;
    void (*release)(void*, std::size_t) = nullptr;
};

struct flint_functions {
    void* (*allocate)(std::size_t) = nullptr;
    void* (*allocate_zeroed)(std::size_t, std::size_t) = nullptr;
    void* (*reallocate)(void*, std::size_t) = nullptr;
    void (*release)(void*) = nullptr;
};

// Set once, before the functions are installed, and only read afterwards.
gmp_functions previous_gmp;
flint_functions previous_flint;
bool gmp_allocates_by_malloc = false;
bool gmp_reallocates_by_realloc = false;
std::size_t reserve_size = 0;
exact_memory_last_resort last_resort = nullptr;

std::atomic<void*> reserve{nullptr};
std::atomic<std::uint64_t> failures{0};
std::mutex arming;
std::once_flag installed;

thread_local const exact_memory_scope* innermost = nullptr;

[[noreturn]] void out_of_reserve() noexcept
{
    if (last_resort != nullptr)
        last_resort();
    constexpr char message[] = "vorlith: out of memory in exact arithmetic, reserve used up\n";
    const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    std::abort();
}

// The exact computations running now, on any thread.
std::atomic<int> live_scopes{0};

// How long a failed allocation waits, in steps of a millisecond, for the
// other computations to stop and give their memory back.
constexpr int waits_for_others = 2000;

// The allocation again after the reserve went back to the system; the
// failure is counted even without a reserve left, so that the computations
// stop. When another computation already took the reserve, the ones running
// beside it stop at their next check and free what they hold: until then an
// allocation that fails again waits for that memory (several solves running
// out at once used to end the process here). With no other computation left
// to give memory back, a failure has no way out.
template <class Attempt>
void* with_reserve(Attempt attempt) noexcept
{
    if (void* block = attempt())
        return block;
    failures.fetch_add(1);
    std::free(reserve.exchange(nullptr));
    for (int waited = 0;; ++waited) {
        if (void* block = attempt())
            return block;
        if (waited == waits_for_others || live_scopes.load() <= 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    out_of_reserve();
}

extern "C" void* gmp_allocate(std::size_t size)
{
    return with_reserve([size] {
        return gmp_allocates_by_malloc ? std::malloc(size) : previous_gmp.allocate(size);
    });
}

extern "C" void* gmp_reallocate(void* block, std::size_t old_size, std::size_t new_size)
{
    // A realloc that fails leaves the block as it was, so it can be tried again.
    if (gmp_reallocates_by_realloc)
        return with_reserve([=] { return std::realloc(block, new_size); });
    void* moved = with_reserve([=] { return std::malloc(new_size); });
    std::memcpy(moved, block, old_size < new_size ? old_size : new_size);
    previous_gmp.release(block, old_size);
    return moved;
}

extern "C" void gmp_release(void* block, std::size_t size) { previous_gmp.release(block, size); }

extern "C" void* flint_allocate(std::size_t size)
{
    return with_reserve([size] { return previous_flint.allocate(size); });
}

extern "C" void* flint_allocate_zeroed(std::size_t count, std::size_t size)
{
    return with_reserve([=] { return previous_flint.allocate_zeroed(count, size); });
}

extern "C" void* flint_reallocate(void* block, std::size_t size)
{
    return with_reserve([=] { return previous_flint.reallocate(block, size); });
}

extern "C" void flint_release(void* block) { previous_flint.release(block); }

// A heap block, not a mapping of its own: malloc takes it from memory the
// process freed when there is such, which is where the memory of a
// computation that ran out has gone, and given back it serves the
// allocations that follow without asking the system for more. After such a
// failure the freed memory may lie in pieces too small for the whole reserve:
// then a half, a quarter, down to a 32nd of it does, since one ray or row
// rarely needs that much; below that, memory is too short to start.
void* allocate_reserve()
{
    for (std::size_t size = reserve_size; size >= reserve_size / 32 && size != 0; size /= 2)
        if (void* block = std::malloc(size))
            return block;
    throw std::bad_alloc();
}

template <class Function>
bool is_named(Function* function, const char* name)
{
    Dl_info info{};
    return ::dladdr(reinterpret_cast<void*>(function), &info) != 0 && info.dli_sname != nullptr &&
           std::strcmp(info.dli_sname, name) == 0;
}

// Puts the functions in place before these ones back when the copy of this
// library that holds them goes (a host module unloaded, or the process at its
// end), as long as nobody installed others over them since; then they stay,
// as they must, since those others may call them.
struct restore_at_unload {
    ~restore_at_unload()
    {
        if (previous_gmp.allocate == nullptr)
            return;
        gmp_functions current;
        mp_get_memory_functions(&current.allocate, &current.reallocate, &current.release);
        if (current.allocate == gmp_allocate && current.reallocate == gmp_reallocate &&
            current.release == gmp_release)
            mp_set_memory_functions(previous_gmp.allocate, previous_gmp.reallocate,
                                    previous_gmp.release);
        flint_functions now;
        __flint_get_memory_functions(&now.allocate, &now.allocate_zeroed, &now.reallocate,
                                     &now.release);
        if (now.allocate == flint_allocate && now.allocate_zeroed == flint_allocate_zeroed &&
            now.reallocate == flint_reallocate && now.release == flint_release)
            __flint_set_memory_functions(previous_flint.allocate, previous_flint.allocate_zeroed,
                                         previous_flint.reallocate, previous_flint.release);
        std::free(reserve.exchange(nullptr));
    }
} restorer;

}  // namespace

void install_exact_memory_functions(std::size_t reserve_bytes,
                                    exact_memory_last_resort last_resort_handler)
{
    std::call_once(installed, [&] {
        reserve_size = reserve_bytes;
        last_resort = last_resort_handler;
        gmp_functions gmp;
        mp_get_memory_functions(&gmp.allocate, &gmp.reallocate, &gmp.release);
        gmp_allocates_by_malloc = is_named(gmp.allocate, "__gmp_default_allocate");
        gmp_reallocates_by_realloc = is_named(gmp.reallocate, "__gmp_default_reallocate");
        flint_functions flint;
        __flint_get_memory_functions(&flint.allocate, &flint.allocate_zeroed, &flint.reallocate,
                                     &flint.release);
        previous_flint = flint;
        previous_gmp = gmp;
        mp_set_memory_functions(gmp_allocate, gmp_reallocate, gmp_release);
        __flint_set_memory_functions(flint_allocate, flint_allocate_zeroed, flint_reallocate,
                                     flint_release);
    });
}

exact_memory_scope::exact_memory_scope() : failures_at_start_(0), enclosing_(innermost)
{
    install_exact_memory_functions();
    if (reserve_size != 0) {
        const std::lock_guard<std::mutex> hold(arming);
        if (reserve.load() == nullptr)
            reserve.store(allocate_reserve());
    }
    failures_at_start_ = failures.load();
    innermost = this;
    live_scopes.fetch_add(1);
}

exact_memory_scope::~exact_memory_scope()
{
    live_scopes.fetch_sub(1);
    innermost = enclosing_;
}

const exact_memory_scope* exact_memory_scope::current() noexcept { return innermost; }

exact_memory_share::exact_memory_share(const exact_memory_scope* scope) noexcept
    : enclosing_(innermost)
{
    innermost = scope;
}

exact_memory_share::~exact_memory_share() { innermost = enclosing_; }

bool exact_memory_scope::ran_out() const noexcept
{
    return failures.load(std::memory_order_relaxed) != failures_at_start_;
}

void check_exact_memory()
{
    const exact_memory_scope* scope = innermost;
    if (scope != nullptr && scope->ran_out())
        throw std::bad_alloc();
}

}  // namespace Moravex
