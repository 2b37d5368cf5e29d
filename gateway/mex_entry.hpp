// What each module's mexFunction does: one whole call, with every error
// reported to the host only after all C++ objects of the call are gone.
#ifndef VORLITH_GATEWAY_MEX_ENTRY_HPP
#define VORLITH_GATEWAY_MEX_ENTRY_HPP

#include "gateway/mx_api.hpp"
#include "gateway/solve_call.hpp"

namespace vorlith::gateway {

/// The body of the module's mexFunction; reports errors through mexErrMsgTxt.
void call_module(arithmetic kind, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

}  // namespace vorlith::gateway

#endif  // VORLITH_GATEWAY_MEX_ENTRY_HPP
