// An in-process stand-in for the few host mx and mex functions the gateway
// calls, so that the gateway can be tested without a host. Arrays keep their
// values as doubles whatever their class; an error report throws
// standin::mex_error where a host would leave the call.
#ifndef VORLITH_TESTS_GATEWAY_MX_STANDIN_HPP
#define VORLITH_TESTS_GATEWAY_MX_STANDIN_HPP

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

using mwSize = std::size_t;
using mwIndex = std::size_t;

enum mxComplexity { mxREAL = 0, mxCOMPLEX = 1 };

namespace standin {

enum class array_class { double_, single_, int32_, logical_, char_, cell_ };

}  // namespace standin

struct mxArray {
    standin::array_class cls = standin::array_class::double_;
    std::vector<std::size_t> dims;
    bool complex = false;
    bool sparse = false;
    /// Full arrays: every element, column-major. Sparse: the stored values.
    std::vector<double> values;
    std::vector<std::size_t> row_numbers;    ///< sparse only
    std::vector<std::size_t> column_starts;  ///< sparse only, ncols + 1 entries
};

extern "C" {
bool mxIsDouble(const mxArray* array);
bool mxIsComplex(const mxArray* array);
bool mxIsSparse(const mxArray* array);
bool mxIsNumeric(const mxArray* array);
bool mxIsLogical(const mxArray* array);
bool mxIsChar(const mxArray* array);
bool mxIsEmpty(const mxArray* array);
mwSize mxGetNumberOfDimensions(const mxArray* array);
std::size_t mxGetM(const mxArray* array);
std::size_t mxGetN(const mxArray* array);
double* mxGetPr(const mxArray* array);
mwIndex* mxGetIr(const mxArray* array);
mwIndex* mxGetJc(const mxArray* array);
double mxGetScalar(const mxArray* array);
mxArray* mxCreateDoubleMatrix(mwSize rows, mwSize cols, mxComplexity flag);
mxArray* mxCreateDoubleScalar(double value);
void mxDestroyArray(mxArray* array);
void mexErrMsgTxt(const char* message);
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
}

namespace standin {

/// What mexErrMsgTxt throws: the message as the host would show it.
struct mex_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A full real double matrix from its elements listed row by row, as they are written.
mxArray* make_matrix(std::size_t rows, std::size_t cols, const std::vector<double>& by_rows);
/// An array of the given class and dimensions, elements column-major.
mxArray* make_array(array_class cls, const std::vector<std::size_t>& dims,
                    const std::vector<double>& column_major, bool complex = false);
/// A real double sparse matrix from its elements listed row by row; zeros are not stored.
mxArray* make_sparse(std::size_t rows, std::size_t cols, const std::vector<double>& by_rows);
/// A 1 x 1 double.
mxArray* make_scalar(double value);

/// Arrays made and not yet destroyed.
int live_arrays();
/// The next `count` creations by the gateway succeed, the one after fails as
/// GNU Octave's does (its error, a mex_error here); -1: never.
void fail_creation_after(int count);

/// The check of a pending interrupt `count` checks from now reports one (0:
/// the next); -1: none ever does. A reported interrupt is taken, as by a host.
void interrupt_after_checks(int count);
/// What the gateway's interrupt check asks the stand-in host.
bool take_interrupt();

/// The elements of a full array row by row, for comparing with a literal.
std::vector<double> by_rows(const mxArray* array);

}  // namespace standin

#endif  // VORLITH_TESTS_GATEWAY_MX_STANDIN_HPP
