#include "cli/hull_row_order.hpp"

#include "cli/input_row_order.hpp"
#include "solver/hull_point_order.hpp"
#include "solver/inner_point_filter.hpp"

#include <algorithm>

namespace vorlith::cli {
namespace {

// The rows to solve of the hull of points: in hull order where the probe's
// exact hull shows that it pays (solver/inner_point_filter.hpp), else in the
// sorted order; either way without the points inside where the filter
// pays and set_aside allows it. exact_probe gives the exact rows of a probe.
template <class ProbeRows>
solve_rows decided(const Moravex::matrix<double>& rows, std::vector<std::size_t> sorted,
                   std::vector<std::size_t> order, std::size_t extreme_count,
                   const ProbeRows& exact_probe, const integer_matrix& eqs, bool set_aside,
                   int threads)
{
    const std::size_t probe_count =
        std::max(order_probe_size(order.size(), rows.ncols()), extreme_count);
    if (probe_count >= order.size())
        return {std::move(sorted), true};
    const std::vector<std::size_t> probe(order.begin(),
                                         order.begin() + static_cast<std::ptrdiff_t>(probe_count));
    probe_shape shape;
    std::vector<std::size_t> kept =
        rows_outside_probe(rows, order, probe_count, exact_probe(probe), eqs, threads, &shape);
    const std::size_t inside = order.size() - kept.size();
    const bool filter = set_aside && probe_size(order.size(), rows.ncols()) != 0 && inside != 0;
    if (hull_order_pays(shape, order.size() - probe_count)) {
        if (filter)
            return {std::move(kept), false};
        return {std::move(order), true};
    }
    if (!filter)
        return {std::move(sorted), true};
    std::vector<bool> is_kept(order.size(), false);
    for (const std::size_t row : kept)
        is_kept[row] = true;
    std::vector<std::size_t> kept_sorted;
    kept_sorted.reserve(kept.size());
    for (const std::size_t row : sorted)
        if (is_kept[row])
            kept_sorted.push_back(row);
    return {std::move(kept_sorted), false};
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
    std::vector<std::size_t> all_eqs(system.eqs.nrows());
    for (std::size_t k = 0; k < all_eqs.size(); ++k)
        all_eqs[k] = k;
    const integer_matrix eqs = exact_rows_of(system.eqs, all_eqs);
    return decided(
        system.ineqs, std::move(sorted), std::move(order), extreme_count,
        [&](const std::vector<std::size_t>& probe) { return exact_rows_of(system.ineqs, probe); },
        eqs, set_aside, threads);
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
    const auto probe_rows = [&](const std::vector<std::size_t>& probe) {
        integer_matrix exact(probe.size(), system.ineqs.cols);
        for (std::size_t k = 0; k < probe.size(); ++k)
            for (std::size_t j = 0; j < exact.cols; ++j)
                exact(k, j) = system.ineqs(probe[k], j);
        return exact;
    };
    return decided(rows, std::move(sorted), std::move(order), extreme_count, probe_rows, system.eqs,
                   set_aside, threads);
}

}  // namespace vorlith::cli
