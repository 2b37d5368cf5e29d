// The exception boundary of both modules. No C++ exception may leave a
// module, since the host would not survive one, and the host's error report
// may leave the call without running destructors: so the call runs in a
// scope of its own that is closed, with every C++ object gone, before the
// error is reported.
#include "gateway/mex_entry.hpp"

#include "gateway/gateway_call.hpp"
#include "gateway/host_interrupt.hpp"

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

namespace vorlith::gateway {

void call_module(arithmetic kind, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    // Static, because the text must outlive the exception it was copied from.
    static char failure[512];
    const char* message = nullptr;
    try {
        message = run_call(kind, nlhs, plhs, nrhs, prhs);
    } catch (const call_interrupted&) {
        message = message_interrupted;
    } catch (const std::bad_alloc&) {
        message = message_out_of_memory;
    } catch (const std::length_error&) {
        // Storage beyond the largest a container can hold is memory that
        // cannot be had as well.
        message = message_out_of_memory;
    } catch (const std::exception& error) {
        std::snprintf(failure, sizeof failure, "Internal error: %s", error.what());
        message = failure;
    } catch (...) {
        message = "Internal error: unknown exception";
    }
    if (message != nullptr)
        mexErrMsgTxt(message);
}

}  // namespace vorlith::gateway
