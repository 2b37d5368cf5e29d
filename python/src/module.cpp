// The extension module vorlith._core: the solver's two arithmetics for the
// package's Python layer, which converts and checks the user's arguments.
#include "random_order.hpp"
#include "solve_bindings.hpp"

#include "numeric/exact_memory.hpp"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

namespace py = pybind11;
using namespace pybind11::literals;

PYBIND11_MODULE(_core, module)
{
    // GMP's and FLINT's allocation functions with their reserve, in place
    // before any thread can solve, so that none of them uses GMP while they
    // are being set.
    Moravex::install_exact_memory_functions();
    using vorlith::python::cone_options;
    module.doc() = "The cone solver's bindings; use the functions of the package vorlith.";

    py::register_exception<vorlith::python::check_failed>(module, "CheckError",
                                                          PyExc_ArithmeticError);
    py::class_<cone_options>(module, "ConeOptions", "Options of one solve.")
        .def(py::init<>())
        .def_readwrite("want_edges", &cone_options::want_edges)
        .def_readwrite("order", &cone_options::order)
        .def_readwrite("filter_by_next", &cone_options::filter_by_next)
        .def_readwrite("edge_test_per_ray", &cone_options::edge_test_per_ray)
        .def_readwrite("filter_edges", &cone_options::filter_edges)
        .def_readwrite("threads", &cone_options::threads)
        .def_readwrite("hull_of_points", &cone_options::hull_of_points)
        .def_readwrite("pairs", &cone_options::pairs)
        .def_readwrite("all_values", &cone_options::all_values)
        .def_readwrite("value_rows", &cone_options::value_rows)
        .def_readwrite("check", &cone_options::check)
        .def_readwrite("scaled", &cone_options::scaled)
        .def_readwrite("homogenising_row", &cone_options::homogenising_row);

    module.def("solve_double", &vorlith::python::solve_double, "ineqs"_a, "eqs"_a, "options"_a,
               "eps"_a,
               "Solves {x : A x >= 0, E x = 0} in double arithmetic; returns (rays, lineality, "
               "values, edges, rays_constructed, edges_constructed).");
    module.def("solve_exact", &vorlith::python::solve_exact, "ineqs"_a, "ineq_rows"_a,
               "ineq_cols"_a, "eqs"_a, "eq_rows"_a, "eq_cols"_a, "options"_a,
               "Solves {x : A x >= 0, E x = 0} exactly on integer matrices given as flat "
               "sequences of ints; returns (rays, lineality, values, edges, rays_constructed, "
               "edges_constructed), the first three as object arrays of ints.");
    // Without the lock: a random-order solve holds the state while it waits
    // for the interpreter's lock in its interrupt check.
    module.def("reset_random_order", &vorlith::python::reset_random_order,
               py::call_guard<py::gil_scoped_release>(),
               "Restarts the random order's sequence of this process.");
}
