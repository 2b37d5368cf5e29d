// Which rows make up the homogeneous system of a problem.
#include "cli/cone_layout.hpp"

namespace vorlith::cli {

cone_layout lay_out_cone(const io::problem& input, const io::problem* equations)
{
    using origin = system_row::origin;
    const std::size_t n = input.ncols != 0 || equations == nullptr ? input.ncols : equations->ncols;
    cone_layout layout;
    // Room for the rows at once: grown row by row they are copied to fresh
    // pages at every doubling.
    layout.ineqs.reserve(input.nrows + n);
    layout.ineq_source.reserve(input.nrows + n);
    for (std::size_t i = 0; i < input.nrows; ++i) {
        if (input.kind != io::representation::plain && input.is_linearity(i)) {
            layout.eqs.push_back({origin::input, i});
        } else {
            layout.ineqs.push_back({origin::input, i});
            layout.ineq_source.push_back(i);
        }
    }
    if (equations != nullptr)
        for (std::size_t i = 0; i < equations->nrows; ++i)
            layout.eqs.push_back({origin::equations, i});

    if (input.kind == io::representation::h) {
        // The polyhedron is the section x0 = 1 of the cone cut out by its rows and x0 >= 0;
        // 'nonnegative' adds x_j >= 0 for every variable.
        for (std::size_t j = 0; j < n; ++j) {
            if (j != 0 && !input.nonnegative)
                break;
            if (j == 0)
                layout.homogenising_row = layout.ineqs.size();
            layout.ineqs.push_back({origin::unit, j});
            layout.ineq_source.push_back(added_row);
        }
    }
    if (input.kind == io::representation::v && input.nrows != 0) {
        // Generators without a point are read, as the tools of the field read
        // them, as a cone with its apex at the origin: its facets pass through
        // the origin, so b = 0 in every row (b, -a). The exact value decides,
        // so that both arithmetics solve the same cone.
        bool has_point = false;
        for (std::size_t i = 0; i < input.nrows && !has_point; ++i)
            has_point = !input.is_linearity(i) && sgn(input.exact_at(i, 0)) != 0;
        if (!has_point)
            layout.eqs.push_back({origin::unit, 0});
    }
    return layout;
}

}  // namespace vorlith::cli
