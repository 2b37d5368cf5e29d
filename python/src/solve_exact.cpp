// The exact solve: integers converted under the interpreter's lock, the solve
// without it.
#include "hull_order.hpp"
#include "integer_conversion.hpp"
#include "interrupt_check.hpp"
#include "random_order.hpp"
#include "solve_bindings.hpp"

#include "solver/solve_cone_exact.hpp"

namespace py = pybind11;

namespace vorlith::python {
namespace {

py::tuple shaped_ints(const integer_matrix& source)
{
    return py::make_tuple(to_int_list(source), source.rows, source.cols);
}

}  // namespace

py::tuple solve_exact(const py::sequence& ineqs_in, std::size_t ineq_rows, std::size_t ineq_cols,
                      const py::sequence& eqs_in, std::size_t eq_rows, std::size_t eq_cols,
                      const cone_options& options)
{
    check_options(options);
    const integer_matrix ineqs = to_integer_matrix(ineqs_in, ineq_rows, ineq_cols);
    const integer_matrix eqs = to_integer_matrix(eqs_in, eq_rows, eq_cols);
    check_columns(ineqs.cols, eqs.rows, eqs.cols);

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
    std::vector<std::size_t> row_order;
    exact_cone cone;
    try {
        const py::gil_scoped_release unlocked;
        row_order = hull_row_order(options, ineqs, eqs);
        if (!row_order.empty())
            settings.row_order = &row_order;
        const random_order_state random = claim_random_order(options.order);
        settings.random_state = random.state;
        cone = solve_cone_exact(ineqs, eqs, settings);
    } catch (const interrupted&) {
        throw py::error_already_set();
    }
    return py::make_tuple(shaped_ints(cone.rays), shaped_ints(cone.lineality),
                          shaped_ints(cone.ray_values), to_edge_array(cone.edges),
                          cone.rays_constructed, cone.edges_constructed);
}

}  // namespace vorlith::python
