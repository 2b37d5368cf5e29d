// The gateway's exported entry with the in-process stand-in host, on argument
// lists decoded from the input: every class, shape, emptiness, sparsity and
// option value, NaN, infinities and values beyond int's range, and hosts that
// run out of memory while the outputs are made. Every call must either report
// one of the gateway's own messages and leave no output, or make exactly the
// outputs asked for, shaped as the arguments say; no array may be left over.
//
// Both modules are fuzzed: vorlithmx, and vorlithmx_exact when the high bit
// of the nlhs byte is set.
//
// Input layout, missing bytes read as 0: nrhs (mod 10), nlhs (mod 8), the
// creation that fails (below 0x20: after that many, else never), then per
// input a class byte, two shape bytes, a flag byte and one byte per element
// into special_values.
#include "fuzz/byte_reader.hpp"
#include "fuzz/fuzz_check.hpp"
#include "gateway/banner.hpp"
#include "gateway/gateway_call.hpp"
#include "gateway/mex_entry.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using standin::array_class;
namespace gw = vorlith::gateway;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double special_values[] = {0,
                                     1,
                                     -1,
                                     2,
                                     -2,
                                     0.5,
                                     -0.5,
                                     2.9,
                                     -0.7,
                                     3,
                                     1e-8,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     inf,
                                     -inf,
                                     1e300,
                                     -1e300,
                                     2147483648.0,
                                     -2147483649.0,
                                     1e10,
                                     8,
                                     9,
                                     1e-300,
                                     0,
                                     1,
                                     4294967296.0,
                                     -0.0,
                                     6,
                                     0};
constexpr std::size_t special_count = sizeof special_values / sizeof special_values[0];

constexpr array_class classes[] = {
    array_class::double_, array_class::double_,  array_class::double_, array_class::single_,
    array_class::int32_,  array_class::logical_, array_class::char_,   array_class::cell_};

using vorlith::fuzz::byte_reader;

mxArray* decode_array(byte_reader& in)
{
    const array_class cls = classes[in.next() % 8u];
    const std::uint8_t shape = in.next();
    const std::uint8_t third = in.next();
    const std::uint8_t flags = in.next();
    std::vector<std::size_t> dims = {shape % 7u, (shape / 7u) % 6u};
    if ((flags & 0x01u) != 0)
        dims.push_back(third % 3u);
    if ((flags & 0x02u) != 0)
        dims = {1, 1};
    std::size_t count = 1;
    for (std::size_t d : dims)
        count *= d;
    std::vector<double> values(count);
    for (double& v : values)
        v = special_values[in.next() % special_count];
    const bool complex = (flags & 0x0cu) == 0x0cu;
    const bool sparse = (flags & 0x30u) == 0x30u && dims.size() == 2 &&
                        (cls == array_class::double_ || cls == array_class::logical_);
    if (!sparse)
        return standin::make_array(cls, dims, values, complex);
    // Compressed columns, zeros not stored, as a host keeps a sparse matrix.
    std::vector<double> by_rows(count);
    for (std::size_t i = 0; i < dims[0]; ++i)
        for (std::size_t j = 0; j < dims[1]; ++j)
            by_rows[i * dims[1] + j] = values[i + j * dims[0]];
    mxArray* array = standin::make_sparse(dims[0], dims[1], by_rows);
    array->cls = cls;
    array->complex = complex;
    return array;
}

// Option inputs as the gateway documents them: the first element, truncated.
bool option_on(const mxArray* array)
{
    double first = 0.0;
    if (array->sparse) {
        if (array->column_starts[1] != 0 && array->row_numbers[0] == 0)
            first = array->values[0];
    } else {
        first = array->values[0];
    }
    return !std::isnan(first) && std::trunc(first) != 0.0;
}

bool takes_effect(const std::vector<const mxArray*>& in, std::size_t position)
{
    return in.size() > position && !mxIsEmpty(in[position]);
}

bool is_whole_in(double x, double low, double high)
{
    return std::isfinite(x) && x == std::trunc(x) && x >= low && x <= high;
}

void check_outputs(int nlhs, const std::vector<const mxArray*>& in, mxArray* const out[])
{
    const int wanted = nlhs < 1 ? 1 : (nlhs > 6 ? 6 : nlhs);
    for (int k = 0; k < 8; ++k)
        FUZZ_CHECK((out[k] != nullptr) == (k < wanted), "outputs made other than asked for");
    for (int k = 0; k < wanted; ++k) {
        FUZZ_CHECK(mxIsDouble(out[k]) && !mxIsComplex(out[k]) && !mxIsSparse(out[k]),
                   "an output is not a real full double matrix");
        FUZZ_CHECK(mxGetNumberOfDimensions(out[k]) == 2, "an output is not a matrix");
    }
    // An empty input 1 beside equations becomes a system of no rows in their unknowns.
    const bool reshaped = mxIsEmpty(in[0]) && takes_effect(in, 1);
    const std::size_t m = reshaped ? 0 : mxGetM(in[0]);
    const std::size_t n = reshaped ? mxGetN(in[1]) : mxGetN(in[0]);
    const std::size_t p = mxGetM(out[0]);
    FUZZ_CHECK(mxGetN(out[0]) == n, "output 1 needs one column per unknown");
    if (wanted >= 2)
        FUZZ_CHECK(mxGetN(out[1]) == n && mxGetM(out[1]) <= n, "output 2 is misshapen");
    if (wanted >= 3)
        FUZZ_CHECK(mxGetM(out[2]) == p && mxGetN(out[2]) == m,
                   "output 3 must be rays x inequalities");
    if (wanted >= 4) {
        const mxArray* edges = out[3];
        if (takes_effect(in, 2) && option_on(in[2])) {
            FUZZ_CHECK(mxGetN(edges) == 2, "output 4 needs two columns");
            for (double v : edges->values)
                FUZZ_CHECK(is_whole_in(v, 1, static_cast<double>(p)),
                           "an edge names no row of output 1");
            const std::size_t e = mxGetM(edges);
            for (std::size_t q = 0; q < e; ++q)
                FUZZ_CHECK(edges->values[q] != edges->values[q + e], "edge joins a ray to itself");
        } else {
            FUZZ_CHECK(mxGetM(edges) == 0 && mxGetN(edges) == 0,
                       "output 4 must be 0 x 0 when edges are not wanted");
        }
    }
    for (int k = 4; k < wanted; ++k) {
        FUZZ_CHECK(mxGetM(out[k]) == 1 && mxGetN(out[k]) == 1, "a counter is not a scalar");
        FUZZ_CHECK(is_whole_in(out[k]->values[0], 0, 9007199254740992.0), "a counter is no count");
    }
}

bool known_message(const std::string& message)
{
    for (const char* known :
         {gw::message_not_real_matrix, gw::message_column_mismatch, gw::message_not_finite,
          gw::message_option_class, gw::message_bad_tolerance, gw::message_out_of_memory})
        if (message == known)
            return true;
    return false;
}

// Catches what the banner writes, so that the fuzzer's own output stays readable.
class captured_stdout {
public:
    captured_stdout() : saved_(std::cout.rdbuf(text_.rdbuf())) {}
    ~captured_stdout() { std::cout.rdbuf(saved_); }
    captured_stdout(const captured_stdout&) = delete;
    captured_stdout& operator=(const captured_stdout&) = delete;
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* saved_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    byte_reader bytes(data, size);
    const int nrhs = bytes.next() % 10;
    const std::uint8_t nlhs_byte = bytes.next();
    const int nlhs = nlhs_byte % 8;
    const gw::arithmetic kind =
        (nlhs_byte & 0x80u) != 0 ? gw::arithmetic::exact : gw::arithmetic::double_precision;
    const std::uint8_t failing = bytes.next();
    const int live_before = standin::live_arrays();
    std::vector<const mxArray*> in;
    for (int k = 0; k < nrhs; ++k)
        in.push_back(decode_array(bytes));

    mxArray* out[8] = {};
    std::string message;
    bool failed = false;
    std::string printed;
    {
        captured_stdout capture;
        standin::fail_creation_after(failing < 0x20 ? failing % 7 : -1);
        try {
            gw::call_module(kind, nlhs, out, nrhs, in.data());
        } catch (const standin::mex_error& error) {
            failed = true;
            message = error.what();
        }
        standin::fail_creation_after(-1);
        printed = capture.text();
    }

    if (failed) {
        FUZZ_CHECK(known_message(message), message.c_str());
        FUZZ_CHECK(kind == gw::arithmetic::double_precision || message != gw::message_bad_tolerance,
                   "the exact module checked the value of its tolerance");
        for (mxArray* array : out)
            FUZZ_CHECK(array == nullptr, "an output was stored by a call that failed");
    } else if (nrhs == 0) {
        for (mxArray* array : out)
            FUZZ_CHECK(array == nullptr, "the banner call made an output");
        FUZZ_CHECK(printed.size() == 17 * (gw::banner_width + 1), "banner of the wrong size");
    } else {
        FUZZ_CHECK(printed.empty(), "a call with arguments wrote to standard output");
        check_outputs(nlhs, in, out);
    }
    for (mxArray* array : out)
        mxDestroyArray(array);
    for (const mxArray* array : in)
        mxDestroyArray(const_cast<mxArray*>(array));
    FUZZ_CHECK(standin::live_arrays() == live_before, "the call left an array behind");
    return 0;
}
