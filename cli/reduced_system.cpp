/*
 * Cuts a cone system down to chosen inequalities and, once that smaller system is solved, restores
 * a value for the inequalities left out. Both with_rows overloads go through one template, which
 * keeps coefficients, source and scale of a row at the same position. widen_values must be given
 * the same rows in the same order, because it inverts that numbering to find the solved column of
 * an inequality. Throughout, added_row doubles as the mark for a row that is not in the list.
 */
#include "cli/reduced_system.hpp"

#include <type_traits>

namespace vorlith::cli {
namespace {

// The position of the homogenising row among rows, or added_row.
std::size_t position_of(std::size_t row, const std::vector<std::size_t>& rows)
{
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (rows[k] == row)
            return k;
    return added_row;
}

// For each row of the system, its position among rows or added_row.
std::vector<std::size_t> positions(std::size_t w, const std::vector<std::size_t>& rows)
{
    // Rows (4, 1) with w = 5 give at[4] = 0 and at[1] = 1, and the other three stay added_row. An
    // entry of rows must be below w.
    std::vector<std::size_t> at(w, added_row);
    for (std::size_t k = 0; k < rows.size(); ++k)
        at[rows[k]] = k;
    return at;
}

// The given rows of m, in that order.
template <class T>
Moravex::matrix<T> picked_rows(const Moravex::matrix<T>& m, const std::vector<std::size_t>& rows)
{
    Moravex::matrix<T> picked(rows.size(), m.ncols());
    for (std::size_t k = 0; k < rows.size(); ++k)
        for (std::size_t j = 0; j < m.ncols(); ++j)
            picked(k, j) = m(rows[k], j);
    return picked;
}

// with_rows for either arithmetic's system.
template <class System>
System reduced_to(const System& system, const std::vector<std::size_t>& rows)
{
    System reduced;
    reduced.ineqs = picked_rows(system.ineqs, rows);
    for (const std::size_t row : rows) {
        reduced.ineq_source.push_back(system.ineq_source[row]);
        reduced.ineq_scale.push_back(system.ineq_scale[row]);
    }
    reduced.eqs = system.eqs;
    // Keeping the column scaling leaves the rays in the full system's coordinates, so widen_values
    // can multiply them with its rows directly.
    if constexpr (std::is_same_v<System, cone_system>)
        reduced.column_scale = system.column_scale;
    // If rows omits the homogenising row, the result is added_row, and the reduced system counts
    // as having none.
    if (system.homogenising_row != added_row)
        reduced.homogenising_row = position_of(system.homogenising_row, rows);
    return reduced;
}

}  // namespace

cone_system with_rows(const cone_system& system, const std::vector<std::size_t>& rows)
{
    return reduced_to(system, rows);
}

exact_cone_system with_rows(const exact_cone_system& system, const std::vector<std::size_t>& rows)
{
    return reduced_to(system, rows);
}

void widen_values(const cone_system& system, const std::vector<std::size_t>& rows,
                  cone_solution& solution, bool wanted)
{
    if (!wanted)
        return;
    const std::size_t w = system.ineqs.nrows();
    const std::size_t n = system.ineqs.ncols();
    const std::size_t p = solution.rays.nrows();
    const std::vector<std::size_t> at = positions(w, rows);
    Moravex::matrix<double> widened(p, w);
    double* values = widened.mutable_data();
    for (std::size_t k = 0; k < p; ++k) {
        const double* ray = solution.rays.row_data(k);
        const double* solved = solution.ray_values.row_data(k);
        double* target = values + k * w;
        for (std::size_t i = 0; i < w; ++i) {
            // The solved values are indexed by position in the reduced system, not by i.
            if (at[i] != added_row) {
                target[i] = solved[at[i]];
                continue;
            }
            const double* row = system.ineqs.row_data(i);
            double sum = 0.0;
            for (std::size_t j = 0; j < n; ++j)
                sum += row[j] * ray[j];
            target[i] = sum;
        }
    }
    // Replaced only after the loop, since solved points into the old matrix until then.
    solution.ray_values = widened;
}

}  // namespace vorlith::cli
