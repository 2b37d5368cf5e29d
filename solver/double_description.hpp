// The incremental double description method on A x >= 0.
#ifndef VORLITH_SOLVER_DOUBLE_DESCRIPTION_HPP
#define VORLITH_SOLVER_DOUBLE_DESCRIPTION_HPP

#include "numeric/matrix.hpp"
#include "numeric/vector.hpp"
#include "solver/solve_cone.hpp"

namespace vorlith {

/// Solves ineqs (w x d) with the options and output fields of params
/// (params.ineqs and params.eqs are not read).
void double_description(const Moravex::matrix<double>& ineqs, const solver_params& params);

/// Scales coords and values by the magnitude of the first coordinate above
/// eps (eps when there is none), then sets entries below eps to exactly 0.
void normalize_ray(Moravex::vector<double>& coords, Moravex::vector<double>& values,
                   const double& eps);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_DOUBLE_DESCRIPTION_HPP
