// The homogeneous system that the solver gets for a problem.
#include "cli/cone_system.hpp"

#include <cmath>

namespace vorlith::cli {
namespace {

// A power of two, so that scaling a row rounds nothing.
double row_scale(const double* row, std::size_t n, row_scaling scaling)
{
    if (scaling == row_scaling::none)
        return 1.0;
    double largest = 0.0;
    for (std::size_t j = 0; j < n; ++j)
        largest = std::fmax(largest, std::fabs(row[j]));
    if (largest == 0.0 || (scaling == row_scaling::up && largest > 0.5))
        return 1.0;
    int exponent = 0;
    const double fraction = std::frexp(largest, &exponent);  // largest = fraction * 2^exponent
    return std::ldexp(1.0, fraction == 0.5 ? 1 - exponent : -exponent);
}

struct row_builder {
    std::vector<double> entries;
    std::size_t nrows = 0;

    double add(const double* row, std::size_t n, row_scaling scaling)
    {
        const double factor = row_scale(row, n, scaling);
        for (std::size_t j = 0; j < n; ++j)
            entries.push_back(row[j] * factor);
        ++nrows;
        return factor;
    }

    Moravex::matrix<double> to_matrix(std::size_t n) const
    {
        Moravex::matrix<double> result(nrows, n);
        if (!entries.empty()) {
            double* target = result.mutable_data();
            for (std::size_t k = 0; k < entries.size(); ++k)
                target[k] = entries[k];
        }
        return result;
    }
};

}  // namespace

cone_system make_cone_system(const io::problem& input, const io::problem* equations,
                             row_scaling scaling)
{
    const cone_layout layout = lay_out_cone(input, equations);
    const std::size_t n = input.ncols != 0 || equations == nullptr ? input.ncols : equations->ncols;
    std::vector<double> unit;
    // The rows the tool adds are unit rows and are left as they are.
    const auto add = [&](row_builder& builder, const system_row& row) {
        switch (row.from) {
        case system_row::origin::input:
            return builder.add(input.entries.data() + row.index * n, n, scaling);
        case system_row::origin::equations:
            return builder.add(equations->entries.data() + row.index * n, n, scaling);
        case system_row::origin::unit:
            break;
        }
        unit.assign(n, 0.0);
        unit[row.index] = 1.0;
        return builder.add(unit.data(), n, row_scaling::none);
    };

    cone_system system;
    row_builder ineqs;
    row_builder eqs;
    for (const system_row& row : layout.ineqs)
        system.ineq_scale.push_back(add(ineqs, row));
    for (const system_row& row : layout.eqs)
        add(eqs, row);
    system.ineq_source = layout.ineq_source;
    system.homogenising_row = layout.homogenising_row;
    system.ineqs = ineqs.to_matrix(n);
    system.eqs = eqs.to_matrix(n);
    return system;
}

}  // namespace vorlith::cli
