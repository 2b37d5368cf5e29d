// The exact entry: the inputs become exact integers, equations are removed
// by working in an integer basis B of their solution space (x = y B, where
// a_i . x = (a_i B^T) . y), the exact core solves the inequalities in that
// basis, and the results are mapped back and made primitive.
#include "solver/solve_cone_exact.hpp"
#include "solver/solve_cone_exact_integers.hpp"

#include "numeric/exact_integer.hpp"
#include "numeric/exact_memory.hpp"
#include "solver/certified_double_solve.hpp"
#include "solver/double_description.hpp"
#include "solver/exact_arithmetic.hpp"
#include "solver/for_each_block.hpp"
#include "solver/initial_basis.hpp"
#include "solver/pairing_description.hpp"
#include "solver/value_columns.hpp"
#include "solver/pairing_scan.hpp"

#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

namespace vorlith {
namespace {

using Moravex::exact_integer;
using exact_matrix = Moravex::matrix<exact_integer>;

exact_matrix to_exact(const integer_matrix& m, const char* what)
{
    if (m.cols != 0 && m.rows > m.entries.size() / m.cols)
        throw std::invalid_argument(std::string(what) + ": fewer entries than rows times columns");
    if (m.entries.size() != m.rows * m.cols)
        throw std::invalid_argument(std::string(what) + ": more entries than rows times columns");
    exact_matrix out(m.rows, m.cols);
    exact_integer* target = out.mutable_data();
    for (const mpz_class& x : m.entries)
        *target++ = exact_integer(x);
    return out;
}

integer_matrix to_integer_matrix(const exact_matrix& m)
{
    integer_matrix out(m.nrows(), m.ncols());
    const std::size_t n = m.ncols();
    for (std::size_t k = 0; k < m.nrows(); ++k) {
        Moravex::check_exact_memory();
        for (std::size_t j = 0; j < n; ++j)
            out.entries[k * n + j] = m.data()[k * n + j].to_mpz();
    }
    return out;
}

// Divides each row of rows by the gcd of its entries, and the same row of
// values (when given) by the same number: values stay those of the rows.
// Blocks of rows on up to `threads` threads: a hundred thousand rays took
// a fiftieth of a threaded solve on one (fq48-19).
void make_rows_primitive(exact_matrix& rows, exact_matrix* values, unsigned threads)
{
    const std::size_t n = rows.ncols();
    exact_integer* data = rows.mutable_data();
    const std::thread::id caller = std::this_thread::get_id();
    detail::for_each_block(rows.nrows(), threads, [&](std::size_t begin, std::size_t end) {
        const detail::worker_integers integers(caller);
        for (std::size_t k = begin; k < end; ++k) {
            // Only the calling thread has the solve's memory scope to check.
            Moravex::check_exact_memory();
            const exact_integer g = Moravex::make_primitive(data + k * n, n);
            if (values != nullptr && g > 1) {
                exact_integer* v = values->mutable_data() + k * values->ncols();
                Moravex::divide_exact(v, v, values->ncols(), g);
            }
        }
    });
    Moravex::check_exact_memory();
}

// rows * basis, blocks of rows on up to `threads` threads: over a hundred
// thousand rays the product took a tenth of a threaded solve (bv7).
exact_matrix times_basis(const exact_matrix& rows, const exact_matrix& basis, unsigned threads)
{
    const std::size_t k = basis.nrows();
    const std::size_t p = basis.ncols();
    MORAVEX_ASSERT(rows.ncols() == k);
    const exact_matrix columns = Moravex::transposed(basis);
    exact_matrix out(rows.nrows(), p);
    exact_integer* target = out.mutable_data();
    const std::thread::id caller = std::this_thread::get_id();
    detail::for_each_block(rows.nrows(), threads, [&](std::size_t begin, std::size_t end) {
        const detail::worker_integers integers(caller);
        for (std::size_t i = begin; i < end; ++i)
            for (std::size_t j = 0; j < p; ++j)
                Moravex::set_dot(target[i * p + j], rows.row_data(i), columns.row_data(j), k);
    });
    return out;
}

}  // namespace

namespace {

// The solve of rows a and equations e, within the scope `memory`.
cone_generators<exact_integer> solve_exact_rows(const exact_matrix& a, const exact_matrix& e,
                                                const exact_options& options,
                                                const Moravex::exact_memory_scope& memory)
{
    if (options.value_rows != nullptr)
        detail::value_columns_of(options.value_rows, a.nrows());

    // Without a stream the log is off, but the context still needs one.
    std::ostream& log_stream = options.log != nullptr ? *options.log : std::clog;
    const cone_request<exact_arithmetic> request{
        exact_arithmetic{&memory},
        options.want_edges,
        options.order,
        options.filter_by_next,
        options.edge_test_per_ray,
        options.filter_edges,
        log_context{0, options.log != nullptr ? 1 : 0, log_stream},
        options.threads > 1 ? static_cast<unsigned>(options.threads) : 1u,
        options.progress ? &options.progress : nullptr,
        options.random_state,
        options.step_progress ? &options.step_progress : nullptr,
        options.row_order,
        options.value_rows,
        false,
        options.pairing};

    cone_generators<exact_integer> out;
    // The certificate's rays are primitive rows already.
    bool certified = false;
    const auto solve = [&](const exact_matrix& rows) {
        exact_path path;
        if (options.engine != cone_engine::pairs) {
            path.declined = "engine";
            double_description(rows, request, out);
        } else if (options.certified_doubles_first &&
                   solve_by_certified_doubles(rows, request, out, &path)) {
            certified = true;
        } else {
            if (!options.certified_doubles_first)
                path.declined = "off";
            pairing_description(rows, request, out);
        }
        if (options.path != nullptr)
            *options.path = path;
    };
    if (e.nrows() == 0) {
        solve(a);
    } else {
        Moravex::vector<std::size_t> index(e.nrows());
        for (std::size_t q = 0; q < e.nrows(); ++q)
            index[q] = q;
        exact_matrix start_rays;
        exact_matrix basis;
        exact_matrix reduced;
        std::size_t rank = 0;
        initial_basis(e, start_rays, basis, reduced, rank, index);

        const exact_matrix in_basis = a * Moravex::transposed(basis);
        Moravex::check_exact_memory();
        solve(in_basis);
        // The values are unchanged: a_i . (y B) = (a_i B^T) . y.
        out.rays = times_basis(out.rays, basis, request.threads);
        Moravex::check_exact_memory();
        out.lineality = out.lineality * basis;
    }
    if (!certified || e.nrows() != 0)
        make_rows_primitive(out.rays, &out.ray_values, request.threads);
    make_rows_primitive(out.lineality, nullptr, request.threads);
    return out;
}

}  // namespace

cone_generators<exact_integer> solve_cone_exact_integers(const integer_matrix& ineqs,
                                                         const integer_matrix& eqs,
                                                         const exact_options& options)
{
    if (eqs.rows != 0 && eqs.cols != ineqs.cols)
        throw std::invalid_argument("The numbers of columns in matrices are different");
    // From here on a GMP or FLINT allocation that fails ends in std::bad_alloc
    // at the next ray or row, not in the end of the process.
    const Moravex::exact_memory_scope memory;
    const exact_matrix a = to_exact(ineqs, "inequalities");
    const exact_matrix e = to_exact(eqs, "equations");
    return solve_exact_rows(a, e, options, memory);
}

cone_generators<exact_integer>
solve_cone_exact_integers(const Moravex::matrix<exact_integer>& ineqs, const integer_matrix& eqs,
                          const exact_options& options)
{
    if (eqs.rows != 0 && eqs.cols != ineqs.ncols())
        throw std::invalid_argument("The numbers of columns in matrices are different");
    const Moravex::exact_memory_scope memory;
    const exact_matrix e = to_exact(eqs, "equations");
    return solve_exact_rows(ineqs, e, options, memory);
}

exact_cone solve_cone_exact(const integer_matrix& ineqs, const integer_matrix& eqs,
                            const exact_options& options)
{
    cone_generators<exact_integer> out = solve_cone_exact_integers(ineqs, eqs, options);
    // The conversions allocate GMP's digits: checked as the solve is. Each
    // matrix is let go once converted, so that at most one is held twice.
    const Moravex::exact_memory_scope memory;
    exact_cone cone;
    cone.ray_values = to_integer_matrix(out.ray_values);
    out.ray_values = exact_matrix();
    cone.rays = to_integer_matrix(out.rays);
    out.rays = exact_matrix();
    cone.lineality = to_integer_matrix(out.lineality);
    cone.edges = out.edges;
    cone.rays_constructed = out.rays_constructed;
    cone.edges_constructed = out.edges_constructed;
    return cone;
}

}  // namespace vorlith
