#include "cli/input_row_order.hpp"

#include <gmpxx.h>

#include <algorithm>
#include <functional>

namespace vorlith::cli {
namespace {

std::vector<std::size_t> file_rows(std::size_t count)
{
    std::vector<std::size_t> rows(count);
    for (std::size_t k = 0; k < count; ++k)
        rows[k] = k;
    return rows;
}

// The rows 0 .. count-1 sorted by row_less, stable.
std::vector<std::size_t> sorted_rows(std::size_t count,
                                     const std::function<bool(std::size_t, std::size_t)>& row_less)
{
    std::vector<std::size_t> rows = file_rows(count);
    std::stable_sort(rows.begin(), rows.end(), row_less);
    return rows;
}

}  // namespace

std::vector<std::size_t> input_row_order(const cone_system& system)
{
    const std::size_t m = system.ineqs.nrows();
    const std::size_t n = system.ineqs.ncols();
    // Dividing by powers of two is exact: these are the rows before scaling.
    std::vector<double> unscaled(m * n);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const double column = system.column_scale.empty() ? 1.0 : system.column_scale[j];
            unscaled[i * n + j] = system.ineqs(i, j) / system.ineq_scale[i] / column;
        }
    return sorted_rows(m, [&](std::size_t a, std::size_t b) {
        const double* x = unscaled.data() + a * n;
        const double* y = unscaled.data() + b * n;
        return std::lexicographical_compare(x, x + n, y, y + n);
    });
}

std::vector<std::size_t> input_row_order(const exact_cone_system& system)
{
    const std::size_t m = system.ineqs.rows;
    const std::size_t n = system.ineqs.cols;
    std::vector<mpq_class> unscaled(m * n);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j)
            unscaled[i * n + j] = mpq_class(system.ineqs(i, j)) / system.ineq_scale[i];
    return sorted_rows(m, [&](std::size_t a, std::size_t b) {
        const mpq_class* x = unscaled.data() + a * n;
        const mpq_class* y = unscaled.data() + b * n;
        return std::lexicographical_compare(x, x + n, y, y + n);
    });
}

std::vector<std::size_t> tool_row_order(const cone_system& system, bool in_file_order)
{
    return in_file_order ? file_rows(system.ineqs.nrows()) : input_row_order(system);
}

std::vector<std::size_t> tool_row_order(const exact_cone_system& system, bool in_file_order)
{
    return in_file_order ? file_rows(system.ineqs.rows) : input_row_order(system);
}

}  // namespace vorlith::cli
