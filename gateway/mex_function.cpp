// The entry of vorlithmx, the module's only exported symbol: the solver in
// double precision with the caller's tolerance.
#include "gateway/mex_entry.hpp"

extern "C" VORLITH_MEX_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                               const mxArray* prhs[])
{
    vorlith::gateway::call_module(vorlith::gateway::arithmetic::double_precision, nlhs, plhs, nrhs,
                                  prhs);
}
