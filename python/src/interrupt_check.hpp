// Ctrl-C during a solve: the solver runs with the interpreter's lock released,
// so Python's own signal handler only records the signal. The solver's
// progress callback takes the lock back now and then, runs the pending
// handlers and, when one raised, unwinds the solve with `interrupted`.
#ifndef VORLITH_PYTHON_INTERRUPT_CHECK_HPP
#define VORLITH_PYTHON_INTERRUPT_CHECK_HPP

#include "solver/interrupt_point.hpp"
#include "solver/solve_cone.hpp"

namespace vorlith::python {

/// Thrown through the solver when a signal handler raised; the Python
/// exception (KeyboardInterrupt for SIGINT) is left pending in the calling
/// thread, to be raised once the lock is held again.
struct interrupted {};

/// A progress callback for a solve that runs on the calling thread with the
/// interpreter's lock released. It takes the lock at most every few tens of
/// milliseconds, so that other Python threads keep the lock to themselves
/// while a solve of many short iterations runs.
progress_callback make_interrupt_check();

/// The same check for the parts of the run without a progress callback
/// (solver/interrupt_point.hpp), on the calling thread while it lives; made
/// after the lock is released and gone before it is taken back.
class interrupt_scope {
public:
    interrupt_scope();

private:
    progress_callback check_;
    interrupt_check_scope installed_;
};

}  // namespace vorlith::python

#endif  // VORLITH_PYTHON_INTERRUPT_CHECK_HPP
