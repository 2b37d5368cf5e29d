#include "cli/hull_row_order.hpp"

#include "cli/input_row_order.hpp"
#include "solver/hull_point_order.hpp"
#include "solver/inner_point_filter.hpp"

#include <algorithm>

namespace vorlith::cli {
namespace {

// The rows of order kept by the probe, whose exact rows exact_probe gives.
template <class ProbeRows>
solve_rows filtered(const Moravex::matrix<double>& rows, std::vector<std::size_t> order,
                    std::size_t extreme_count, const ProbeRows& exact_probe,
                    const integer_matrix& eqs, int threads)
{
    std::size_t probe_count = probe_size(order.size(), rows.ncols());
    if (probe_count == 0)
        return {std::move(order), true};
    probe_count = std::max(probe_count, extreme_count);
    if (probe_count >= order.size())
        return {std::move(order), true};
    const std::vector<std::size_t> probe(order.begin(),
                                         order.begin() + static_cast<std::ptrdiff_t>(probe_count));
    std::vector<std::size_t> kept =
        rows_outside_probe(rows, order, probe_count, exact_probe(probe), eqs, threads);
    const bool all = kept.size() == order.size();
    return {std::move(kept), all};
}

}  // namespace

solve_rows default_solve_rows(io::representation kind, const cone_system& system,
                              bool in_file_order, bool set_aside, int threads)
{
    std::vector<std::size_t> sorted = tool_row_order(system, in_file_order);
    if (kind != io::representation::v || in_file_order)
        return {std::move(sorted), true};
    std::size_t extreme_count = 0;
    std::vector<std::size_t> order = hull_point_order(system.ineqs, sorted, &extreme_count);
    if (order.empty())
        return {std::move(sorted), true};
    if (!set_aside)
        return {std::move(order), true};
    std::vector<std::size_t> all_eqs(system.eqs.nrows());
    for (std::size_t k = 0; k < all_eqs.size(); ++k)
        all_eqs[k] = k;
    const integer_matrix eqs = exact_rows_of(system.eqs, all_eqs);
    return filtered(
        system.ineqs, std::move(order), extreme_count,
        [&](const std::vector<std::size_t>& probe) { return exact_rows_of(system.ineqs, probe); },
        eqs, threads);
}

solve_rows default_solve_rows(io::representation kind, const exact_cone_system& system,
                              bool in_file_order, bool set_aside, int threads)
{
    std::vector<std::size_t> sorted = tool_row_order(system, in_file_order);
    if (kind != io::representation::v || in_file_order)
        return {std::move(sorted), true};
    const Moravex::matrix<double> rows = approximate_rows_of(system.ineqs);
    std::size_t extreme_count = 0;
    std::vector<std::size_t> order = hull_point_order(rows, sorted, &extreme_count);
    if (order.empty())
        return {std::move(sorted), true};
    if (!set_aside)
        return {std::move(order), true};
    const auto probe_rows = [&](const std::vector<std::size_t>& probe) {
        integer_matrix exact(probe.size(), system.ineqs.cols);
        for (std::size_t k = 0; k < probe.size(); ++k)
            for (std::size_t j = 0; j < exact.cols; ++j)
                exact(k, j) = system.ineqs(probe[k], j);
        return exact;
    };
    return filtered(rows, std::move(order), extreme_count, probe_rows, system.eqs, threads);
}

}  // namespace vorlith::cli
