// Ctrl-C in the host: whether the user has asked the running call to stop.
// The solver asks through its progress callback, on the calling thread, and
// the callback leaves the solver by throwing call_interrupted, which frees
// every ray on the way out; the gateway's exception boundary turns it into
// the error message_interrupted.
#ifndef VORLITH_GATEWAY_HOST_INTERRUPT_HPP
#define VORLITH_GATEWAY_HOST_INTERRUPT_HPP

#include <exception>

namespace vorlith::gateway {

extern const char* const message_interrupted;

/// Thrown from the progress callback when the user interrupted the call.
struct call_interrupted : std::exception {
    const char* what() const noexcept override { return message_interrupted; }
};

/// True when an interrupt is pending; the interrupt is then taken as handled,
/// so that the host reports the module's error and not a second interrupt.
bool take_host_interrupt();

/// Throws call_interrupted when take_host_interrupt() is true.
void stop_if_interrupted();

}  // namespace vorlith::gateway

#endif  // VORLITH_GATEWAY_HOST_INTERRUPT_HPP
