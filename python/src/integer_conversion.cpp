// Integers that fit in a machine word go directly; larger ones through their
// hexadecimal text, which both sides read and write in linear time.
#include "integer_conversion.hpp"

#include "numeric/exact_memory.hpp"

#include <flint/flint.h>
#include <flint/fmpz.h>

#include <climits>
#include <memory>
#include <string>

namespace py = pybind11;

namespace vorlith::python {
namespace {

mpz_class to_mpz(const py::handle& item)
{
    if (!PyLong_Check(item.ptr()))
        throw py::type_error("exact entries must be Python ints, got " +
                             std::string(py::str(py::type::handle_of(item).attr("__name__"))));
    int overflow = 0;
    const long value = PyLong_AsLongAndOverflow(item.ptr(), &overflow);
    if (overflow == 0) {
        if (value == -1 && PyErr_Occurred())
            throw py::error_already_set();
        return mpz_class(value);
    }
    const py::str text = py::reinterpret_steal<py::str>(PyNumber_ToBase(item.ptr(), 16));
    if (!text)
        throw py::error_already_set();
    // "0x1f" or "-0x1f": base 0 reads the prefix.
    return mpz_class(std::string(text), 0);
}

py::object to_python(const Moravex::exact_integer& value)
{
    PyObject* made = nullptr;
    if (fmpz_fits_si(value.raw())) {
        made = PyLong_FromLong(fmpz_get_si(value.raw()));
    } else {
        const std::unique_ptr<char, void (*)(void*)> text(fmpz_get_str(nullptr, 16, value.raw()),
                                                          &flint_free);
        made = PyLong_FromString(text.get(), nullptr, 16);
    }
    if (made == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
}

// Ctrl-C while many entries are converted under the interpreter's lock (the
// 100,000 large integers of an answer take a good part of a second): the
// pending handlers run every few thousand entries.
constexpr std::size_t entries_between_signal_checks = 4096;

void check_signals_now_and_then(std::size_t k)
{
    if (k % entries_between_signal_checks == 0 && PyErr_CheckSignals() != 0)
        throw py::error_already_set();
}

}  // namespace

integer_matrix to_integer_matrix(const py::sequence& entries, std::size_t rows, std::size_t cols)
{
    // The first test keeps rows * cols from wrapping around.
    if ((cols != 0 && rows > entries.size() / cols) || entries.size() != rows * cols)
        throw py::value_error("exact matrix: the number of entries does not match its shape");
    integer_matrix target(rows, cols);
    for (std::size_t k = 0; k < target.entries.size(); ++k) {
        check_signals_now_and_then(k);
        target.entries[k] = to_mpz(entries[k]);
    }
    return target;
}

py::array to_int_array(const Moravex::matrix<Moravex::exact_integer>& source)
{
    // The digits of large entries are GMP's and FLINT's: checked as the solve is.
    const Moravex::exact_memory_scope memory;
    py::array result(py::dtype("O"), {static_cast<py::ssize_t>(source.nrows()),
                                      static_cast<py::ssize_t>(source.ncols())});
    // A new object array holds None in every slot; each is replaced in place.
    auto* slots = static_cast<PyObject**>(result.mutable_data());
    const Moravex::exact_integer* entries = source.data();
    for (std::size_t k = 0; k < source.size(); ++k) {
        check_signals_now_and_then(k);
        // Each large entry's digits are made by FLINT: with its reserve
        // gone, the next one would end the process.
        Moravex::check_exact_memory();
        PyObject* made = to_python(entries[k]).release().ptr();
        Py_XDECREF(slots[k]);
        slots[k] = made;
    }
    Moravex::check_exact_memory();
    return result;
}

}  // namespace vorlith::python
