// Turning the double solver's rays back into the representation a user asked for.
#include "cli/cone_output.hpp"

#include "cli/output_assembly.hpp"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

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

class double_rows {
public:
    using number = double;

    double_rows(const cone_system& system, cone_solution solution, double eps)
        : columns_(system.ineqs.ncols()), ineq_scale_(system.ineq_scale),
          solution_(std::move(solution)), eps_(eps),
          vertex_column_(solution_.all_values ? system.homogenising_row : 0)
    {
    }

    io::number_rows<double>& numbers_of(io::output_block& block) const { return block.real; }
    std::size_t column_count() const { return columns_; }
    std::size_t ray_count() const { return solution_.rays.nrows(); }

    bool is_vertex(std::size_t k) const { return solution_.ray_values(k, vertex_column_) > eps_; }
    bool is_integral(std::size_t, row_role) const { return true; }

    void fill_row(std::size_t k, row_role role, double* entries) const
    {
        const std::size_t n = solution_.rays.ncols();
        const double* ray = solution_.rays.row_data(k);
        const double factor = factor_of(ray, role);
        for (std::size_t j = 0; j < n; ++j)
            entries[j] = ray[j] * factor;
        // The leading entry of a vertex or ray of a polyhedron is 1 or 0 exactly.
        if (role != row_role::generator)
            entries[0] = role == row_role::vertex ? 1.0 : 0.0;
    }

    void fill_values(std::size_t k, row_role role, const std::vector<std::size_t>& value_columns,
                     double* entries) const
    {
        const double factor = factor_of(solution_.rays.row_data(k), role);
        const double* values = solution_.ray_values.row_data(k);
        for (std::size_t c : value_columns)
            *entries++ = values[c] * factor / ineq_scale_[c];
    }

    std::size_t add_lineality(io::number_rows<double>& numbers, bool in_x0_zero) const
    {
        const std::size_t count = solution_.lineality.nrows();
        const std::size_t n = solution_.lineality.ncols();
        const std::size_t first = numbers.lineality.size();
        numbers.lineality.insert(numbers.lineality.end(), solution_.lineality.data(),
                                 solution_.lineality.data() + count * n);
        if (in_x0_zero)
            for (std::size_t k = 0; k < count; ++k)
                numbers.lineality[first + k * n] =
                    0.0;  // lines lie in x0 = 0 since x0 >= 0 is a row
        return count;
    }

private:
    double factor_of(const double* ray, row_role role) const
    {
        const std::size_t n = solution_.rays.ncols();
        switch (role) {
        case row_role::vertex: return 1.0 / ray[0];
        case row_role::h_ray: return leading_factor(ray + 1, n - 1, eps_);
        case row_role::generator: return leading_factor(ray, n, eps_);
        }
        return 1.0;
    }

    std::size_t columns_;
    std::vector<double> ineq_scale_;
    cone_solution solution_;
    double eps_;
    std::size_t vertex_column_;  // of x0 >= 0 in ray_values
};

}  // namespace

io::output_block make_output_block(const io::problem& input, const cone_system& system,
                                   cone_solution solution, const output_request& request,
                                   double eps)
{
    // The edges are read once, into the output's own pairs.
    const Moravex::matrix<std::size_t> edges = solution.edges;
    solution.edges = Moravex::matrix<std::size_t>();
    const io::run_stats stats = solution.stats;
    return assemble_output(input, system.ineq_source,
                           std::make_shared<const double_rows>(system, std::move(solution), eps),
                           edges, stats, request, io::arithmetic::floating_point);
}

}  // namespace vorlith::cli
