// The part of turning the solver's rays into the output that both arithmetics
// share: which rows are vertices, rays, facets or rays of a cone, when the
// polyhedron is empty, which input rows the values belong to, the edges. The
// arithmetic's own part (how a row is scaled and what counts as positive) is
// a policy that holds the solver's answer, with these members:
//   number                    the output's number type
//   numbers_of(block)         the number_rows of block that it fills
//   column_count()            the columns of the solved system
//   ray_count()               how many rays the solver returned
//   is_vertex(k)              whether ray k has a positive x0 >= 0 value (H-input)
//   is_integral(k, role)      whether ray k scaled for its role has integer entries
//   fill_row(k, role, entries)
//                             writes ray k scaled for its role to entries
//   fill_values(k, role, value_columns, entries)
//                             writes its values at value_columns in the input's scale
//   add_lineality(numbers, in_x0_zero)
//                             appends the lineality basis and returns its size;
//                             in_x0_zero: lines of an H-input, whose x0 entry is zero
// The output's rows are made from the policy as they are written, so the
// block shares it and the answer it holds.
#ifndef VORLITH_CLI_OUTPUT_ASSEMBLY_HPP
#define VORLITH_CLI_OUTPUT_ASSEMBLY_HPP

#include "cli/cone_layout.hpp"
#include "cli/cone_output.hpp"
#include "io/output_block.hpp"
#include "io/problem.hpp"
#include "numeric/matrix.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace vorlith::cli {

/// How an output row is scaled.
enum class row_role {
    vertex,    ///< leading entry 1
    h_ray,     ///< leading entry 0, a ray of an H-input's polyhedron
    generator  ///< a facet of a V-input or a ray of a plain cone
};

/// The output for input from the solver's answer held by solution;
/// ineq_source says which input row each inequality of the system is.
template <class Policy>
io::output_block
assemble_output(const io::problem& input, const std::vector<std::size_t>& ineq_source,
                std::shared_ptr<const Policy> solution, const Moravex::matrix<std::size_t>& edges,
                const io::run_stats& stats, const output_request& request,
                io::arithmetic numbers_kind)
{
    using Number = typename Policy::number;
    io::output_block block;
    block.numbers = numbers_kind;
    block.ncols = input.ncols != 0 ? input.ncols : solution->column_count();
    block.has_values = request.values;
    block.has_edges = request.edges;
    block.has_stats = request.stats;
    block.stats = stats;
    io::number_rows<Number>& numbers = solution->numbers_of(block);

    std::vector<std::size_t> value_columns;  // inequalities that are input rows
    for (std::size_t c = 0; c < ineq_source.size(); ++c)
        if (ineq_source[c] != added_row) {
            value_columns.push_back(c);
            block.value_rows.push_back(ineq_source[c] + 1);
        }

    const std::size_t p = solution->ray_count();
    const bool h_input = input.kind == io::representation::h;
    switch (input.kind) {
    case io::representation::h: {
        block.kind = io::representation::v;
        block.comment = "vertices and rays";
        // The solver's own verdict on x0 >= 0 tells a vertex (x0 > 0) from a ray.
        bool has_vertex = false;
        for (std::size_t k = 0; k < p && !has_vertex; ++k)
            has_vertex = solution->is_vertex(k);
        if (!has_vertex) {
            block.empty = true;
            block.comment = "the polyhedron is empty";
            block.value_rows.clear();
            return block;
        }
        break;
    }
    case io::representation::v:
        block.kind = io::representation::h;
        // No generator at all: the equations that come out, 1 = 0 among them, hold nowhere.
        block.empty = input.nrows == 0;
        block.comment = block.empty ? "the polyhedron is empty" : "facets";
        break;
    case io::representation::plain: block.kind = io::representation::plain; break;
    }

    // Each ray is one output row, in the solver's order.
    block.nrows = p;
    const auto role_of = [h_input](const Policy& rows, std::size_t k) {
        if (!h_input)
            return row_role::generator;
        return rows.is_vertex(k) ? row_role::vertex : row_role::h_ray;
    };
    numbers.rows = [solution, role_of](std::size_t k, Number* entries) {
        solution->fill_row(k, role_of(*solution, k), entries);
    };
    if (request.values)
        numbers.values = [solution, role_of, value_columns](std::size_t k, Number* entries) {
            solution->fill_values(k, role_of(*solution, k), value_columns, entries);
        };
    block.nlineality = solution->add_lineality(numbers, h_input);
    for (std::size_t k = 0; k < p && numbers.integral; ++k)
        numbers.integral = solution->is_integral(k, role_of(*solution, k));

    if (request.edges) {
        block.edges.reserve(edges.nrows());
        for (std::size_t e = 0; e < edges.nrows(); ++e) {
            const std::size_t a = edges(e, 0) + 1;
            const std::size_t b = edges(e, 1) + 1;
            block.edges.emplace_back(std::min(a, b), std::max(a, b));
        }
        std::sort(block.edges.begin(), block.edges.end());
    }
    return block;
}

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_OUTPUT_ASSEMBLY_HPP
