// A host's stop request (Ctrl-C in Python or Octave) for the parts of a run
// that no progress callback reaches: the proof of a double answer, the exact
// values of its rays, the rounding of an exact answer, the building of the
// exact system, the probe solve of the inner point filter. Those parts call
// interrupt_point() at every ray or row; a front end whose host asks for a
// check installs one for the length of its call with interrupt_check_scope.
#ifndef VORLITH_SOLVER_INTERRUPT_POINT_HPP
#define VORLITH_SOLVER_INTERRUPT_POINT_HPP

#include <functional>

namespace vorlith {

/// Calls the check installed on this thread, which may throw; does nothing
/// where none is (the tool, where SIGINT ends the process, and the worker
/// threads, which stop when the calling thread's part throws).
void interrupt_point();

/// Installs check on the calling thread while the object lives (the one
/// before it comes back after). check may throw to stop the run; it is called
/// often (at every ray), so it decides itself how often to ask its host.
class interrupt_check_scope {
public:
    explicit interrupt_check_scope(std::function<void()> check);
    ~interrupt_check_scope();
    interrupt_check_scope(const interrupt_check_scope&) = delete;
    interrupt_check_scope& operator=(const interrupt_check_scope&) = delete;

private:
    friend void interrupt_point();
    std::function<void()> check_;
    const interrupt_check_scope* previous_;
};

}  // namespace vorlith

#endif  // VORLITH_SOLVER_INTERRUPT_POINT_HPP
