// The stand-in's arrays check their own use: asking a non-double array for its
// real block, or an empty one for anything but its shape, is a fault of the
// gateway and throws std::logic_error.
#include "tests/gateway/mx_standin.hpp"

#include <new>

namespace {

// Models the host's array functions in process, keeping elements in plain vectors and test
// settings in three file-wide counters. mxCreateDoubleMatrix and mxCreateDoubleScalar first pass
// count_creation, which may throw the planned failure, then register_array, which raises the live
// count that mxDestroyArray lowers. The make_ functions also register their arrays but skip
// count_creation, so building test inputs never uses up a planned failure. The counters have no
// locking, and a plan stays in force across tests until it fires or is set again.
int live = 0;
int creations_left = -1;
int checks_before_interrupt = -1;

std::size_t element_count(const std::vector<std::size_t>& dims)
{
    // An empty dimension list gives 1, the empty product; a single zero dimension gives 0.
    std::size_t count = 1;
    for (std::size_t d : dims)
        count *= d;
    return count;
}

mxArray* register_array(mxArray* array)
{
    ++live;
    return array;
}

void count_creation()
{
    if (creations_left == 0) {
        // Turning the plan off before the throw makes the failure happen once. With a count of 2,
        // two creations succeed, the third throws and the fourth succeeds again.
        creations_left = -1;
        // As GNU Octave reports it: its error, which leaves the module as a
        // C++ exception of its own, not as std::bad_alloc.
        throw standin::mex_error("failed to allocate 213505536 bytes of memory");
    }
    if (creations_left > 0)
        --creations_left;
}

}  // namespace

extern "C" {

bool mxIsDouble(const mxArray* array) { return array->cls == standin::array_class::double_; }
bool mxIsComplex(const mxArray* array) { return array->complex; }
bool mxIsSparse(const mxArray* array) { return array->sparse; }
bool mxIsNumeric(const mxArray* array)
{
    using standin::array_class;
    return array->cls == array_class::double_ || array->cls == array_class::single_ ||
           array->cls == array_class::int32_;
}
bool mxIsLogical(const mxArray* array) { return array->cls == standin::array_class::logical_; }
bool mxIsChar(const mxArray* array) { return array->cls == standin::array_class::char_; }
bool mxIsEmpty(const mxArray* array) { return element_count(array->dims) == 0; }

mwSize mxGetNumberOfDimensions(const mxArray* array) { return array->dims.size(); }
std::size_t mxGetM(const mxArray* array) { return array->dims[0]; }
std::size_t mxGetN(const mxArray* array)
{
    // Like the hosts: the product of all dimensions after the first.
    std::size_t n = 1;
    // A 2 x 3 x 4 array gives 12, so mxGetM times mxGetN is still the element count.
    for (std::size_t k = 1; k < array->dims.size(); ++k)
        n *= array->dims[k];
    return n;
}

double* mxGetPr(const mxArray* array)
{
    if (array->cls != standin::array_class::double_)
        throw std::logic_error("mxGetPr on an array that does not hold doubles");
    // A sparse array without stored values also ends here, even if its dimensions are not zero.
    if (array->values.empty())
        return nullptr;
    return const_cast<double*>(array->values.data());
}

mwIndex* mxGetIr(const mxArray* array)
{
    if (!array->sparse)
        throw std::logic_error("mxGetIr on a full array");
    return const_cast<mwIndex*>(array->row_numbers.data());
}

mwIndex* mxGetJc(const mxArray* array)
{
    if (!array->sparse)
        throw std::logic_error("mxGetJc on a full array");
    // The stored elements of column j run from entry j up to, but not including, entry j + 1.
    return const_cast<mwIndex*>(array->column_starts.data());
}

double mxGetScalar(const mxArray* array)
{
    // As the hosts do: the first stored value, which for a sparse array is its
    // first nonzero element.
    if (array->values.empty())
        throw std::logic_error("mxGetScalar on an empty array");
    return array->values[0];
}

mxArray* mxCreateDoubleMatrix(mwSize rows, mwSize cols, mxComplexity flag)
{
    // Counting comes before the allocation, so a planned failure leaks nothing and leaves the live
    // count alone.
    count_creation();
    auto* array = new mxArray;
    array->dims = {rows, cols};
    // Only the flag records complexity; values gets one double per element and no imaginary part.
    array->complex = flag == mxCOMPLEX;
    array->values.assign(rows * cols, 0.0);
    return register_array(array);
}

mxArray* mxCreateDoubleScalar(double value)
{
    count_creation();
    auto* array = new mxArray;
    array->dims = {1, 1};
    array->values = {value};
    return register_array(array);
}

void mxDestroyArray(mxArray* array)
{
    // Null is accepted and must not lower the live count.
    if (array == nullptr)
        return;
    --live;
    delete array;
}

void mexErrMsgTxt(const char* message) { throw standin::mex_error(message); }

}  // extern "C"

namespace standin {

mxArray* make_array(array_class cls, const std::vector<std::size_t>& dims,
                    const std::vector<double>& column_major, bool complex)
{
    if (column_major.size() != element_count(dims))
        throw std::logic_error("make_array: element count does not match the dimensions");
    auto* array = new mxArray;
    array->cls = cls;
    array->dims = dims;
    array->complex = complex;
    array->values = column_major;
    return register_array(array);
}

mxArray* make_matrix(std::size_t rows, std::size_t cols, const std::vector<double>& by_rows)
{
    if (by_rows.size() != rows * cols)
        throw std::logic_error("make_matrix: element count does not match the shape");
    std::vector<double> column_major(rows * cols);
    // In a 2 x 3 matrix, row 0, column 1 moves from index 1 to index 0 + 1 * 2 = 2.
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < cols; ++j)
            column_major[i + j * rows] = by_rows[i * cols + j];
    return make_array(array_class::double_, {rows, cols}, column_major);
}

mxArray* make_sparse(std::size_t rows, std::size_t cols, const std::vector<double>& by_rows)
{
    if (by_rows.size() != rows * cols)
        throw std::logic_error("make_sparse: element count does not match the shape");
    auto* array = new mxArray;
    array->dims = {rows, cols};
    array->sparse = true;
    array->column_starts.push_back(0);
    // Going down each column keeps its row numbers ascending. The 2 x 2 input {0, 5, 7, 0} gives
    // values 7, 5, row numbers 1, 0 and column starts 0, 1, 2.
    for (std::size_t j = 0; j < cols; ++j) {
        for (std::size_t i = 0; i < rows; ++i) {
            const double value = by_rows[i * cols + j];
            if (value != 0.0) {
                array->row_numbers.push_back(i);
                array->values.push_back(value);
            }
        }
        // Pushed for a column of zeros too, where it repeats the previous start.
        array->column_starts.push_back(array->values.size());
    }
    return register_array(array);
}

mxArray* make_scalar(double value) { return make_matrix(1, 1, {value}); }

int live_arrays() { return live; }

void fail_creation_after(int count) { creations_left = count; }

void interrupt_after_checks(int count) { checks_before_interrupt = count; }

bool take_interrupt()
{
    if (checks_before_interrupt < 0)
        return false;
    // The decrement also happens at 0, which leaves -1, so an interrupt is reported once. A count
    // of 2 gives false, false, true, then false.
    if (checks_before_interrupt-- > 0)
        return false;
    return true;
}

std::vector<double> by_rows(const mxArray* array)
{
    const std::size_t rows = mxGetM(array);
    const std::size_t cols = mxGetN(array);
    std::vector<double> result(rows * cols);
    // Needs a value for every element, so a sparse array must not be passed. Dimensions after the
    // second are laid out as further columns.
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < cols; ++j)
            result[i * cols + j] = array->values[i + j * rows];
    return result;
}

}  // namespace standin
