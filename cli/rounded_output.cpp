// Most quotients are of integers below 2^53, whose double quotient is
// already the nearest double: GMP rationals only for the others.
#include "cli/rounded_output.hpp"

#include "numeric/word_fmpz.hpp"

#include "cli/exact_row_values.hpp"
#include "cli/output_assembly.hpp"
#include "numeric/nearest_double.hpp"
#include "solver/interrupt_point.hpp"

#include <flint/fmpz.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vorlith::cli {
namespace {

using Moravex::exact_integer;

constexpr flint_bitcnt_t exact_double_bits = 53;

// The double nearest to a / (b scale), with b > 0 and scale > 0 (or null for
// 1). The quotient is rounded as it stands: reducing it to lowest terms
// first, a gcd of the full-sized integers, took most of the time of values
// rounded (80 rows at 54009 rays: 40 of 54 s).
double nearest_quotient(const exact_integer& a, const exact_integer& b, const mpq_class* scale)
{
    // An integer of at most 53 bits converts to double without loss, so the division is the only
    // rounding. A longer one could be rounded in the conversion and again in the division, which
    // may miss the nearest double.
    if (scale == nullptr && Moravex::word_fmpz::bits(a.raw()) <= exact_double_bits &&
        Moravex::word_fmpz::bits(b.raw()) <= exact_double_bits)
        return static_cast<double>(Moravex::word_fmpz::get_si(a.raw())) /
               static_cast<double>(Moravex::word_fmpz::get_si(b.raw()));
    mpq_class q;
    Moravex::word_fmpz::get_mpz(q.get_num_mpz_t(), a.raw());
    Moravex::word_fmpz::get_mpz(q.get_den_mpz_t(), b.raw());
    if (scale != nullptr) {
        // Dividing by the scale means multiplying by its inverse: a = 3, b = 2 and scale 5/4 give
        // 12/10, hence 1.2. Both factors put into the denominator are positive, so the sign stays
        // in the numerator.
        q.get_num() *= scale->get_den();
        q.get_den() *= scale->get_num();
    }
    return Moravex::nearest_double(q);
}

// |first nonzero entry of row|, or 1 when there is none.
exact_integer leading_magnitude(const exact_integer* row, std::size_t n)
{
    // The 1 for a zero row keeps the result usable as a divisor, and the absolute value keeps a
    // vector's direction when it is divided by it.
    exact_integer magnitude(1);
    for (std::size_t j = 0; j < n; ++j)
        if (row[j].sign() != 0) {
            Moravex::word_fmpz::abs(magnitude.raw(), row[j].raw());
            break;
        }
    return magnitude;
}

// Gives the rows of an exact solution as doubles, each computed from the integers when it is asked
// for. The integers of a ray are defined only up to a positive factor, so a divisor chosen by the
// row's role fixes the size, and the ray's values are divided by the same one. Used both for the
// output block and by round_exact_solution.
class rounded_rows {
public:
    using number = double;

    rounded_rows(const exact_cone_system& system, exact_solution solution, bool all_values)
        : columns_(system.ineqs.ncols()), solution_(std::move(solution))
    {
        // The solution holds the values of every inequality or those of
        // vertex_test_rows alone; all values asked of the latter (the tool's
        // exact answer) are made as they are written.
        const bool all_held = solution_.ray_values.ncols() == system.ineqs.nrows();
        // With all values held, a column has the number of its inequality. Otherwise the
        // homogenising row's values, if held, are in column 0. Without a homogenising row this
        // index means nothing, and is_vertex must not be called.
        vertex_column_ = all_held ? system.homogenising_row : 0;
        if (all_values && !all_held)
            values_.emplace(system.ineqs);
        // Indexed like the value columns: one factor per inequality, or the homogenising row's
        // alone, or none at all when there is no such row.
        if (all_values)
            scales_ = system.ineq_scale;
        else if (system.homogenising_row != added_row)
            scales_.push_back(system.ineq_scale[system.homogenising_row]);
    }

    io::number_rows<double>& numbers_of(io::output_block& block) const { return block.real; }
    std::size_t column_count() const { return columns_; }
    std::size_t ray_count() const { return solution_.rays.nrows(); }

    // An exact sign test without a tolerance: however small x0 is, a positive one makes a vertex.
    bool is_vertex(std::size_t k) const
    {
        return solution_.ray_values(k, vertex_column_).sign() > 0;
    }
    bool is_integral(std::size_t, row_role) const { return true; }

    // A vertex (2, 3, -1) is written as (1, 1.5, -0.5), and a generator (0, -4, 6) as (0, -1,
    // 1.5).
    void fill_row(std::size_t k, row_role role, double* entries) const
    {
        const exact_integer* ray = solution_.rays.row_data(k);
        const std::size_t n = solution_.rays.ncols();
        const exact_integer divisor = divisor_of(ray, role);
        for (std::size_t j = 0; j < n; ++j)
            entries[j] = nearest_quotient(ray[j], divisor, nullptr);
    }

    // Writes one entry per element of value_columns, in that order. The divisor is the one
    // fill_row uses, so that the values belong to the ray as written, and the inequality's own
    // factor is divided out too: value 6 with divisor 2 and scale 3 gives 1.
    void fill_values(std::size_t k, row_role role, const std::vector<std::size_t>& value_columns,
                     double* entries) const
    {
        const exact_integer* ray = solution_.rays.row_data(k);
        const exact_integer divisor = divisor_of(ray, role);
        const exact_integer* values = solution_.ray_values.row_data(k);
        for (std::size_t c : value_columns) {
            // A scale of 1 is passed as null because only then can nearest_quotient take its short
            // way without rationals.
            const mpq_class* scale = scales_[c] == 1 ? nullptr : &scales_[c];
            *entries++ = values_ ? nearest_quotient(values_->at(c, ray), divisor, scale)
                                 : nearest_quotient(values[c], divisor, scale);
        }
    }

    // Appends the lines one after another to a flat list and returns their number, which a caller
    // needs to cut the list into rows.
    std::size_t add_lineality(io::number_rows<double>& numbers, bool) const
    {
        // Lines of an H-input have x0 = 0 exactly, since x0 >= 0 is a row.
        const std::size_t n = solution_.lineality.ncols();
        for (std::size_t k = 0; k < solution_.lineality.nrows(); ++k) {
            const exact_integer* row = solution_.lineality.row_data(k);
            const exact_integer divisor = leading_magnitude(row, n);
            for (std::size_t j = 0; j < n; ++j)
                numbers.lineality.push_back(nearest_quotient(row[j], divisor, nullptr));
        }
        return solution_.lineality.nrows();
    }

private:
    // Positive in both cases, as nearest_quotient requires, provided that the vertex role is given
    // only to rays with x0 > 0.
    exact_integer divisor_of(const exact_integer* ray, row_role role) const
    {
        return role == row_role::vertex ? ray[0] : leading_magnitude(ray, solution_.rays.ncols());
    }

    std::size_t columns_;
    std::vector<mpq_class> scales_;  // the positive factor of each value column's inequality
    exact_solution solution_;
    std::size_t vertex_column_ = 0;           // of x0 >= 0 in ray_values
    std::optional<exact_row_values> values_;  // the values not held, when written
};

bool finite(const std::vector<double>& entries)
{
    for (const double x : entries)
        if (!std::isfinite(x))
            return false;
    return true;
}

// Whether every number of block is a finite double: the rows are made once
// here to see.
bool fits_doubles(const io::output_block& block)
{
    // An exact quotient may lie beyond the largest double even though the integers are right, so
    // the lines, rays and requested values are all tried. The two buffers are reused from row to
    // row, so no second copy of the output builds up.
    const io::number_rows<double>& numbers = block.real;
    if (!finite(numbers.lineality))
        return false;
    std::vector<double> row(block.ncols);
    std::vector<double> values(block.has_values ? block.value_rows.size() : 0);
    for (std::size_t k = 0; k < block.nrows; ++k) {
        numbers.rows(k, row.data());
        if (!finite(row))
            return false;
        if (block.has_values && !values.empty()) {
            numbers.values(k, values.data());
            if (!finite(values))
                return false;
        }
    }
    return true;
}

}  // namespace

std::optional<io::output_block> make_rounded_output_block(const io::problem& input,
                                                          const exact_cone_system& system,
                                                          exact_solution solution,
                                                          const io::run_stats& stats,
                                                          const output_request& request)
{
    // Taken out before the call below, which moves solution: the order in which arguments are
    // evaluated is unspecified, so reading solution.edges there could find it already moved from.
    // Clearing the member keeps the edges from being stored twice.
    const Moravex::matrix<std::size_t> edges = solution.edges;
    solution.edges = Moravex::matrix<std::size_t>();
    io::output_block block = assemble_output(
        input, system.ineq_source,
        std::make_shared<const rounded_rows>(system, std::move(solution), request.values), edges,
        stats, request, io::arithmetic::floating_point);
    // One number out of range gives up the whole block, so the caller gets either a finite answer
    // or none.
    if (!fits_doubles(block))
        return std::nullopt;
    return block;
}

// Rounds everything at once into matrices, where make_rounded_output_block leaves the rows to be
// computed on request.
std::optional<rounded_solution> round_exact_solution(const exact_cone_system& system,
                                                     exact_solution solution, bool all_values)
{
    // The sizes, edges and counts are read before solution is moved into rows.
    const std::size_t p = solution.rays.nrows();
    const std::size_t n = system.ineqs.ncols();
    const std::size_t w = solution.ray_values.ncols();
    rounded_solution out;
    out.edges = std::move(solution.edges);
    out.rays_constructed = solution.rays_constructed;
    out.edges_constructed = solution.edges_constructed;
    const rounded_rows rows(system, std::move(solution), all_values);
    // is_vertex reads a value of the homogenising row, so it is asked only if there is such a row
    // and values to read. Otherwise all rays are scaled as generators.
    const bool has_vertices = system.homogenising_row != added_row && (all_values || w != 0);
    out.rays = Moravex::matrix<double>(p, n);
    out.ray_values = Moravex::matrix<double>(p, w);
    // The held columns in their own order, so ray_values keeps the layout of the exact solution.
    std::vector<std::size_t> value_columns(w);
    for (std::size_t c = 0; c < w; ++c)
        value_columns[c] = c;
    for (std::size_t k = 0; k < p; ++k) {
        interrupt_point();
        const row_role role =
            has_vertices && rows.is_vertex(k) ? row_role::vertex : row_role::generator;
        rows.fill_row(k, role, out.rays.mutable_data() + k * n);
        rows.fill_values(k, role, value_columns, out.ray_values.mutable_data() + k * w);
    }
    io::number_rows<double> lines;
    const std::size_t l = rows.add_lineality(lines, false);
    // The number of lines is known only from add_lineality, so the matrix is sized afterwards and
    // the flat list of l * n entries copied in.
    out.lineality = Moravex::matrix<double>(l, n);
    std::copy(lines.lineality.begin(), lines.lineality.end(), out.lineality.mutable_data());
    for (const Moravex::matrix<double>* m : {&out.rays, &out.ray_values, &out.lineality})
        if (!std::all_of(m->data(), m->data() + m->size(),
                         [](double x) { return std::isfinite(x); }))
            return std::nullopt;
    return out;
}

}  // namespace vorlith::cli
