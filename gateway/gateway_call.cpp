// Argument checks in the order the function's users see them: input 1, then
// input 2 with the column check after its own check, then the options.
#include "gateway/gateway_call.hpp"

#include "gateway/array_conversion.hpp"
#include "gateway/banner.hpp"
#include "gateway/host_interrupt.hpp"
#include "numeric/thread_storage.hpp"
#include "solver/interrupt_point.hpp"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

namespace vorlith::gateway {

const char* const message_not_real_matrix = "Input must be real matrix, double precision";
const char* const message_column_mismatch = "The numbers of columns in matrices are different";
const char* const message_option_class = "Inputs 3 to 8 must be numeric, logical or char arrays";
const char* const message_not_finite = "Inputs 1 and 2 must not contain NaN or Inf";
const char* const message_bad_tolerance =
    "The tolerance (input 8) must be a non-negative number below 1";
const char* const message_out_of_memory =
    "Out of memory: the problem needs more memory than is available";

namespace {

constexpr int max_outputs = 6;

bool is_real_double_matrix(const mxArray* array)
{
    return mxIsDouble(array) && !mxIsComplex(array) && mxGetNumberOfDimensions(array) <= 2;
}

// target already has the array's shape and is all zero. Sparse arrays are read
// as the dense matrices they stand for.
void read_array(const mxArray* array, Moravex::matrix<double>& target)
{
    if (mxIsSparse(array))
        read_mx_sparse_matrix(mxGetJc(array), mxGetIr(array), mxGetPr(array), target);
    else
        read_mx_matrix(mxGetPr(array), target);
}

// A NaN or infinite coefficient makes every value at a ray NaN or infinite, so
// that no sign test means anything; such systems are refused, not solved.
bool all_finite(const Moravex::matrix<double>& target)
{
    const std::size_t count = target.nrows() * target.ncols();
    const double* entries = target.data();
    for (std::size_t k = 0; k < count; ++k)
        if (!std::isfinite(entries[k]))
            return false;
    return true;
}

bool takes_effect(int nrhs, const mxArray* const prhs[], int position)
{
    return nrhs > position && !mxIsEmpty(prhs[position]);
}

// The first element of a non-empty numeric, logical or char array as a double.
// mxGetScalar answers the first stored value of a sparse array, which is the
// first element only when element (0, 0) is stored; otherwise that element is 0.
double first_element(const mxArray* array)
{
    if (mxIsSparse(array)) {
        const auto* column_starts = mxGetJc(array);
        const auto* row_numbers = mxGetIr(array);
        if (column_starts[1] == 0 || row_numbers[0] != 0)
            return 0.0;
    }
    return mxGetScalar(array);
}

// Holds the outputs while they are made, so that a failure half-way releases
// those already made instead of leaving them to the host.
class output_arrays {
public:
    output_arrays() = default;
    output_arrays(const output_arrays&) = delete;
    output_arrays& operator=(const output_arrays&) = delete;
    ~output_arrays()
    {
        for (mxArray*& array : arrays_)
            if (array != nullptr)
                mxDestroyArray(array);
    }

    double* add_matrix(std::size_t rows, std::size_t cols)
    {
        mxArray* array = made([=] {
            return mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(cols),
                                        mxREAL);
        });
        arrays_[count_++] = array;
        return mxGetPr(array);
    }

    void add_scalar(double value)
    {
        arrays_[count_++] = made([=] { return mxCreateDoubleScalar(value); });
    }

    /// Moves every array into plhs; the host owns them from here on.
    void hand_over(mxArray* plhs[])
    {
        for (int k = 0; k < count_; ++k) {
            plhs[k] = arrays_[k];
            arrays_[k] = nullptr;
        }
    }

private:
    // A creation fails only for want of memory: GNU Octave reports it by its
    // own error ("failed to allocate ..."), which came out as an internal
    // error; a host that returns null instead would have been written through.
    template <class Create>
    static mxArray* made(const Create& create)
    {
        mxArray* array = nullptr;
        try {
            array = create();
        } catch (...) {
            throw std::bad_alloc();
        }
        if (array == nullptr)
            throw std::bad_alloc();
        return array;
    }

    mxArray* arrays_[max_outputs] = {};
    int count_ = 0;
};

void add_matrix_output(output_arrays& outputs, const Moravex::matrix<double>& source)
{
    write_mx_matrix(source, outputs.add_matrix(source.nrows(), source.ncols()));
}

}  // namespace

int option_to_int(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

const char* read_inputs(int nrhs, const mxArray* const prhs[], call_inputs& in, arithmetic kind)
{
    const mxArray* a = prhs[0];
    if (!is_real_double_matrix(a))
        return message_not_real_matrix;
    const std::size_t m = mxGetM(a);
    const std::size_t n = mxGetN(a);
    in.ineqs = Moravex::matrix<double>(m, n);
    read_array(a, in.ineqs);
    if (!all_finite(in.ineqs))
        return message_not_finite;
    in.eqs = Moravex::matrix<double>(0, n);

    // An empty input 2 means no equations whatever its class, so it is not checked.
    if (takes_effect(nrhs, prhs, 1)) {
        const mxArray* e = prhs[1];
        if (!is_real_double_matrix(e))
            return message_not_real_matrix;
        const std::size_t k = mxGetM(e);
        const std::size_t q = mxGetN(e);
        if (m == 0 || n == 0)
            in.ineqs.resize(0, q);
        else if (q != n)
            return message_column_mismatch;
        in.eqs.resize(k, q);
        read_array(e, in.eqs);
        if (!all_finite(in.eqs))
            return message_not_finite;
    }

    int* const int_options[] = {&in.options.want_edges, &in.options.order,
                                &in.options.filter_by_next, &in.options.edge_test_per_ray,
                                &in.options.filter_edges};
    constexpr int first_option = 2;
    constexpr int tolerance_position = 7;
    for (int position = first_option; position <= tolerance_position; ++position) {
        if (!takes_effect(nrhs, prhs, position))
            continue;
        const mxArray* option = prhs[position];
        if (!mxIsNumeric(option) && !mxIsLogical(option) && !mxIsChar(option))
            return message_option_class;
        const double value = first_element(option);
        if (position < tolerance_position) {
            *int_options[position - first_option] = option_to_int(value);
        } else {
            // A NaN or negative tolerance makes every sign test meaningless, and
            // one of 1 or more (Inf too) zeroes the normalised coordinates themselves.
            if (kind == arithmetic::exact)
                continue;
            if (!(value >= 0.0 && value < 1.0))
                return message_bad_tolerance;
            in.options.eps = value;
        }
    }
    return nullptr;
}

const char* run_call(arithmetic kind, int nlhs, mxArray* plhs[], int nrhs,
                     const mxArray* const prhs[])
{
    if (nrhs <= 0) {
        print_banner();
        return nullptr;
    }

    // Before the inputs are copied (numeric/thread_storage.hpp says why).
    Moravex::claim_thread_storage();
    call_inputs in;
    if (const char* message = read_inputs(nrhs, prhs, in, kind))
        return message;
    // Ctrl-C also reaches the parts without the progress callback (the
    // rounding of the exact answer).
    const interrupt_check_scope interrupts(stop_if_interrupted);
    const call_results results =
        solve_call(kind, in, [](std::size_t, std::size_t, std::size_t) { stop_if_interrupted(); });

    // Output 1 is made also when no output was asked for: it becomes the answer.
    const int wanted = nlhs < 1 ? 1 : (nlhs > max_outputs ? max_outputs : nlhs);
    output_arrays outputs;
    add_matrix_output(outputs, results.rays);
    if (wanted >= 2)
        add_matrix_output(outputs, results.lineality);
    if (wanted >= 3)
        add_matrix_output(outputs, results.ray_values);
    if (wanted >= 4) {
        const Moravex::matrix<std::size_t> one_based = results.edges + std::size_t{1};
        write_mx_index_matrix(one_based, outputs.add_matrix(one_based.nrows(), one_based.ncols()));
    }
    if (wanted >= 5)
        outputs.add_scalar(static_cast<double>(results.rays_constructed));
    if (wanted >= 6)
        outputs.add_scalar(static_cast<double>(results.edges_constructed));
    outputs.hand_over(plhs);
    return nullptr;
}

}  // namespace vorlith::gateway
