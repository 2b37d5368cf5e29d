// Turning the solver's rays back into the representation a user asked for.
#include "cli/cone_output.hpp"

#include <algorithm>
#include <cmath>

namespace vorlith::cli {
namespace {

// The factor that makes the first entry above eps in magnitude +1 or -1; 1 when
// there is none. The solver scales its rays this way, but not those it maps
// back from the solution space of equations.
double leading_factor(const double* row, std::size_t n, double eps)
{
    for (std::size_t j = 0; j < n; ++j)
        if (std::fabs(row[j]) > eps)
            return 1.0 / std::fabs(row[j]);
    return 1.0;
}

struct block_builder {
    const cone_system& system;
    const cone_solution& solution;
    io::output_block& block;
    std::vector<std::size_t> value_columns;  // columns of ray_values that are input rows

    void add_row(std::size_t k, double factor, bool exact_lead, double lead)
    {
        const std::size_t n = block.ncols;
        const double* ray = solution.rays.row_data(k);
        for (std::size_t j = 0; j < n; ++j)
            block.rows.push_back(ray[j] * factor);
        if (exact_lead)
            block.rows[block.nrows * n] = lead;
        ++block.nrows;
        if (!block.has_values)
            return;
        const double* values = solution.ray_values.row_data(k);
        for (std::size_t c : value_columns)
            block.values.push_back(values[c] * factor / system.ineq_scale[c]);
    }
};

}  // namespace

io::output_block make_output_block(const io::problem& input, const cone_system& system,
                                   const cone_solution& solution, const output_request& request,
                                   double eps)
{
    io::output_block block;
    const std::size_t n = input.ncols != 0 ? input.ncols : system.ineqs.ncols();
    block.ncols = n;
    block.has_values = request.values;
    block.has_edges = request.edges;
    block.has_stats = request.stats;
    block.stats = solution.stats;

    block_builder builder{system, solution, block, {}};
    for (std::size_t c = 0; c < system.ineq_source.size(); ++c)
        if (system.ineq_source[c] != added_row) {
            builder.value_columns.push_back(c);
            block.value_rows.push_back(system.ineq_source[c] + 1);
        }

    const std::size_t p = solution.rays.nrows();
    switch (input.kind) {
    case io::representation::h: {
        block.kind = io::representation::v;
        block.comment = "vertices and rays";
        // The solver's own verdict on x0 >= 0 tells a vertex (x0 > 0) from a ray.
        const std::size_t x0 = system.homogenising_row;
        bool has_vertex = false;
        for (std::size_t k = 0; k < p && !has_vertex; ++k)
            has_vertex = solution.ray_values(k, x0) > eps;
        if (!has_vertex) {
            block.empty = true;
            block.comment = "the polyhedron is empty";
            block.value_rows.clear();
            return block;
        }
        for (std::size_t k = 0; k < p; ++k) {
            const double* ray = solution.rays.row_data(k);
            if (solution.ray_values(k, x0) > eps)
                builder.add_row(k, 1.0 / ray[0], true, 1.0);
            else
                builder.add_row(k, leading_factor(ray + 1, n - 1, eps), true, 0.0);
        }
        break;
    }
    case io::representation::v:
        block.kind = io::representation::h;
        // No generator at all: the equations that come out, 1 = 0 among them, hold nowhere.
        block.empty = input.nrows == 0;
        block.comment = block.empty ? "the polyhedron is empty" : "facets";
        for (std::size_t k = 0; k < p; ++k)
            builder.add_row(k, leading_factor(solution.rays.row_data(k), n, eps), false, 0.0);
        break;
    case io::representation::plain:
        block.kind = io::representation::plain;
        for (std::size_t k = 0; k < p; ++k)
            builder.add_row(k, leading_factor(solution.rays.row_data(k), n, eps), false, 0.0);
        break;
    }

    block.nlineality = solution.lineality.nrows();
    block.lineality.assign(solution.lineality.data(),
                           solution.lineality.data() + block.nlineality * n);
    if (input.kind == io::representation::h)
        for (std::size_t k = 0; k < block.nlineality; ++k)
            block.lineality[k * n] = 0.0;  // lines lie in x0 = 0 since x0 >= 0 is a row

    if (request.edges) {
        for (std::size_t e = 0; e < solution.edges.nrows(); ++e) {
            const std::size_t a = solution.edges(e, 0) + 1;
            const std::size_t b = solution.edges(e, 1) + 1;
            block.edges.emplace_back(std::min(a, b), std::max(a, b));
        }
        std::sort(block.edges.begin(), block.edges.end());
    }
    return block;
}

}  // namespace vorlith::cli
