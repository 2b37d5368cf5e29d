// The inequalities whose values a solve returns. A caller that writes no
// values still pays for a rays x inequalities matrix of them (mit: 4,862 x
// 729) unless it names the few rows it reads, each then one column of
// ray_values in the order named.
#ifndef VORLITH_SOLVER_VALUE_COLUMNS_HPP
#define VORLITH_SOLVER_VALUE_COLUMNS_HPP

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vorlith::detail {

/// The columns of ray_values for w inequalities.
struct value_columns {
    static constexpr std::size_t none = SIZE_MAX;
    bool all = true;                     ///< column i is inequality i, for every i
    std::vector<std::size_t> rows;       ///< the inequality of each column
    std::vector<std::size_t> column_of;  ///< the column of each inequality, or none

    std::size_t count() const { return rows.size(); }
};

/// The columns for asked, the rows named by a caller (nullptr: all w).
/// Throws std::invalid_argument unless asked names distinct rows below w.
inline value_columns value_columns_of(const std::vector<std::size_t>* asked, std::size_t w)
{
    value_columns columns;
    columns.all = asked == nullptr;
    columns.column_of.assign(w, value_columns::none);
    if (columns.all) {
        columns.rows.resize(w);
        for (std::size_t i = 0; i < w; ++i)
            columns.rows[i] = columns.column_of[i] = i;
        return columns;
    }
    columns.rows = *asked;
    for (std::size_t q = 0; q < columns.rows.size(); ++q) {
        const std::size_t i = columns.rows[q];
        if (i >= w || columns.column_of[i] != value_columns::none)
            throw std::invalid_argument("the value rows are not distinct rows of the inequalities");
        columns.column_of[i] = q;
    }
    return columns;
}

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_VALUE_COLUMNS_HPP
