// A check of the solver's answer against the system it was given: in double
// precision with one absolute tolerance, inputs with entries of very
// different magnitudes can give rays that do not satisfy the system, rays
// that are not extreme, or a lineality space of the wrong dimension.
#ifndef VORLITH_CLI_RESULT_CHECK_HPP
#define VORLITH_CLI_RESULT_CHECK_HPP

#include "cli/cone_output.hpp"
#include "cli/cone_system.hpp"

#include <optional>
#include <string>

namespace vorlith::cli {

/// A product of a row and a vector counts as zero when it is at most
/// check_tolerance times the sum of the magnitudes of its terms (plus a
/// thousandth of that share of |row|_1 |vector|_max, for coordinates that
/// are rounding noise).
constexpr double check_tolerance = 1e-10;

/// The first inconsistency found between the solution (in the solved
/// system's coordinates, before map_to_input_coordinates) and the system;
/// nothing when the answer passes. The system's rows and columns are first
/// balanced by powers of two as the default scaling balances them, whatever
/// scaling it was solved in, and the answer taken into those coordinates
/// exactly (refused where it does not fit doubles there). Checked:
/// - every lineality vector lies on every row's hyperplane, the vectors are
///   independent, and the system's rank is the number of columns less their
///   number;
/// - no ray is zero, violates an inequality or leaves an equation;
/// - each ray's tight rows (the inequalities zero at it and the equations)
///   have rank one less than the system, as an extreme ray's must;
/// - the values carried with each ray (when it holds all of them) are the
///   rows' products with it, and the solver's verdict (by eps) on x0 >= 0 of
///   an H-input, which tells a vertex from a ray, is the check's.
/// - where the cone is pointed and every ray, recomputed exactly from the
///   rows tight at it, is a simple extreme ray (tight rows of the rank
///   needed and no more of them), no ray is missing: every 2-face at a ray
///   holds one other ray of the answer (solver/simple_ray_certificate.hpp).
///   On other answers a missing ray is not found: that would take the whole
///   computation again.
/// The rays are checked on up to `threads` threads; a fault found there is
/// that of the first faulty ray for any number. The text says what is wrong
/// and no more; proven_complete, when given, is set to whether the answer
/// passed and the last test proved that no ray is missing.
std::optional<std::string> find_fault(const cone_system& system, const cone_solution& solution,
                                      double eps, unsigned threads = 1,
                                      bool* proven_complete = nullptr);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_RESULT_CHECK_HPP
