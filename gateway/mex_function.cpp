// The module's only exported symbol. No C++ exception may leave it, since the
// host would not survive one, and the host's error report may leave the call
// without running destructors: so the call runs in a scope of its own that is
// closed, with every C++ object gone, before the error is reported.
#include "gateway/gateway_call.hpp"
#include "gateway/host_interrupt.hpp"
#include "gateway/mx_api.hpp"

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

extern "C" VORLITH_MEX_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                               const mxArray* prhs[])
{
    // Static, because the text must outlive the exception it was copied from.
    static char failure[512];
    const char* message = nullptr;
    try {
        message = vorlith::gateway::run_call(nlhs, plhs, nrhs, prhs);
    } catch (const vorlith::gateway::call_interrupted&) {
        message = vorlith::gateway::message_interrupted;
    } catch (const std::bad_alloc&) {
        message = vorlith::gateway::message_out_of_memory;
    } catch (const std::length_error&) {
        // Storage beyond the largest a container can hold is memory that
        // cannot be had as well.
        message = vorlith::gateway::message_out_of_memory;
    } catch (const std::exception& error) {
        std::snprintf(failure, sizeof failure, "Internal error: %s", error.what());
        message = failure;
    } catch (...) {
        message = "Internal error: unknown exception";
    }
    if (message != nullptr)
        mexErrMsgTxt(message);
}
