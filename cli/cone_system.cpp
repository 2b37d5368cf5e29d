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
    const std::size_t n = input.ncols != 0 || equations == nullptr ? input.ncols : equations->ncols;
    cone_system system;
    row_builder ineqs;
    row_builder eqs;
    for (std::size_t i = 0; i < input.nrows; ++i) {
        const double* row = input.entries.data() + i * n;
        if (input.kind != io::representation::plain && input.is_linearity(i)) {
            eqs.add(row, n, scaling);
        } else {
            system.ineq_scale.push_back(ineqs.add(row, n, scaling));
            system.ineq_source.push_back(i);
        }
    }
    if (equations != nullptr)
        for (std::size_t i = 0; i < equations->nrows; ++i)
            eqs.add(equations->entries.data() + i * n, n, scaling);

    if (input.kind == io::representation::h) {
        // The polyhedron is the section x0 = 1 of the cone cut out by its rows and x0 >= 0;
        // 'nonnegative' adds x_j >= 0 for every variable.
        std::vector<double> unit(n, 0.0);
        for (std::size_t j = 0; j < n; ++j) {
            if (j != 0 && !input.nonnegative)
                break;
            unit.assign(n, 0.0);
            unit[j] = 1.0;
            if (j == 0)
                system.homogenising_row = ineqs.nrows;
            system.ineq_scale.push_back(ineqs.add(unit.data(), n, row_scaling::none));
            system.ineq_source.push_back(added_row);
        }
    }
    if (input.kind == io::representation::v && input.nrows != 0) {
        // Generators without a point are read, as the tools of the field read
        // them, as a cone with its apex at the origin: its facets pass through
        // the origin, so b = 0 in every row (b, -a).
        bool has_point = false;
        for (std::size_t i = 0; i < input.nrows && !has_point; ++i)
            has_point = !input.is_linearity(i) && input.at(i, 0) != 0.0;
        if (!has_point) {
            std::vector<double> unit(n, 0.0);
            unit[0] = 1.0;
            eqs.add(unit.data(), n, row_scaling::none);
        }
    }
    system.ineqs = ineqs.to_matrix(n);
    system.eqs = eqs.to_matrix(n);
    return system;
}

}  // namespace vorlith::cli
