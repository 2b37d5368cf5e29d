// The double engine's answer proven for the problem the file spells, not
// for its rows rounded to doubles: a row scaled by 1e18 or a point offset by
// 2^53 rounds to another polyhedron, and a check of the answer against the
// rounded rows passes the answer to that one. The proof recomputes every ray
// exactly from the input's own rows with the certificate of simple rays
// (solver/simple_ray_certificate.hpp); it applies where the answer is
// pointed and every ray simple, and says no elsewhere.
#ifndef VORLITH_CLI_PROVEN_DOUBLE_ANSWER_HPP
#define VORLITH_CLI_PROVEN_DOUBLE_ANSWER_HPP

#include "cli/cone_output.hpp"
#include "cli/cone_system.hpp"
#include "cli/exact_cone_system.hpp"

#include <optional>
#include <string>

namespace vorlith::cli {

/// The exact answer that a double solution of solved proves for exact, the
/// system of the same rows in the same order (solved's rows are exact's
/// scaled by positive factors; its rays y are x = C y of exact's, as
/// cone_system says): the exact rays, primitive, in the double answer's
/// order, with their exact values at every inequality when all_values, else
/// at vertex_test_rows alone (cli/cone_layout.hpp); no lineality, no edges,
/// the double solve's counters. Nothing, and reason says why, where the
/// proof does not hold or does not apply (lineality, a ray not simple).
std::optional<exact_solution> prove_double_answer(const exact_cone_system& exact,
                                                  const cone_system& solved,
                                                  const cone_solution& solution, bool all_values,
                                                  unsigned threads, std::string& reason);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_PROVEN_DOUBLE_ANSWER_HPP
