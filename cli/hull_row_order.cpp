#include "cli/hull_row_order.hpp"

#include "cli/input_row_order.hpp"
#include "solver/edge_kernels.hpp"
#include "solver/hull_point_order.hpp"
#include "solver/inner_point_filter.hpp"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <functional>

namespace vorlith::cli {
namespace {

// The rows to solve of the hull of points: in hull order where the probe's
// exact hull shows that it pays (solver/inner_point_filter.hpp), else in the
// sorted order; either way without the points inside where the filter
// pays and set_aside allows it, in stages where staged. The stages pay in
// exact arithmetic, where the rows are the input's integers; the exact rows
// of doubles have entries of 53 bits and more, whose probes cost more than
// the double solve saves (points5x1000-V: 0.08 s unstaged, 0.11 s staged).
solve_rows decided(
    const Moravex::matrix<double>& rows, std::vector<std::size_t> sorted,
    std::vector<std::size_t> order, probed_order probed, bool set_aside,
    const std::function<std::vector<std::size_t>(std::vector<std::size_t>, std::size_t)>& stages)
{
    const bool filter = set_aside && probe_size(order.size(), rows.ncols()) != 0 &&
                        probed.outside.size() < order.size();
    if (filter && stages)
        probed.outside = stages(std::move(probed.outside), probed.probe_count);
    if (probed.hull_order) {
        if (filter)
            return {std::move(probed.outside), false};
        return {std::move(order), true};
    }
    if (!filter)
        return {std::move(sorted), true};
    std::vector<bool> is_kept(order.size(), false);
    for (const std::size_t row : probed.outside)
        is_kept[row] = true;
    std::vector<std::size_t> kept_sorted;
    kept_sorted.reserve(probed.outside.size());
    for (const std::size_t row : sorted)
        if (is_kept[row])
            kept_sorted.push_back(row);
    return {std::move(kept_sorted), false};
}

// approximate_rows_of (solver/inner_point_filter.hpp) of rows in the
// solver's integers: the same doubles, rows of words below 2^53 without a
// GMP integer.
Moravex::matrix<double> approximate_rows(const Moravex::matrix<Moravex::exact_integer>& m)
{
    const std::size_t n = m.ncols();
    Moravex::matrix<double> rows(m.nrows(), n);
    integer_matrix large(1, n);
    for (std::size_t i = 0; i < m.nrows(); ++i) {
        const Moravex::exact_integer* row = m.row_data(i);
        long small_bits = 1;
        std::size_t small = 0;
        for (; small < n; ++small) {
            if (!row[small].fits_long())
                break;
            const long x = row[small].to_long();
            const unsigned long limb =
                x < 0 ? 0UL - static_cast<unsigned long>(x) : static_cast<unsigned long>(x);
            if ((limb >> 53) != 0)
                break;
            if (limb != 0)
                small_bits = std::max(small_bits, 64L - __builtin_clzl(limb));
        }
        if (small == n) {
            const double scale = std::ldexp(1.0, static_cast<int>(-small_bits));
            for (std::size_t j = 0; j < n; ++j)
                rows(i, j) = static_cast<double>(row[j].to_long()) * scale;
            continue;
        }
        for (std::size_t j = 0; j < n; ++j)
            large(0, j) = row[j].to_mpz();
        const Moravex::matrix<double> one = approximate_rows_of(large);
        std::copy_n(one.data(), n, rows.mutable_data() + i * n);
    }
    return rows;
}

}  // namespace

solve_rows default_solve_rows(io::representation kind, const cone_system& system,
                              bool in_file_order, bool set_aside, int threads,
                              const std::optional<double_probe_settings>& double_probe)
{
    std::vector<std::size_t> sorted = tool_row_order(system, in_file_order);
    if (kind != io::representation::v || in_file_order)
        return {std::move(sorted), true};
    std::size_t extreme_count = 0;
    std::vector<std::size_t> order = hull_point_order(system.ineqs, sorted, &extreme_count);
    if (order.empty())
        return {std::move(sorted), true};
    if (double_probe) {
        double_probe_settings settings = *double_probe;
        if (const char* margin = std::getenv("VORLITH_DOUBLE_PROBE_MARGIN_FOR_TESTS"))
            settings.margin = std::strtod(margin, nullptr);
        probed_order probed =
            probe_hull_order_in_doubles(system.ineqs, order, extreme_count, system.eqs, settings);
        return decided(system.ineqs, std::move(sorted), std::move(order), std::move(probed),
                       set_aside, nullptr);
    }
    std::vector<std::size_t> all_eqs(system.eqs.nrows());
    for (std::size_t k = 0; k < all_eqs.size(); ++k)
        all_eqs[k] = k;
    const integer_matrix eqs = exact_rows_of(system.eqs, all_eqs);
    const exact_rows_source exact_rows = [&](const std::vector<std::size_t>& probe) {
        return exact_rows_of(system.ineqs, probe);
    };
    probed_order probed =
        probe_hull_order(system.ineqs, order, extreme_count, exact_rows, eqs, threads);
    return decided(system.ineqs, std::move(sorted), std::move(order), std::move(probed), set_aside,
                   nullptr);
}

solve_rows default_solve_rows(io::representation kind, const exact_cone_system& system,
                              bool in_file_order, bool set_aside, int threads)
{
    std::vector<std::size_t> sorted = tool_row_order(system, in_file_order);
    if (kind != io::representation::v || in_file_order)
        return {std::move(sorted), true};
    const Moravex::matrix<double> rows = approximate_rows(system.ineqs);
    std::size_t extreme_count = 0;
    std::vector<std::size_t> order = hull_point_order(rows, sorted, &extreme_count);
    if (order.empty())
        return {std::move(sorted), true};
    const exact_rows_source exact_rows = [&](const std::vector<std::size_t>& probe) {
        return gmp_rows_of(system.ineqs, probe);
    };
    probed_order probed =
        probe_hull_order(rows, order, extreme_count, exact_rows, system.eqs, threads);
    return decided(rows, std::move(sorted), std::move(order), std::move(probed), set_aside,
                   [&](std::vector<std::size_t> outside, std::size_t probe_count) {
                       return staged_rows_outside(rows, std::move(outside), probe_count, exact_rows,
                                                  system.eqs, threads);
                   });
}

bool set_aside_rows_inside(const cone_system& system, const std::vector<std::size_t>& kept,
                           const Moravex::matrix<double>& rays,
                           const Moravex::matrix<double>& lineality, double eps)
{
    if (lineality.nrows() != 0)
        return false;
    if (rays.nrows() == 0)
        return true;
    const std::size_t n = system.ineqs.ncols();
    std::vector<bool> is_kept(system.ineqs.nrows(), false);
    for (const std::size_t row : kept)
        is_kept[row] = true;
    // The signs of each row at all rays through the classification's kernel,
    // many rays at once (one product after another, this check was an eighth
    // of points5x1000-V's raw run); eps >= 0, so a sign of 1 is a value above
    // eps. No sign is the hole's -2.
    constexpr signed char no_sign = -2;
    std::vector<signed char> signs(rays.nrows(), 0);
    for (std::size_t i = 0; i < is_kept.size(); ++i) {
        if (is_kept[i])
            continue;
        detail::product_signs(system.ineqs.row_data(i), rays.row_data(0), n, rays.nrows(), eps,
                              signs.data(), no_sign, signs.data());
        if (std::any_of(signs.begin(), signs.end(), [](signed char s) { return s != 1; }))
            return false;
    }
    return true;
}

}  // namespace vorlith::cli
