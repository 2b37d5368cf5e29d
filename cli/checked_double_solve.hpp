// The double arithmetic's answer as the tool and Python's polyhedron
// functions take it: solved, checked against the system, solved again where
// another scaling or order may give a better answer, and refused when none
// passes.
#ifndef VORLITH_CLI_CHECKED_DOUBLE_SOLVE_HPP
#define VORLITH_CLI_CHECKED_DOUBLE_SOLVE_HPP

#include "cli/cone_output.hpp"
#include "cli/cone_system.hpp"

#include <functional>
#include <optional>
#include <string>

namespace vorlith::cli {

/// One solve of a system and what its check found.
struct checked_solution {
    cone_system system;
    cone_solution solution;
    std::optional<std::string> fault;  ///< what the check found; nothing without a check
    bool proven_complete = false;      ///< passed, and no ray is missing (result_check.hpp)
};

/// How to make and solve the system of a problem.
struct double_solve_steps {
    /// The system of the problem, scaled as asked.
    std::function<cone_system(row_scaling)> make_system;
    /// The solution of a system, in the caller's order, or in the input's
    /// own order (minindex) when in_input_order.
    std::function<cone_solution(const cone_system&, bool in_input_order)> solve;
};

/// What the caller asks for.
struct double_solve_settings {
    bool check = true;
    row_scaling scaling = row_scaling::equilibrate;
    /// The caller's order may be given up for the input's order when its
    /// answers fail (the default, lexicographic order).
    bool may_retry_in_input_order = false;
    /// A system solved twice gives the same answer (not so under the random
    /// order, whose sequence goes on).
    bool repeatable = true;
    double eps = 1e-8;
    unsigned threads = 1;
};

/// The answer. Without the check: one solve, as scaled. With it, under the
/// default scaling, the system is solved again with the rows scaled too
/// (equilibrate_rows), unless that system is the same or the first answer is
/// proven complete, and of two answers that pass the one with more rays is
/// taken: each scaling loses rays on problems where the other does not, and
/// a lost ray is the one fault the check can see only where every ray is
/// simple. When no answer passes and the caller allows it, the same in the
/// input's order. fault is set when the answer returned failed its check.
checked_solution solve_checked_in_double(const double_solve_steps& steps,
                                         const double_solve_settings& settings);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_CHECKED_DOUBLE_SOLVE_HPP
