/*
 * Tries the double engine first and falls back to the exact one: each step that fails leaves its
 * explanation behind and proven empty, and an empty proven is what sends control to solve_exactly.
 */
#include "cli/proven_double_solve.hpp"

#include "cli/proven_double_answer.hpp"
#include "solver/pairing_description.hpp"

#include <utility>

namespace vorlith::cli {

exact_answer prove_or_solve_exactly(const exact_cone_system& exact, const double_solve_steps& steps,
                                    const double_solve_settings& settings, bool want_edges,
                                    bool all_values,
                                    const std::function<exact_answer()>& solve_exactly,
                                    std::optional<std::string>& unproven)
{
    std::string reason = "the proof gives no edges";
    // The reason in a word, for --stats.
    const char* word = "edges";
    std::optional<exact_solution> proven;
    // Counters of the double solve, returned only with a proven answer; the fallback brings its
    // own.
    io::run_stats stats;
    if (!want_edges) {
        try {
            const checked_solution answer = solve_checked_in_double(steps, settings);
            stats = answer.solution.stats;
            // "unproven" is set before the proof runs, and is read only if proven stays empty.
            word = answer.fault ? "check" : "unproven";
            if (answer.fault)
                reason = *answer.fault;
            else
                proven = prove_double_answer(exact, answer.system, answer.solution, all_values,
                                             settings.threads, reason);
        } catch (const pairing_stopped&) {
            // Only this exception leads to the fallback; others pass to the caller.
            word = "stopped";
            reason = "the double engine met a ray on a hyperplane or a line of the cone";
        }
    }
    if (proven) {
        // Clears any text the caller's variable still held.
        unproven.reset();
        stats.answered_by = "double engine, proven";
        return exact_answer{std::move(*proven), stats};
    }
    unproven = reason;
    exact_answer answer = solve_exactly();
    // A failed check, for example, reads "exact engine (check)".
    answer.stats.answered_by = std::string("exact engine (") + word + ")";
    return answer;
}

}  // namespace vorlith::cli
