// One call of vorlithmx: reading and checking the arguments, the solver call
// and the outputs. Nothing here reports an error to the host: every routine
// returns the message instead, so that the caller can let all C++ objects go
// before the host's error report leaves the call for good.
#ifndef VORLITH_GATEWAY_GATEWAY_CALL_HPP
#define VORLITH_GATEWAY_GATEWAY_CALL_HPP

#include "gateway/mx_api.hpp"
#include "numeric/matrix.hpp"

namespace vorlith::gateway {

/// The two messages for bad matrices, and the messages of the checks on the options.
extern const char* const message_not_real_matrix;
extern const char* const message_column_mismatch;
extern const char* const message_not_finite;
extern const char* const message_option_class;
extern const char* const message_bad_tolerance;
extern const char* const message_out_of_memory;

/// The solver options that inputs 3 to 8 set, with their defaults.
struct call_options {
    int want_edges = 0;
    int order = 0;
    int filter_by_next = 1;
    int edge_test_per_ray = 1;
    int filter_edges = 1;
    double eps = 1e-8;
};

/// The checked and converted arguments of one call.
struct call_inputs {
    Moravex::matrix<double> ineqs;
    Moravex::matrix<double> eqs;
    call_options options;
};

/// Truncates toward zero; NaN gives 0 and values beyond int's range its nearest end.
int option_to_int(double value);

/// Reads inputs 1 to 8 (nrhs >= 1) into in; nullptr, or the message of the first failed check.
const char* read_inputs(int nrhs, const mxArray* const prhs[], call_inputs& in);

/// Runs one whole call; nullptr on success, or the message to report. Outputs
/// are stored in plhs only when all of them were made.
const char* run_call(int nlhs, mxArray* plhs[], int nrhs, const mxArray* const prhs[]);

}  // namespace vorlith::gateway

#endif  // VORLITH_GATEWAY_GATEWAY_CALL_HPP
