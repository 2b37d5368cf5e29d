/*
 * Decides whether a solve takes its generator rows in the hull order. Both overloads return an
 * empty order at once unless the options ask for it; otherwise they hand the rows as doubles, a
 * source of exact rows and the exact equations to one shared routine. That routine computes a
 * candidate order and keeps it only if the probe favours it.
 */
#include "hull_order.hpp"

#include "solver/hull_point_order.hpp"
#include "solver/inner_point_filter.hpp"
#include "solver/order_rules.hpp"

namespace vorlith::python {
namespace {

bool wanted(const cone_options& options)
{
    return options.hull_of_points && options.order == lexicographic_rows;
}

// The identity order: a count of 3 gives 0, 1, 2, and a count of 0 an empty list.
std::vector<std::size_t> rows_in_given_order(std::size_t count)
{
    std::vector<std::size_t> rows(count);
    for (std::size_t k = 0; k < count; ++k)
        rows[k] = k;
    return rows;
}

// The hull order of rows where the probe shows that it pays, else nothing.
std::vector<std::size_t> probed(const cone_options& options, const Moravex::matrix<double>& rows,
                                const exact_rows_source& exact_rows, const integer_matrix& eqs)
{
    // Filled in by hull_point_order and passed on to the probe, so the order has to be computed
    // first.
    std::size_t extreme_count = 0;
    std::vector<std::size_t> order =
        hull_point_order(rows, rows_in_given_order(rows.nrows()), &extreme_count);
    // Without a candidate order there is nothing to compare, and the probe is not run.
    if (order.empty())
        return {};
    if (!probe_hull_order(rows, order, extreme_count, exact_rows, eqs, options.threads).hull_order)
        return {};
    return order;
}

}  // namespace

std::vector<std::size_t> hull_row_order(const cone_options& options,
                                        const Moravex::matrix<double>& ineqs,
                                        const Moravex::matrix<double>& eqs)
{
    if (!wanted(options))
        return {};
    // The inequalities become exact only for the row numbers the callback is given, while the
    // equations are converted whole beforehand.
    return probed(
        options, ineqs,
        [&](const std::vector<std::size_t>& probe) { return exact_rows_of(ineqs, probe); },
        exact_rows_of(eqs, rows_in_given_order(eqs.nrows())));
}

std::vector<std::size_t> hull_row_order(const cone_options& options, const integer_matrix& ineqs,
                                        const integer_matrix& eqs)
{
    if (!wanted(options))
        return {};
    // The candidate order is computed from double approximations, but the callback serves the
    // probe the integer rows themselves.
    return probed(
        options, approximate_rows_of(ineqs),
        [&](const std::vector<std::size_t>& probe) { return rows_of(ineqs, probe); }, eqs);
}

}  // namespace vorlith::python
