// The certificate works in the coordinates the double engine solved in: its
// choice of each ray's tight rows compares products relative to the rows,
// which is what the engine's tolerance saw there, whereas in the input's
// coordinates columns of offsets near 1e15 beside ones near 1 would drown
// the small products.
#include "cli/proven_double_answer.hpp"

#include "numeric/word_fmpz.hpp"

#include "solver/interrupt_point.hpp"
#include "solver/simple_ray_certificate.hpp"

#include <flint/fmpz.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorlith::cli {
namespace {

using Moravex::exact_integer;
using exact_matrix = Moravex::matrix<exact_integer>;

// The binary exponent of each column's factor less the smallest of them: the
// solved coordinates are y_j = x_j / 2^shift_j up to one common factor.
std::vector<flint_bitcnt_t> column_shifts(const cone_system& solved, std::size_t n)
{
    std::vector<flint_bitcnt_t> shifts(n, 0);
    if (solved.column_scale.empty())
        return shifts;
    std::vector<int> exponents(n);
    for (std::size_t j = 0; j < n; ++j)
        exponents[j] = std::ilogb(solved.column_scale[j]);
    const int smallest = *std::min_element(exponents.begin(), exponents.end());
    for (std::size_t j = 0; j < n; ++j)
        shifts[j] = static_cast<flint_bitcnt_t>(exponents[j] - smallest);
    return shifts;
}

// The exact rows in the solved coordinates: entry (i, j) times 2^shift_j.
exact_matrix rows_in_solved_coordinates(const exact_matrix& rows,
                                        const std::vector<flint_bitcnt_t>& shifts)
{
    exact_matrix out(rows.nrows(), rows.ncols());
    exact_integer* target = out.mutable_data();
    const exact_integer* source = rows.data();
    for (std::size_t i = 0; i < rows.nrows(); ++i)
        for (std::size_t j = 0; j < rows.ncols(); ++j, ++target, ++source)
            fmpz_mul_2exp(target->raw(), source->raw(), shifts[j]);
    return out;
}

exact_matrix rows_in_solved_coordinates(const integer_matrix& rows,
                                        const std::vector<flint_bitcnt_t>& shifts)
{
    exact_matrix out(rows.rows, rows.cols);
    exact_integer* target = out.mutable_data();
    for (std::size_t i = 0; i < rows.rows; ++i)
        for (std::size_t j = 0; j < rows.cols; ++j, ++target) {
            Moravex::word_fmpz::set_mpz(target->raw(), rows(i, j).get_mpz_t());
            fmpz_mul_2exp(target->raw(), target->raw(), shifts[j]);
        }
    return out;
}

}  // namespace

std::optional<exact_solution> prove_double_answer(const exact_cone_system& exact,
                                                  const cone_system& solved,
                                                  const cone_solution& solution, bool all_values,
                                                  unsigned threads, std::string& reason)
{
    const std::size_t n = exact.ineqs.ncols();
    if (solution.lineality.nrows() != 0) {
        reason = "the cone has lines, which the proof does not take";
        return std::nullopt;
    }
    if (solution.rays.nrows() == 0 || solution.rays.ncols() != n) {
        reason = "no rays to prove";
        return std::nullopt;
    }
    const std::vector<flint_bitcnt_t> shifts = column_shifts(solved, n);
    simple_ray_certificate proof;
    {
        const exact_matrix ineqs = rows_in_solved_coordinates(exact.ineqs, shifts);
        const exact_matrix eqs =
            exact.eqs.rows == 0 ? exact_matrix() : rows_in_solved_coordinates(exact.eqs, shifts);
        proof = certify_simple_rays(ineqs, eqs, solution.rays, threads);
    }
    if (!proof.complete) {
        reason = proof.reason;
        return std::nullopt;
    }

    // x_j = 2^shift_j y_j, made primitive again.
    exact_solution out;
    out.rays = std::move(proof.rays);
    const std::size_t p = out.rays.nrows();
    for (std::size_t k = 0; k < p; ++k) {
        exact_integer* ray = out.rays.mutable_data() + k * n;
        for (std::size_t j = 0; j < n; ++j)
            fmpz_mul_2exp(ray[j].raw(), ray[j].raw(), shifts[j]);
        Moravex::make_primitive(ray, n);
    }

    std::vector<std::size_t> value_rows;
    if (all_values) {
        for (std::size_t i = 0; i < exact.ineqs.nrows(); ++i)
            value_rows.push_back(i);
    } else {
        value_rows = vertex_test_rows(exact.homogenising_row);
    }
    std::vector<exact_integer> row(n);
    out.ray_values = exact_matrix(p, value_rows.size());
    for (std::size_t c = 0; c < value_rows.size(); ++c) {
        for (std::size_t j = 0; j < n; ++j)
            row[j] = exact.ineqs(value_rows[c], j);
        for (std::size_t k = 0; k < p; ++k) {
            if (k % 256 == 0)
                interrupt_point();
            out.ray_values(k, c) = Moravex::dot(row.data(), out.rays.row_data(k), n);
        }
    }
    out.lineality = exact_matrix(0, n);
    out.rays_constructed = solution.stats.rays_constructed;
    out.edges_constructed = solution.stats.edges_constructed;
    return out;
}

}  // namespace vorlith::cli
