// The tool's way to a double answer it can stand by.
#include "cli/checked_double_solve.hpp"

#include "cli/result_check.hpp"

#include <algorithm>
#include <utility>

namespace vorlith::cli {
namespace {

bool same_matrix(const Moravex::matrix<double>& a, const Moravex::matrix<double>& b)
{
    return a.nrows() == b.nrows() && a.ncols() == b.ncols() &&
           std::equal(a.data(), a.data() + a.nrows() * a.ncols(), b.data());
}

// Whether two scalings of a problem gave the same rows, so that solving the
// second would repeat the first.
bool same_system(const cone_system& a, const cone_system& b)
{
    return same_matrix(a.ineqs, b.ineqs) && same_matrix(a.eqs, b.eqs) &&
           a.column_scale == b.column_scale && a.ineq_scale == b.ineq_scale;
}

checked_solution solve_scaled(const double_solve_steps& steps,
                              const double_solve_settings& settings, cone_system system,
                              bool in_input_order)
{
    checked_solution result;
    result.system = std::move(system);
    result.solution = steps.solve(result.system, in_input_order);
    if (settings.check)
        result.fault = find_fault(result.system, result.solution, settings.eps, settings.threads,
                                  &result.proven_complete);
    return result;
}

// No third try with the rows scaled up alone: on kkd38_6 it turns two
// refusals into half the vertices with exit 0.
checked_solution best_checked_answer(const double_solve_steps& steps,
                                     const double_solve_settings& settings, bool in_input_order)
{
    checked_solution answer =
        solve_scaled(steps, settings, steps.make_system(settings.scaling), in_input_order);
    if (!settings.check || settings.scaling != row_scaling::equilibrate || answer.proven_complete)
        return answer;
    cone_system rows_scaled = steps.make_system(row_scaling::equilibrate_rows);
    if (settings.repeatable && same_system(rows_scaled, answer.system))
        return answer;
    checked_solution second = solve_scaled(steps, settings, std::move(rows_scaled), in_input_order);
    const bool second_is_better =
        !second.fault &&
        (answer.fault || second.solution.rays.nrows() > answer.solution.rays.nrows());
    return second_is_better ? std::move(second) : std::move(answer);
}

}  // namespace

checked_solution solve_checked_in_double(const double_solve_steps& steps,
                                         const double_solve_settings& settings)
{
    checked_solution answer = best_checked_answer(steps, settings, false);
    if (answer.fault && settings.may_retry_in_input_order) {
        // The sorted order can chain more combinations into a ray than the
        // input's own order (points on a sphere swept along one axis), and
        // the carried values drift past the check; minindex is tried next.
        checked_solution retry = best_checked_answer(steps, settings, true);
        if (!retry.fault)
            answer = std::move(retry);
    }
    return answer;
}

}  // namespace vorlith::cli
