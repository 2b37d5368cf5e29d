// Turning the exact solver's rays back into the representation a user asked for.
#include "cli/exact_cone_output.hpp"

#include "cli/exact_row_values.hpp"
#include "cli/output_assembly.hpp"

#include "numeric/word_fmpz.hpp"

#include <flint/fmpz.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vorlith::cli {
namespace {

using Moravex::exact_integer;
using Moravex::exact_rational;

// Whether q (not 0) divides p. Words are divided here: FLINT's function
// loaded the library after a solve in words had done without it, 5 ms
// before the first row of the answer was written (fq48-19).
bool divides(const fmpz* q, const fmpz* p)
{
    if (Moravex::word_fmpz::is_word(p) && Moravex::word_fmpz::is_word(q))
        return *p % *q == 0;
    return fmpz_divisible(p, q) != 0;
}

class exact_rows {
public:
    using number = exact_rational;

    exact_rows(const exact_cone_system& system, exact_solution solution, bool all_values)
        : columns_(system.ineqs.ncols()), solution_(std::move(solution))
    {
        // The solution holds the values of every inequality or those of
        // vertex_test_rows alone (the tool's); all values asked of the
        // latter are made as they are written.
        const bool all_held = solution_.ray_values.ncols() == system.ineqs.nrows();
        vertex_column_ = all_held ? system.homogenising_row : 0;
        // Only the values are scaled back, and only when they are written:
        // a factor for each input row costs more than a small hull's output.
        if (!all_values)
            return;
        if (!all_held)
            values_.emplace(system.ineqs);
        scales_.reserve(system.ineq_scale.size());
        for (const mpq_class& s : system.ineq_scale)
            scales_.emplace_back(s);
    }

    io::number_rows<exact_rational>& numbers_of(io::output_block& block) const
    {
        return block.exact;
    }
    std::size_t column_count() const { return columns_; }
    std::size_t ray_count() const { return solution_.rays.nrows(); }

    bool is_vertex(std::size_t k) const
    {
        return solution_.ray_values(k, vertex_column_).sign() > 0;
    }

    bool is_integral(std::size_t k, row_role role) const
    {
        if (role != row_role::vertex)
            return true;
        const exact_integer* ray = solution_.rays.row_data(k);
        for (std::size_t j = 0; j < solution_.rays.ncols(); ++j)
            if (!divides(ray[0].raw(), ray[j].raw()))
                return false;
        return true;
    }

    // The solver's rays are primitive integer rows, which is how rays, facets
    // and rays of cones are written; a vertex is divided by its x0.
    void fill_row(std::size_t k, row_role role, exact_rational* entries) const
    {
        const exact_integer* ray = solution_.rays.row_data(k);
        const std::size_t n = solution_.rays.ncols();
        if (role != row_role::vertex) {
            for (std::size_t j = 0; j < n; ++j)
                entries[j] = exact_rational(ray[j]);
            return;
        }
        // Zero needs no lowest terms (nearly half the entries of fq48-19).
        for (std::size_t j = 0; j < n; ++j)
            entries[j] = ray[j].is_zero() ? exact_rational() : exact_rational(ray[j], ray[0]);
    }

    void fill_values(std::size_t k, row_role role, const std::vector<std::size_t>& value_columns,
                     exact_rational* entries) const
    {
        const exact_integer* ray = solution_.rays.row_data(k);
        const exact_integer* values = solution_.ray_values.row_data(k);
        const exact_integer one(1);
        const exact_integer& divisor = role == row_role::vertex ? ray[0] : one;
        for (std::size_t c : value_columns) {
            exact_rational value(values_ ? values_->at(c, ray) : values[c], divisor);
            value /= scales_[c];
            *entries++ = std::move(value);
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
    std::size_t columns_;
    exact_solution solution_;
    std::size_t vertex_column_ = 0;           // of x0 >= 0 in ray_values
    std::optional<exact_row_values> values_;  // the values not held, when written
    std::vector<exact_rational> scales_;      // ineq_scale in the output's numbers, for the values
};

}  // namespace

io::output_block make_exact_output_block(const io::problem& input, const exact_cone_system& system,
                                         exact_solution solution, const io::run_stats& stats,
                                         const output_request& request)
{
    // The edges are read once, into the output's own pairs.
    const Moravex::matrix<std::size_t> edges = solution.edges;
    solution.edges = Moravex::matrix<std::size_t>();
    return assemble_output(
        input, system.ineq_source,
        std::make_shared<const exact_rows>(system, std::move(solution), request.values), edges,
        stats, request, io::arithmetic::exact);
}

}  // namespace vorlith::cli
