// The solver's entry: equations are removed by working in a basis of their
// solution space, x = y B, where a_i . x = (a_i B^T) . y.
#include "solver/solve_cone.hpp"

#include "solver/double_description.hpp"
#include "solver/initial_basis.hpp"
#include "solver/validate_system.hpp"
#include "solver/value_columns.hpp"

namespace vorlith {

void solve_cone(const solver_params& params)
{
    detail::validate_system(params.ineqs, params.eqs, params.eps);
    if (params.value_rows != nullptr)
        detail::value_columns_of(params.value_rows, params.ineqs.nrows());
    if (params.eqs.nrows() == 0) {
        double_description(params.ineqs, params);
        return;
    }

    const std::size_t k = params.eqs.nrows();
    Moravex::vector<std::size_t> scratch_index(k);
    for (std::size_t q = 0; q < k; ++q)
        scratch_index[q] = q;
    Moravex::matrix<double> start_rays;
    Moravex::matrix<double> basis;
    Moravex::matrix<double> reduced;
    std::size_t rank = 0;
    initial_basis(params.eqs, start_rays, basis, reduced, rank, scratch_index, params.eps);

    const Moravex::matrix<double> in_basis = params.ineqs * Moravex::transposed(basis);
    double_description(in_basis, params);
    params.rays = params.rays * basis;
    params.lineality = params.lineality * basis;
}

}  // namespace vorlith
