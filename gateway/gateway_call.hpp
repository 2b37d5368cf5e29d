// One call of vorlithmx or vorlithmx_exact: reading and checking the
// arguments, the solver call and the outputs. Nothing here reports an error to the host: every routine
// returns the message instead, so that the caller can let all C++ objects go
// before the host's error report leaves the call for good.
#ifndef VORLITH_GATEWAY_GATEWAY_CALL_HPP
#define VORLITH_GATEWAY_GATEWAY_CALL_HPP

#include "gateway/mx_api.hpp"
#include "gateway/solve_call.hpp"

namespace vorlith::gateway {

/// The two messages for bad matrices, and the messages of the checks on the options.
extern const char* const message_not_real_matrix;
extern const char* const message_column_mismatch;
extern const char* const message_not_finite;
extern const char* const message_option_class;
extern const char* const message_bad_tolerance;
extern const char* const message_out_of_memory;

/// Truncates toward zero; NaN gives 0 and values beyond int's range its nearest end.
int option_to_int(double value);

/// Reads inputs 1 to 8 (nrhs >= 1) into in; nullptr, or the message of the
/// first failed check. The exact module takes the tolerance's value as it
/// comes (it has no use for one) and checks only its class.
const char* read_inputs(int nrhs, const mxArray* const prhs[], call_inputs& in,
                        arithmetic kind = arithmetic::double_precision);

/// Runs one whole call; nullptr on success, or the message to report. Outputs
/// are stored in plhs only when all of them were made.
const char* run_call(arithmetic kind, int nlhs, mxArray* plhs[], int nrhs,
                     const mxArray* const prhs[]);

}  // namespace vorlith::gateway

#endif  // VORLITH_GATEWAY_GATEWAY_CALL_HPP
