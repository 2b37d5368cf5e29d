// Turning the exact solver's rays back into the representation a user asked for.
#include "cli/exact_cone_output.hpp"

#include "cli/output_assembly.hpp"

#include <vector>

namespace vorlith::cli {
namespace {

using Moravex::exact_integer;
using Moravex::exact_rational;

class exact_rows {
public:
    exact_rows(const exact_cone_system& system, const exact_solution& solution, bool all_values)
        : system_(system), solution_(solution),
          vertex_column_(all_values ? system.homogenising_row : 0)
    {
        scales_.reserve(system.ineq_scale.size());
        for (const mpq_class& s : system.ineq_scale)
            scales_.emplace_back(s);
    }

    io::number_rows<exact_rational>& numbers_of(io::output_block& block) const
    {
        return block.exact;
    }
    std::size_t column_count() const { return system_.ineqs.cols; }
    std::size_t ray_count() const { return solution_.rays.nrows(); }

    bool is_vertex(std::size_t k) const
    {
        return solution_.ray_values(k, vertex_column_).sign() > 0;
    }

    // The solver's rays are primitive integer rows, which is how rays, facets
    // and rays of cones are written; a vertex is divided by its x0.
    void add_row(io::number_rows<exact_rational>& numbers, std::size_t k, row_role role,
                 const std::vector<std::size_t>& value_columns) const
    {
        const std::size_t n = solution_.rays.ncols();
        if (numbers.rows.empty()) {
            // Every ray gives a row: the rows are sized once, not grown.
            numbers.rows.reserve(ray_count() * n);
            numbers.values.reserve(ray_count() * value_columns.size());
        }
        const exact_integer* ray = solution_.rays.row_data(k);
        const exact_integer* values = solution_.ray_values.row_data(k);
        const bool vertex = role == row_role::vertex;
        const exact_integer one(1);
        const exact_integer& divisor = vertex ? ray[0] : one;
        for (std::size_t j = 0; j < n; ++j)
            numbers.rows.emplace_back(ray[j], divisor);
        for (std::size_t c : value_columns) {
            exact_rational value(values[c], divisor);
            value /= scales_[c];
            numbers.values.push_back(std::move(value));
        }
    }

    std::size_t add_lineality(io::number_rows<exact_rational>& numbers, bool) const
    {
        // Lines of an H-input have x0 = 0 exactly, since x0 >= 0 is a row.
        const exact_integer* entries = solution_.lineality.data();
        const std::size_t count = solution_.lineality.nrows() * solution_.lineality.ncols();
        numbers.lineality.reserve(count);
        for (std::size_t k = 0; k < count; ++k)
            numbers.lineality.emplace_back(entries[k]);
        return solution_.lineality.nrows();
    }

private:
    const exact_cone_system& system_;
    const exact_solution& solution_;
    std::size_t vertex_column_;           // of x0 >= 0 in ray_values
    std::vector<exact_rational> scales_;  // ineq_scale in the output's numbers
};

}  // namespace

io::output_block make_exact_output_block(const io::problem& input, const exact_cone_system& system,
                                         const exact_solution& solution, const io::run_stats& stats,
                                         const output_request& request)
{
    return assemble_output(input, system.ineq_source, exact_rows(system, solution, request.values),
                           solution.edges, stats, request, io::arithmetic::exact);
}

}  // namespace vorlith::cli
