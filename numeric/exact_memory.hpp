// What happens when GMP or FLINT cannot allocate the digits of an integer.
// Both end the process then (neither an exception nor a longjmp may leave
// their functions), which would take a host such as Octave or Python down
// with the solve. So their allocation functions are replaced by ones that
// keep an emergency reserve: when an allocation fails, the reserve is given
// back to the system, the failure is counted and the allocation is tried
// again. The library goes on with its operation, and the exact computation
// on the thread that started it throws std::bad_alloc at its next check
// (check_exact_memory), from where every caller unwinds as from any other
// exhausted allocation. An allocation that fails once more, after another
// computation took the reserve, waits (up to two seconds) for the other
// computations running then to stop and free their memory. Only when the
// reserve is used up and no other computation has memory to give back is
// there no way out: the process ends, as GMP and FLINT themselves would end it.
#ifndef MORAVEX_NUMERIC_EXACT_MEMORY_HPP
#define MORAVEX_NUMERIC_EXACT_MEMORY_HPP

#include <cstddef>
#include <cstdint>

namespace Moravex {

/// The reserve of a host, enough for GMP and FLINT to finish the
/// operations of one ray (or one row) at the sizes a solve can hold.
constexpr std::size_t default_exact_memory_reserve = std::size_t{32} << 20;

/// What ends the process when an allocation fails with the reserve used up;
/// it must not return and may call only async-signal-safe functions.
using exact_memory_last_resort = void (*)() noexcept;

/// Installs the allocation functions in GMP and FLINT, wrapping the ones in
/// place, with a reserve of reserve_bytes (0: none, a failure goes straight
/// to the last resort) and last_resort (nullptr: a message on standard error
/// and abort(), as GMP does). The first call in a process decides; later
/// calls change nothing. exact_memory_scope calls it with the defaults.
void install_exact_memory_functions(std::size_t reserve_bytes = default_exact_memory_reserve,
                                    exact_memory_last_resort last_resort = nullptr);

/// One exact computation on the calling thread: while it lives,
/// check_exact_memory on this thread throws once GMP or FLINT ran short.
/// Scopes nest; each thread has its own.
class exact_memory_scope {
public:
    /// Installs the functions if need be and arms the reserve again if an
    /// earlier failure used it; throws std::bad_alloc when it cannot be had.
    exact_memory_scope();
    ~exact_memory_scope();
    exact_memory_scope(const exact_memory_scope&) = delete;
    exact_memory_scope& operator=(const exact_memory_scope&) = delete;

    /// Whether an allocation failed since the scope began, in any thread:
    /// one solve's failure stops every solve running at the time.
    bool ran_out() const noexcept;

    /// The calling thread's innermost scope; nullptr outside one.
    static const exact_memory_scope* current() noexcept;

private:
    friend class exact_memory_share;
    std::uint64_t failures_at_start_;
    const exact_memory_scope* enclosing_;
};

/// Lends a scope to a thread that works for the one that made it (a worker
/// of a solve, whose exceptions its caller passes on): while this lives,
/// check_exact_memory on the thread that made this throws when the scope ran
/// out, so that the worker stops at its next check. nullptr lends none.
class exact_memory_share {
public:
    explicit exact_memory_share(const exact_memory_scope* scope) noexcept;
    ~exact_memory_share();
    exact_memory_share(const exact_memory_share&) = delete;
    exact_memory_share& operator=(const exact_memory_share&) = delete;

private:
    const exact_memory_scope* enclosing_;
};

/// Throws std::bad_alloc when the calling thread's innermost exact_memory_scope
/// (its own or one lent to it) ran out; does nothing on a thread without one.
void check_exact_memory();

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_EXACT_MEMORY_HPP
