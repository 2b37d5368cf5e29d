// A check of the solver's answer against the system it was given: in double
// precision with one absolute tolerance, inputs with entries of very
// different magnitudes can give rays that do not satisfy the system.
#ifndef VORLITH_CLI_RESULT_CHECK_HPP
#define VORLITH_CLI_RESULT_CHECK_HPP

#include "cli/cone_output.hpp"
#include "cli/cone_system.hpp"

#include <optional>
#include <string>

namespace vorlith::cli {

/// The first inconsistency found: a ray that violates an inequality or an
/// equation, or a lineality vector off an inequality's or equation's
/// hyperplane, by more than 1000 eps (1 + |row|_1 |vector|_max); nothing
/// when the answer is consistent.
std::optional<std::string> find_inconsistency(const cone_system& system,
                                              const cone_solution& solution, double eps);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_RESULT_CHECK_HPP
