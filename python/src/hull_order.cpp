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

std::vector<std::size_t> rows_in_given_order(std::size_t count)
{
    std::vector<std::size_t> rows(count);
    for (std::size_t k = 0; k < count; ++k)
        rows[k] = k;
    return rows;
}

}  // namespace

std::vector<std::size_t> hull_row_order(const cone_options& options,
                                        const Moravex::matrix<double>& ineqs)
{
    if (!wanted(options))
        return {};
    return hull_point_order(ineqs, rows_in_given_order(ineqs.nrows()));
}

std::vector<std::size_t> hull_row_order(const cone_options& options, const integer_matrix& ineqs)
{
    if (!wanted(options))
        return {};
    return hull_point_order(approximate_rows_of(ineqs), rows_in_given_order(ineqs.rows));
}

}  // namespace vorlith::python
