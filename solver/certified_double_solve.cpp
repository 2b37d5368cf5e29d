// The double rows are the exact ones, each scaled by a power of two so that
// its largest entry is near 1; their order under lexicographic_rows is taken
// from the exact rows, so that both solves take the rows in the same order.
#include "solver/certified_double_solve.hpp"

#include "solver/double_arithmetic.hpp"
#include "solver/double_description_impl.hpp"
#include "solver/exact_values.hpp"
#include "solver/order_rules.hpp"
#include "solver/pairing_description.hpp"
#include "solver/pairing_scan.hpp"
#include "solver/ray_records.hpp"
#include "solver/scaled_doubles.hpp"
#include "solver/simple_ray_certificate.hpp"
#include "solver/value_columns.hpp"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

namespace vorlith {
namespace {

using Moravex::exact_integer;
using exact_matrix = Moravex::matrix<exact_integer>;

// The tolerance of the attempt: its rows are near 1 in size, as the module's
// are meant to be.
constexpr double attempt_tolerance = 1e-9;

// Why the attempt does not take the request, or "". Under the other orders
// the start basis is chosen by magnitudes, which the scaling of the rows and
// rounding change: the rays would come in another order than the exact
// engine's.
const char* declined_request(const cone_request<exact_arithmetic>& request)
{
    if (request.want_edges)
        return "edges";
    if (request.log.is_on())
        return "log";
    if (request.order != lexicographic_rows)
        return "order";
    return "";
}

bool decline(exact_path* path, const char* why)
{
    if (path != nullptr)
        *path = exact_path{false, 0, why};
    return false;
}

}  // namespace

bool solve_by_certified_doubles(const exact_matrix& rows,
                                const cone_request<exact_arithmetic>& request,
                                cone_generators<exact_integer>& out, exact_path* path)
{
    if (*declined_request(request) != '\0')
        return decline(path, declined_request(request));
    if (rows.nrows() == 0 || rows.ncols() == 0)
        return decline(path, "empty");
    std::vector<std::size_t> sorted;
    const std::vector<std::size_t>* row_order = request.row_order;
    if (request.order == lexicographic_rows && row_order == nullptr) {
        sorted = detail::lexicographic_row_order(rows);
        row_order = &sorted;
    }
    // No values of the double solve: the certificate takes each ray's products
    // as it goes, where the values would hold rays x rows doubles (sphere4x1600-V:
    // 135 MB of a 142 MB peak).
    const std::vector<std::size_t> no_values;
    const cone_request<double_arithmetic> attempt{double_arithmetic{attempt_tolerance},
                                                  false,
                                                  request.order,
                                                  request.filter_by_next,
                                                  request.edge_test_per_ray,
                                                  request.filter_edges,
                                                  request.log,
                                                  request.threads,
                                                  request.progress,
                                                  nullptr,
                                                  request.step_progress,
                                                  row_order,
                                                  &no_values,
                                                  true};
    cone_generators<double> approximate;
    const Moravex::matrix<double> double_rows = scaled_rows(rows);
    try {
        pairing_description(double_rows, attempt, approximate);
    } catch (const pairing_stopped&) {
        return decline(path, "stopped");
    }
    if (approximate.lineality.nrows() != 0)
        return decline(path, "lineality");
    const exact_matrix no_equations;
    simple_ray_certificate proof =
        certify_simple_rays(rows, no_equations, approximate.rays, request.threads);
    const std::int64_t rays_made = approximate.rays_constructed;
    const std::int64_t edges_made = approximate.edges_constructed;
    // Let go before the exact values are made.
    approximate = cone_generators<double>();
    if (!proof.complete)
        return decline(path, proof.every_ray_extreme ? "incomplete" : "unproven");
    if (path != nullptr)
        *path = exact_path{true, proof.degenerate_rays, ""};

    const std::size_t d = rows.ncols();
    const detail::value_columns columns =
        detail::value_columns_of(request.value_rows, rows.nrows());
    exact_matrix values = exact_values(rows, columns.rows, proof.rays, request.threads);
    out.rays = std::move(proof.rays);
    out.ray_values = std::move(values);
    out.lineality = exact_matrix(0, d);
    out.edges = Moravex::matrix<std::size_t>();
    out.rays_constructed = rays_made;
    out.edges_constructed = edges_made;
    return true;
}

}  // namespace vorlith
