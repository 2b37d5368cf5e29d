// Running out of memory inside GMP in an exact solve: the C++ entry throws
// std::bad_alloc and the process that called it solves again, where GMP used
// to end it. Each case runs in a forked child under a lowered address-space
// limit, which keeps this process's memory whole; the child tells what it
// found by its exit status.
#include "numeric/exact_memory.hpp"
#include "solver/solve_cone_exact.hpp"
#include "tests/hardening/huge_integer_points.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <future>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr rlim_t megabyte = 1024 * 1024;

// The child's exit statuses.
enum child_outcome : int {
    ran_out_then_solved = 0,
    solved_the_huge_problem = 1,
    other_failure = 2,
    small_solve_wrong = 3,
    limit_not_set = 4,
    reserve_not_used = 5,
    worker_not_stopped = 6,
    caller_not_stopped = 7,
    reserve_not_armed_again = 8,
};

const char* describe(int status)
{
    switch (status) {
    case ran_out_then_solved: return "ran out, then solved";
    case solved_the_huge_problem: return "a huge solve fitted under the limit";
    case other_failure: return "a solve failed otherwise than by std::bad_alloc";
    case small_solve_wrong: return "the small solve after it went wrong";
    case limit_not_set: return "the address-space limit could not be set";
    case reserve_not_used: return "the allocation did not fail, or failed beyond the reserve";
    case worker_not_stopped: return "a thread the scope was lent to did not stop";
    case caller_not_stopped: return "the thread of the scope did not stop";
    case reserve_not_armed_again: return "the next computation found the failure or no reserve";
    default: return "unknown status";
    }
}

bool limit_address_space(rlim_t headroom)
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlimit lowered{static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                             headroom,
                         RLIM_INFINITY};
    return pages != 0 && ::setrlimit(RLIMIT_AS, &lowered) == 0;
}

// The cone over a square, solved after the failure.
bool solves_the_square()
{
    vorlith::integer_matrix square(4, 3);
    const int rows[4][3] = {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            square(i, j) = rows[i][j];
    const vorlith::exact_cone cone = vorlith::solve_cone_exact(square, {});
    return cone.rays.rows == 4 && cone.lineality.rows == 0;
}

// Solves the huge cone `solves` times at once under the limit (the threads
// start before it, since their stacks would not fit after), then the square.
int run_under_limit(const vorlith::exact_options& options, int solves)
{
    const vorlith::integer_matrix huge = hardening::huge_integer_cone();
    std::vector<int> outcomes(static_cast<std::size_t>(solves), other_failure);
    auto attempt = [&](std::size_t k) {
        try {
            vorlith::solve_cone_exact(huge, {}, options);
            outcomes[k] = solved_the_huge_problem;
        } catch (const std::bad_alloc&) {
            outcomes[k] = ran_out_then_solved;
        } catch (...) {
        }
    };
    std::promise<void> go;
    const std::shared_future<void> started = go.get_future().share();
    std::vector<std::thread> others;
    for (std::size_t k = 1; k < outcomes.size(); ++k)
        others.emplace_back([&, k] {
            started.wait();
            attempt(k);
        });
    const bool limited = limit_address_space(40 * megabyte);
    go.set_value();
    if (limited)
        attempt(0);
    for (std::thread& each : others)
        each.join();
    if (!limited)
        return limit_not_set;
    for (const int outcome : outcomes)
        if (outcome != ran_out_then_solved)
            return outcome;
    try {
        return solves_the_square() ? ran_out_then_solved : small_solve_wrong;
    } catch (...) {
        return small_solve_wrong;
    }
}

// One allocation of 20 MiB with 8 MiB left and the reserve of 32: it succeeds
// from the reserve, and then the scope's thread and a thread it is lent to
// stop at their checks, while the next computation starts afresh with the
// reserve armed again.
int allocate_beyond_the_limit()
{
    const Moravex::exact_memory_scope solve;
    if (!limit_address_space(8 * megabyte))
        return limit_not_set;
    {
        mpz_class big;
        mpz_realloc2(big.get_mpz_t(), 20 * 8 * megabyte);
        if (!solve.ran_out())
            return reserve_not_used;
        bool worker_stopped = false;
        std::thread worker([&] {
            const Moravex::exact_memory_share lent(&solve);
            try {
                Moravex::check_exact_memory();
            } catch (const std::bad_alloc&) {
                worker_stopped = true;
            }
        });
        worker.join();
        if (!worker_stopped)
            return worker_not_stopped;
        try {
            Moravex::check_exact_memory();
            return caller_not_stopped;
        } catch (const std::bad_alloc&) {
        }
    }
    try {
        const Moravex::exact_memory_scope next;
        Moravex::check_exact_memory();
        // The reserve is back: the same allocation fails and succeeds again.
        mpz_class big;
        mpz_realloc2(big.get_mpz_t(), 20 * 8 * megabyte);
        return next.ran_out() ? ran_out_then_solved : reserve_not_armed_again;
    } catch (const std::bad_alloc&) {
        return reserve_not_armed_again;
    }
}

TEST(ExactSolveOutOfMemory, AllocationsBeyondTheLimitTakeTheReserve)
{
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0)
        ::_exit(allocate_beyond_the_limit());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), ran_out_then_solved) << describe(WEXITSTATUS(status));
}

struct exhaustion_case {
    const char* name;
    bool edges;
    int threads;  ///< of the edge construction
    int solves;   ///< at once, each on a thread of its own
};

TEST(ExactSolveOutOfMemory, ThrowsBadAllocAndTheCallerSolvesAgain)
{
    const exhaustion_case cases[] = {
        {"one solve", false, 1, 1},
        {"edges on four threads", true, 4, 1},
        {"three solves at once", false, 1, 3},
    };
    for (const exhaustion_case& c : cases) {
        SCOPED_TRACE(c.name);
        vorlith::exact_options options;
        options.want_edges = c.edges;
        options.threads = c.threads;
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0)
            ::_exit(run_under_limit(options, c.solves));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), ran_out_then_solved) << describe(WEXITSTATUS(status));
    }
}

}  // namespace
