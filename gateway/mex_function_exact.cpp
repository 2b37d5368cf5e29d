// The entry of vorlithmx_exact, the module's only exported symbol: the same
// call as vorlithmx's, solved exactly from the doubles' exact values.
#include "gateway/mex_entry.hpp"

extern "C" VORLITH_MEX_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                               const mxArray* prhs[])
{
    vorlith::gateway::call_module(vorlith::gateway::arithmetic::exact, nlhs, plhs, nrhs, prhs);
}
