// Turning the exact solver's rays back into the representation a user asked for.
#include "cli/exact_cone_output.hpp"

#include "cli/output_assembly.hpp"

namespace vorlith::cli {
namespace {

class exact_rows {
public:
    exact_rows(const exact_cone_system& system, const exact_cone& solution)
        : system_(system), solution_(solution)
    {
    }

    io::number_rows<mpq_class>& numbers_of(io::output_block& block) const { return block.exact; }
    std::size_t column_count() const { return system_.ineqs.cols; }
    std::size_t ray_count() const { return solution_.rays.rows; }

    bool is_vertex(std::size_t k) const
    {
        return sgn(solution_.ray_values(k, system_.homogenising_row)) > 0;
    }

    // The solver's rays are primitive integer rows, which is how rays, facets
    // and rays of cones are written; a vertex is divided by its x0.
    void add_row(io::number_rows<mpq_class>& numbers, std::size_t k, row_role role,
                 const std::vector<std::size_t>& value_columns) const
    {
        const std::size_t n = solution_.rays.cols;
        mpq_class factor = 1;
        if (role == row_role::vertex) {
            factor = mpq_class(mpz_class(1), solution_.rays(k, 0));
            factor.canonicalize();
        }
        for (std::size_t j = 0; j < n; ++j)
            numbers.rows.push_back(mpq_class(solution_.rays(k, j)) * factor);
        for (std::size_t c : value_columns)
            numbers.values.push_back(mpq_class(solution_.ray_values(k, c)) * factor /
                                     system_.ineq_scale[c]);
    }

    std::size_t add_lineality(io::number_rows<mpq_class>& numbers, bool) const
    {
        // Lines of an H-input have x0 = 0 exactly, since x0 >= 0 is a row.
        for (const mpz_class& x : solution_.lineality.entries)
            numbers.lineality.emplace_back(x);
        return solution_.lineality.rows;
    }

private:
    const exact_cone_system& system_;
    const exact_cone& solution_;
};

}  // namespace

io::output_block make_exact_output_block(const io::problem& input, const exact_cone_system& system,
                                         const exact_cone& solution, const io::run_stats& stats,
                                         const output_request& request)
{
    return assemble_output(input, system.ineq_source, exact_rows(system, solution), solution.edges,
                           stats, request, io::arithmetic::exact);
}

}  // namespace vorlith::cli
