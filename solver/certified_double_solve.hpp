// The exact entry's first attempt on problems in general position: the
// double engine solves, and the certificate of simple rays
// (solver/simple_ray_certificate.hpp) proves its rays, recomputed exactly,
// to be every extreme ray. Where a double solve is several times faster than
// the exact one and every ray is simple, this gives the exact answer for the
// price of the double solve and its proof; a few degenerate rays cost a
// small exact solve each.
#ifndef VORLITH_SOLVER_CERTIFIED_DOUBLE_SOLVE_HPP
#define VORLITH_SOLVER_CERTIFIED_DOUBLE_SOLVE_HPP

#include "numeric/exact_integer.hpp"
#include "numeric/matrix.hpp"
#include "solver/double_description.hpp"
#include "solver/exact_arithmetic.hpp"
#include "solver/solve_cone_exact.hpp"

namespace vorlith {

/// Solves rows (w x d) as request asks through the double pairing engine
/// and, when the certificate holds, fills out as the exact pairing engine
/// would: the same rays (primitive integer rows, in the order of the double
/// solve, which is the exact one's wherever rounding changed no sign on the
/// way), no lineality, the exact values of request.value_rows, and the
/// double run's counters.
/// Returns false, with out untouched, where the certificate does not hold or
/// the request is one the attempt does not take (edges, a log, an order
/// other than lexicographic_rows). The double solve stops once its
/// iterations put more than a few rays on their hyperplanes, so degenerate
/// problems lose little. path, when given, says which way it went.
bool solve_by_certified_doubles(const Moravex::matrix<Moravex::exact_integer>& rows,
                                const cone_request<exact_arithmetic>& request,
                                cone_generators<Moravex::exact_integer>& out,
                                exact_path* path = nullptr);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_CERTIFIED_DOUBLE_SOLVE_HPP
