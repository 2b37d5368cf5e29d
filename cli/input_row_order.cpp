#include "cli/input_row_order.hpp"

#include "solver/inner_point_filter.hpp"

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

// Rows of primitive integers (gcd 1) sorted lexicographically: a row and its
// multiples sort alike, so the factors the file wrote a row with (2 4 6 for
// 1 2 3) do not decide its place. On mit it cuts the rays made by a quarter.
std::vector<std::size_t> primitive_row_order(const integer_matrix& rows)
{
    const std::size_t n = rows.cols;
    return sorted_rows(rows.rows, [&](std::size_t a, std::size_t b) {
        const mpz_class* x = rows.entries.data() + a * n;
        const mpz_class* y = rows.entries.data() + b * n;
        return std::lexicographical_compare(x, x + n, y, y + n);
    });
}

}  // namespace

std::vector<std::size_t> input_row_order(const cone_system& system)
{
    const std::size_t m = system.ineqs.nrows();
    const std::size_t n = system.ineqs.ncols();
    // Dividing by powers of two is exact: these are the rows before scaling,
    // then each made a primitive integer row from the doubles' exact values.
    Moravex::matrix<double> unscaled(m, n);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const double column = system.column_scale.empty() ? 1.0 : system.column_scale[j];
            unscaled(i, j) = system.ineqs(i, j) / system.ineq_scale[i] / column;
        }
    integer_matrix rows = exact_rows_of(unscaled, file_rows(m));
    for (std::size_t i = 0; i < m; ++i) {
        mpz_class divisor;
        for (std::size_t j = 0; j < n; ++j)
            mpz_gcd(divisor.get_mpz_t(), divisor.get_mpz_t(), rows(i, j).get_mpz_t());
        if (divisor > 1)
            for (std::size_t j = 0; j < n; ++j)
                mpz_divexact(rows(i, j).get_mpz_t(), rows(i, j).get_mpz_t(), divisor.get_mpz_t());
    }
    return primitive_row_order(rows);
}

std::vector<std::size_t> input_row_order(const exact_cone_system& system)
{
    return primitive_row_order(system.ineqs);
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
