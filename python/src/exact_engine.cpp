/*
 * Turns the options of one solve into the exact solver's settings, adds the hull row order and the
 * random state where they apply, and runs the solve.
 */
#include "exact_engine.hpp"

#include "hull_order.hpp"
#include "interrupt_check.hpp"
#include "random_order.hpp"

#include "solver/solve_cone_exact_integers.hpp"

#include <vector>

namespace vorlith::python {

cli::exact_solution solve_in_exact_engine(const integer_matrix& ineqs, const integer_matrix& eqs,
                                          const cone_options& options)
{
    exact_options settings;
    settings.want_edges = options.want_edges;
    settings.order = options.order;
    settings.filter_by_next = options.filter_by_next;
    settings.edge_test_per_ray = options.edge_test_per_ray;
    settings.filter_edges = options.filter_edges;
    settings.threads = options.threads;
    settings.engine = options.pairs ? cone_engine::pairs : cone_engine::edges;
    settings.progress = make_interrupt_check();
    settings.certified_doubles_first = true;
    if (!options.all_values)
        settings.value_rows = &options.value_rows;
    // settings keeps just the address of this vector, so it must live in this scope until the
    // solve returns.
    const std::vector<std::size_t> row_order = hull_row_order(options, ineqs, eqs);
    if (!row_order.empty())
        settings.row_order = &row_order;
    // For the random order this holds the process-wide lock until the function returns, keeping
    // other random-order solves off the state; for other orders the pointer is null.
    const random_order_state random = claim_random_order(options.order);
    settings.random_state = random.state;
    return solve_cone_exact_integers(ineqs, eqs, settings);
}

}  // namespace vorlith::python
