// The double solve: inputs copied and checked under the interpreter's lock,
// the solve without it.
#include "hull_order.hpp"
#include "interrupt_check.hpp"
#include "random_order.hpp"
#include "solve_bindings.hpp"

#include "solver/solve_cone.hpp"

#include <cstdint>
#include <fstream>

namespace py = pybind11;

namespace vorlith::python {

py::tuple solve_double(const double_array& ineqs_in, const double_array& eqs_in,
                       const cone_options& options, double eps)
{
    check_options(options);
    if (!(eps >= 0.0 && eps < 1.0))
        throw py::value_error("eps must be a non-negative number below 1");
    const Moravex::matrix<double> ineqs = to_matrix(ineqs_in, "A");
    const Moravex::matrix<double> eqs = to_matrix(eqs_in, "E");
    check_columns(ineqs.ncols(), eqs.nrows(), eqs.ncols());

    Moravex::matrix<double> rays;
    Moravex::matrix<double> lineality;
    Moravex::matrix<double> values;
    Moravex::matrix<std::size_t> edges;
    std::int64_t rays_constructed = 0;
    std::int64_t edges_constructed = 0;
    std::ofstream no_log;
    std::vector<std::size_t> row_order;
    try {
        const py::gil_scoped_release unlocked;
        row_order = hull_row_order(options, ineqs, eqs);
        const random_order_state random = claim_random_order(options.order);
        solver_params params{ineqs,
                             eqs,
                             rays,
                             lineality,
                             values,
                             edges,
                             rays_constructed,
                             edges_constructed,
                             options.want_edges ? 1 : 0,
                             options.order,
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
        if (!options.all_values)
            params.value_rows = &options.value_rows;
        solve_cone(params);
    } catch (const interrupted&) {
        throw py::error_already_set();
    }
    return py::make_tuple(to_array(rays), to_array(lineality), to_array(values),
                          to_edge_array(edges), rays_constructed, edges_constructed);
}

}  // namespace vorlith::python
