// The double solve: inputs copied and checked under the interpreter's lock,
// the solve without it. With the check, the answer is the tool's under
// --double (cli/proven_double_solve.hpp): the double engine's where it is
// proven for the exact values of the arrays' doubles, else the exact
// engine's, either way the exact answer rounded to the nearest doubles.
// Without it, the double engine's first answer as it comes (--no-check).
#include "exact_engine.hpp"
#include "hull_order.hpp"
#include "interrupt_check.hpp"
#include "random_order.hpp"
#include "solve_bindings.hpp"

#include "cli/checked_double_solve.hpp"
#include "cli/cone_layout.hpp"
#include "cli/exact_cone_system.hpp"
#include "cli/proven_double_solve.hpp"
#include "cli/rounded_output.hpp"
#include "io/problem.hpp"
#include "numeric/thread_storage.hpp"
#include "solver/order_rules.hpp"
#include "solver/solve_cone.hpp"

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

namespace py = pybind11;

namespace vorlith::python {
namespace {

// The rows of a matrix as a plain problem, the form the tool's systems are
// made from.
io::problem as_problem(const Moravex::matrix<double>& rows)
{
    io::problem out;
    out.nrows = rows.nrows();
    out.ncols = rows.ncols();
    out.entries.assign(rows.data(), rows.data() + rows.nrows() * rows.ncols());
    return out;
}

// The exact value of every entry beside its double: each double is a rational.
void add_exact_entries(io::problem& rows)
{
    rows.exact.reserve(rows.entries.size());
    for (const double x : rows.entries)
        rows.exact.push_back(mpq_class(x));
}

// Every row as it comes, the inequalities' with their own numbers.
cli::cone_layout layout_of(const io::problem& ineqs, const io::problem& eqs,
                           const cone_options& options)
{
    cli::cone_layout layout;
    for (std::size_t i = 0; i < ineqs.nrows; ++i) {
        layout.ineqs.push_back({cli::system_row::origin::input, i});
        layout.ineq_source.push_back(i);
    }
    for (std::size_t i = 0; i < eqs.nrows; ++i)
        layout.eqs.push_back({cli::system_row::origin::equations, i});
    if (options.homogenising_row && *options.homogenising_row < ineqs.nrows)
        layout.homogenising_row = *options.homogenising_row;
    return layout;
}

cli::cone_solution solve_system(const cone_options& options, double eps,
                                const cli::cone_system& system, bool in_input_order)
{
    cli::cone_solution solution;
    solution.all_values = options.all_values;
    const int order = in_input_order ? minindex : options.order;
    cone_options ordered = options;
    ordered.order = order;
    const std::vector<std::size_t> row_order = hull_row_order(ordered, system.ineqs, system.eqs);
    const random_order_state random = claim_random_order(order);
    std::ofstream no_log;
    solver_params params{system.ineqs,
                         system.eqs,
                         solution.rays,
                         solution.lineality,
                         solution.ray_values,
                         solution.edges,
                         solution.stats.rays_constructed,
                         solution.stats.edges_constructed,
                         options.want_edges ? 1 : 0,
                         order,
                         options.filter_by_next ? 1 : 0,
                         options.edge_test_per_ray ? 1 : 0,
                         options.filter_edges ? 1 : 0,
                         eps,
                         0,
                         0,
                         no_log,
                         options.threads,
                         make_interrupt_check(),
                         random.state};
    if (!row_order.empty())
        params.row_order = &row_order;
    params.engine = options.pairs ? cone_engine::pairs : cone_engine::edges;
    // Where the proof of the answer will not apply, the exact engine solves.
    params.stop_unless_simple = options.check;
    if (!options.all_values)
        params.value_rows = &options.value_rows;
    solve_cone(params);
    return solution;
}

// The values of the input's rows: a row scaled by 2^e has values 2^e times
// its own. Only an unscaled solve returns all of them, and then every factor is 1.
void unscale_values(const cli::cone_system& system, cli::cone_solution& solution)
{
    if (!solution.all_values)
        return;
    for (std::size_t k = 0; k < solution.ray_values.nrows(); ++k)
        for (std::size_t i = 0; i < solution.ray_values.ncols(); ++i)
            solution.ray_values(k, i) /= system.ineq_scale[i];
}

}  // namespace

py::tuple solve_double(const double_array& ineqs_in, const double_array& eqs_in,
                       const cone_options& options, double eps)
{
    Moravex::claim_thread_storage();
    check_options(options);
    if (!(eps >= 0.0 && eps < 1.0))
        throw py::value_error("eps must be a non-negative number below 1");
    if (!options.check && options.scaled && options.all_values)
        throw py::value_error("a scaled solve returns the values of value_rows alone");
    const Moravex::matrix<double> ineq_rows = to_matrix(ineqs_in, "A");
    const Moravex::matrix<double> eq_rows = to_matrix(eqs_in, "E");
    check_columns(ineq_rows.ncols(), eq_rows.nrows(), eq_rows.ncols());
    if (options.check && !options.all_values) {
        // The exact answer's values are those of the tool's vertex test.
        const bool has_x0 =
            options.homogenising_row && *options.homogenising_row < ineq_rows.nrows();
        if (options.value_rows !=
            cli::vertex_test_rows(has_x0 ? *options.homogenising_row : cli::added_row))
            throw py::value_error("value_rows must be the homogenising row alone, or empty");
    }

    cli::checked_solution unchecked;
    std::optional<cli::rounded_solution> rounded;
    try {
        const py::gil_scoped_release unlocked;
        const interrupt_scope interrupts;
        io::problem ineqs = as_problem(ineq_rows);
        io::problem eqs = as_problem(eq_rows);
        // An A without rows takes E's width, as the solver does.
        if (ineqs.nrows == 0 && eqs.nrows != 0)
            ineqs.ncols = eqs.ncols;
        const cli::cone_layout layout = layout_of(ineqs, eqs, options);
        cli::double_solve_steps steps;
        steps.make_system = [&](cli::row_scaling scaling) {
            return cli::make_cone_system(ineqs, &eqs, layout, scaling);
        };
        steps.solve = [&](const cli::cone_system& system, bool in_input_order) {
            return solve_system(options, eps, system, in_input_order);
        };
        cli::double_solve_settings settings;
        settings.check = options.check;
        settings.scaling = options.scaled ? cli::row_scaling::equilibrate : cli::row_scaling::none;
        settings.may_retry_in_input_order = options.order == lexicographic_rows;
        settings.repeatable = options.order != random;
        settings.eps = eps;
        settings.threads = static_cast<unsigned>(options.threads);
        if (!options.check) {
            unchecked = cli::solve_checked_in_double(steps, settings);
        } else {
            add_exact_entries(ineqs);
            add_exact_entries(eqs);
            cli::exact_cone_system exact = cli::make_exact_cone_system(ineqs, &eqs);
            exact.homogenising_row = layout.homogenising_row;
            const auto solve_exactly = [&] {
                return cli::exact_answer{
                    solve_in_exact_engine(cli::gmp_rows_of(exact.ineqs), exact.eqs, options), {}};
            };
            // Under the lexicographic order the exact engine's own proven
            // attempt in doubles comes first, as in the tool.
            std::optional<std::string> unproven;
            cli::exact_answer answer =
                options.order == lexicographic_rows
                    ? solve_exactly()
                    : cli::prove_or_solve_exactly(exact, steps, settings, options.want_edges,
                                                  options.all_values, solve_exactly, unproven);
            rounded =
                cli::round_exact_solution(exact, std::move(answer.solution), options.all_values);
            if (!rounded)
                throw check_failed("a number of the answer is beyond the range of doubles; "
                                   "arithmetic='exact' gives the exact answer");
        }
    } catch (const interrupted&) {
        throw py::error_already_set();
    }
    if (rounded)
        return py::make_tuple(to_array(rounded->rays), to_array(rounded->lineality),
                              to_array(rounded->ray_values), to_edge_array(rounded->edges),
                              rounded->rays_constructed, rounded->edges_constructed);
    cli::map_to_input_coordinates(unchecked.system, unchecked.solution);
    unscale_values(unchecked.system, unchecked.solution);
    const cli::cone_solution& s = unchecked.solution;
    return py::make_tuple(to_array(s.rays), to_array(s.lineality), to_array(s.ray_values),
                          to_edge_array(s.edges), s.stats.rays_constructed,
                          s.stats.edges_constructed);
}

}  // namespace vorlith::python
