// The exact answer behind a double solve that is checked: the double
// engine's rays where they pass the check and are proven for the exact rows
// (cli/proven_double_answer.hpp), else the exact engine's. The tool's
// --double and Python's double arithmetic both write it rounded to doubles
// (cli/rounded_output.hpp).
#ifndef VORLITH_CLI_PROVEN_DOUBLE_SOLVE_HPP
#define VORLITH_CLI_PROVEN_DOUBLE_SOLVE_HPP

#include "cli/checked_double_solve.hpp"
#include "cli/exact_cone_system.hpp"
#include "io/output_block.hpp"

#include <functional>
#include <optional>
#include <string>

namespace vorlith::cli {

/// An exact answer and the counters of the solve that gave it.
struct exact_answer {
    exact_solution solution;
    io::run_stats stats;
};

/// The answer for exact, the system of the rows steps makes in doubles:
/// without edges (which the proof does not give), the checked double answer
/// (settings.check must be set; the double engine may stop at a ray that
/// the proof would not take, with pairing_stopped) proven for exact, its
/// values as prove_double_answer says; else solve_exactly's. unproven says
/// why the exact engine solved.
exact_answer prove_or_solve_exactly(const exact_cone_system& exact, const double_solve_steps& steps,
                                    const double_solve_settings& settings, bool want_edges,
                                    bool all_values,
                                    const std::function<exact_answer()>& solve_exactly,
                                    std::optional<std::string>& unproven);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_PROVEN_DOUBLE_SOLVE_HPP
