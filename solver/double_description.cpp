// The double description core for doubles, and the normalisation of their rays.
#include "solver/double_description_impl.hpp"
#include "solver/pairing_description.hpp"

#include <cmath>

namespace vorlith {

namespace {

double leading_abs(const Moravex::vector<double>& coords, double eps)
{
    const std::size_t n = coords.size();
    const double* data = coords.data();
    for (std::size_t k = 0; k < n; ++k)
        if (std::fabs(data[k]) > eps)
            return std::fabs(data[k]);
    return eps;
}

// v /= s, then every entry of magnitude below eps becomes exactly 0.
void divide_and_zero_small(Moravex::vector<double>& v, double s, double eps)
{
    if (v.is_empty())
        return;
    const std::size_t n = v.size();
    double* data = v.mutable_data();
    for (std::size_t k = 0; k < n; ++k) {
        const double x = data[k] / s;
        data[k] = std::fabs(x) < eps ? 0.0 : x;
    }
}

}  // namespace

void normalize_ray(Moravex::vector<double>& coords, Moravex::vector<double>& values,
                   const double& eps)
{
    const double s = leading_abs(coords, eps);
    // Each entry is divided and then tested, one pass per vector: the same
    // doubles as dividing all entries and then zeroing the small ones.
    divide_and_zero_small(coords, s, eps);
    divide_and_zero_small(values, s, eps);
}

template void double_description(const Moravex::matrix<double>&,
                                 const cone_request<double_arithmetic>&, cone_generators<double>&);

void double_description(const Moravex::matrix<double>& ineqs, const solver_params& params)
{
    const cone_request<double_arithmetic> request{
        double_arithmetic{params.eps},
        params.want_edges != 0,
        params.order,
        params.filter_by_next != 0,
        params.edge_test_per_ray != 0,
        params.filter_edges != 0,
        log_context{params.log_console, params.log_to_stream, params.log_stream},
        params.threads > 1 ? static_cast<unsigned>(params.threads) : 1u,
        &params.progress,
        params.random_state,
        &params.step_progress,
        params.row_order,
        params.value_rows,
        params.stop_unless_simple};
    cone_generators<double> out;
    if (params.engine == cone_engine::pairs)
        pairing_description(ineqs, request, out);
    else
        double_description(ineqs, request, out);
    // The output fields of solver_params are references to the caller's
    // objects: a const solver_params still writes through them. Matrices
    // share their storage on assignment, so nothing is copied here.
    params.rays = out.rays;
    params.lineality = out.lineality;
    params.ray_values = out.ray_values;
    if (request.want_edges)
        params.edges = out.edges;
    params.rays_constructed = out.rays_constructed;
    params.edges_constructed = out.edges_constructed;
}

}  // namespace vorlith
