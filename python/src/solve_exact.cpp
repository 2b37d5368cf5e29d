// The exact solve: integers converted under the interpreter's lock, the solve
// without it.
#include "exact_engine.hpp"
#include "integer_conversion.hpp"
#include "interrupt_check.hpp"
#include "solve_bindings.hpp"

#include "numeric/thread_storage.hpp"

namespace py = pybind11;

namespace vorlith::python {

// Python objects are read only before the solve and built only after it, so the engine works on
// the converted matrices and never on the sequences themselves.
py::tuple solve_exact(const py::sequence& ineqs_in, std::size_t ineq_rows, std::size_t ineq_cols,
                      const py::sequence& eqs_in, std::size_t eq_rows, std::size_t eq_cols,
                      const cone_options& options)
{
    Moravex::claim_thread_storage();
    check_options(options);
    const integer_matrix ineqs = to_integer_matrix(ineqs_in, ineq_rows, ineq_cols);
    const integer_matrix eqs = to_integer_matrix(eqs_in, eq_rows, eq_cols);
    check_columns(ineqs.cols, eqs.rows, eqs.cols);

    // Declared outside the try block so that the result outlives the unlocked region.
    cli::exact_solution cone;
    try {
        // Declared before the interrupt scope, so destroyed after it: that scope begins and ends
        // without the lock.
        const py::gil_scoped_release unlocked;
        const interrupt_scope interrupts;
        cone = solve_in_exact_engine(ineqs, eqs, options);
    } catch (const interrupted&) {
        // Unwinding has already retaken the lock, which fetching the pending Python error into
        // this exception requires.
        throw py::error_already_set();
    }
    return py::make_tuple(to_int_array(cone.rays), to_int_array(cone.lineality),
                          to_int_array(cone.ray_values), to_edge_array(cone.edges),
                          cone.rays_constructed, cone.edges_constructed);
}

}  // namespace vorlith::python
