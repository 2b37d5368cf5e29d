// The gateway's whole call, through the stand-in host, on argument lists that
// a user can pass by mistake or on purpose: wrong classes and shapes, complex
// and sparse arrays, NaN and infinite entries, option values beyond int's
// range and odd tolerances. Each must end in one of the gateway's messages
// with no output, or in outputs shaped as the arguments say, and leave no
// host array behind.
#include "gateway/gateway_call.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace {

using standin::array_class;
namespace gw = vorlith::gateway;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The square cone: -1 <= x1/x3 <= 1, -1 <= x2/x3 <= 1, by rows.
const std::vector<double> square = {-1, 0, 1, 1, 0, 1, 0, -1, 1, 0, 1, 1};

// What a successful call must return as output 4: a 0-by-0 matrix for off, a matrix of two columns
// for on.
enum class edges_output { off, on };

// One call and its expected end. The length of inputs becomes the argument count, so a case with
// one entry also tests that the later arguments may be left out.
struct gateway_case {
    const char* name;
    std::vector<const mxArray*> inputs;
    // Compared as a whole string, not as a fragment.
    const char* message;  ///< nullptr: the call succeeds
    // Read only when message is nullptr. The default suits calls of one or two inputs, which never
    // reach the edges option in input 3.
    edges_output edges = edges_output::off;
};

// Collects each host array a test sees: inputs through keep, outputs through check. TearDown
// destroys them all before it counts, so an array still alive then was made during the test and
// never handed over, such as a temporary the gateway dropped on its way out with an error.
class GatewayBadInputs : public testing::Test {
protected:
    void TearDown() override
    {
        for (mxArray* array : owned_)
            mxDestroyArray(array);
        owned_.clear();
        EXPECT_EQ(standin::live_arrays(), 0) << "a host array was left behind";
    }

    // Takes ownership and hands the pointer back as const, so a call can stand directly inside a
    // case table. Pass each array once, since a second entry would be destroyed twice; an array
    // shared by several cases, like a34, is kept once and its pointer reused.
    const mxArray* keep(mxArray* array)
    {
        owned_.push_back(array);
        return array;
    }
    const mxArray* matrix(std::size_t rows, std::size_t cols, const std::vector<double>& by_rows)
    {
        return keep(standin::make_matrix(rows, cols, by_rows));
    }
    // An array of any class and number of dimensions, filled with the cycle -1, 0, 1: dims {2, 2}
    // gives -1, 0, 1, -1. A zero among the dims makes the product zero and so the value list
    // empty, which is how the empty 3-D and empty complex inputs are built.
    const mxArray* of_class(array_class cls, std::vector<std::size_t> dims, bool complex = false)
    {
        std::size_t count = 1;
        for (std::size_t d : dims)
            count *= d;
        std::vector<double> values(count);
        for (std::size_t k = 0; k < count; ++k)
            values[k] = static_cast<double>(k % 3) - 1.0;
        return keep(standin::make_array(cls, dims, values, complex));
    }
    const mxArray* scalar(double value) { return keep(standin::make_scalar(value)); }
    const mxArray* empty() { return matrix(0, 0, {}); }
    const mxArray* square_cone() { return matrix(4, 3, square); }
    /// The square cone with input 3 asking for edges and the option at position (3..8).
    std::vector<const mxArray*> with_option(int position, const mxArray* option)
    {
        // Position counts from 1 as the gateway's inputs do. For 8 the loop appends five empty
        // arrays and the last, at index 7, gives way to the option; for 3 the loop adds nothing
        // and the option replaces the scalar 1. The option thus ends the list, which the trace in
        // OptionValuesBeyondTheirRange relies on.
        std::vector<const mxArray*> inputs = {square_cone(), empty(), scalar(1)};
        while (inputs.size() < static_cast<std::size_t>(position))
            inputs.push_back(empty());
        inputs[static_cast<std::size_t>(position - 1)] = option;
        return inputs;
    }

    // Makes one call asking for six outputs, then takes one of two paths: a failing case needs the
    // exact message and no stored output, a succeeding one needs six outputs whose sizes agree
    // with the inputs and with each other. The rays themselves are not compared with known values.
    void check(const gateway_case& c)
    {
        // Two slots more than the six requested, so that an output stored in either is still
        // collected below.
        std::vector<mxArray*> out(8, nullptr);
        // A copy, because c is const and mexFunction takes a pointer to modifiable argument slots.
        std::vector<const mxArray*> in = c.inputs;
        std::string message;
        try {
            mexFunction(6, out.data(), static_cast<int>(in.size()), in.data());
        } catch (const standin::mex_error& error) {
            message = error.what();
        }
        // Must come before the first assertion: ASSERT_ macros return from this function, and
        // outputs not yet owned would then also show up as arrays left behind.
        for (mxArray* array : out)
            if (array != nullptr)
                owned_.push_back(array);
        if (c.message != nullptr) {
            EXPECT_EQ(message, c.message);
            for (mxArray* array : out)
                EXPECT_EQ(array, nullptr) << "an output was stored by a call that failed";
            return;
        }
        // Stops here on an unexpected message, since the size queries below need real outputs.
        // Only check returns; the caller's loop goes on to its next case.
        ASSERT_EQ(message, "") << "the call failed";
        for (int k = 0; k < 6; ++k)
            ASSERT_NE(out[static_cast<std::size_t>(k)], nullptr) << "output " << k + 1;
        const mxArray* a = c.inputs[0];
        // An empty input 1 beside a non-empty input 2 counts as no inequalities in the width of
        // input 2. For 3-by-0 with 1-by-4 this expects m = 0 and n = 4, whereas 3-by-0 alone keeps
        // m = 3 and n = 0.
        const bool reshaped = mxIsEmpty(a) && c.inputs.size() > 1 && !mxIsEmpty(c.inputs[1]);
        const std::size_t m = reshaped ? 0 : mxGetM(a);
        const std::size_t n = reshaped ? mxGetN(c.inputs[1]) : mxGetN(a);
        const std::size_t p = mxGetM(out[0]);
        EXPECT_EQ(mxGetN(out[0]), n) << "output 1";
        EXPECT_EQ(mxGetN(out[1]), n) << "output 2";
        // Output 3 has a row for each row of output 1 and a column for each inequality of input 1.
        EXPECT_EQ(mxGetM(out[2]), p) << "output 3";
        EXPECT_EQ(mxGetN(out[2]), m) << "output 3";
        if (c.edges == edges_output::off) {
            EXPECT_EQ(mxGetM(out[3]), 0u) << "output 4";
            EXPECT_EQ(mxGetN(out[3]), 0u) << "output 4";
        } else {
            // The two columns are required even when there are no edges; the loop then has nothing
            // to check.
            EXPECT_EQ(mxGetN(out[3]), 2u) << "output 4";
            for (double entry : standin::by_rows(out[3])) {
                // Edges hold row numbers of output 1 counted from 1, so the valid range is 1 to p.
                EXPECT_GE(entry, 1.0) << "an edge names no row of output 1";
                EXPECT_LE(entry, static_cast<double>(p)) << "an edge names no row of output 1";
            }
        }
        for (int k = 4; k < 6; ++k) {
            const double count = standin::by_rows(out[static_cast<std::size_t>(k)]).at(0);
            // A NaN fails here too, because its comparison with 0 is false.
            EXPECT_TRUE(count >= 0 && count == std::floor(count)) << "output " << k + 1;
        }
    }

private:
    std::vector<mxArray*> owned_;
};

// The table also fixes which rule wins. An empty input 1 is still refused for its class,
// complexity or third dimension, while an empty input 2 is accepted as no equations even as a
// cell. A complex input 2 of the wrong width gets the message about its kind, not the one about
// columns.
TEST_F(GatewayBadInputs, ArraysOfEveryClassAndShape)
{
    const char* not_real = gw::message_not_real_matrix;
    const char* columns = gw::message_column_mismatch;
    const mxArray* a34 = matrix(3, 4, std::vector<double>(12, 1.0));
    const gateway_case cases[] = {
        {"int32 input 1", {of_class(array_class::int32_, {2, 2})}, not_real},
        {"logical input 1", {of_class(array_class::logical_, {2, 2})}, not_real},
        {"cell input 1", {of_class(array_class::cell_, {1, 2})}, not_real},
        {"empty single input 1", {of_class(array_class::single_, {0, 0})}, not_real},
        {"empty complex input 1", {of_class(array_class::double_, {0, 3}, true)}, not_real},
        {"empty 3-D input 1", {of_class(array_class::double_, {0, 2, 2})}, not_real},
        {"int32 input 2", {a34, of_class(array_class::int32_, {1, 4})}, not_real},
        {"logical input 2", {a34, of_class(array_class::logical_, {1, 4})}, not_real},
        {"cell input 2", {a34, of_class(array_class::cell_, {1, 4})}, not_real},
        {"3-D input 2", {a34, of_class(array_class::double_, {1, 4, 2})}, not_real},
        {"complex input 2 of other width",
         {a34, of_class(array_class::double_, {1, 5}, true)},
         not_real},
        {"empty 3-D input 2 is no equations",
         {square_cone(), of_class(array_class::double_, {0, 3, 2})},
         nullptr},
        {"empty cell input 2 is no equations",
         {square_cone(), of_class(array_class::cell_, {0, 0})},
         nullptr},
        {"narrower input 2", {a34, matrix(1, 3, {1, 1, 1})}, columns},
        {"wider sparse input 2",
         {square_cone(), keep(standin::make_sparse(1, 4, {0, 1, 0, 0}))},
         columns},
        {"empty input 1 of three columns, input 2 of four",
         {matrix(0, 3, {}), matrix(1, 4, {1, 0, 0, 1})},
         nullptr},
        {"input 1 of no columns, input 2 of four",
         {matrix(3, 0, {}), matrix(1, 4, {1, 0, 0, 1})},
         nullptr},
        {"input 1 of no columns alone", {matrix(3, 0, {})}, nullptr},
        {"all-zero sparse input 1",
         {keep(standin::make_sparse(2, 3, std::vector<double>(6, 0.0)))},
         nullptr},
    };
    for (const gateway_case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

TEST_F(GatewayBadInputs, NonFiniteEntriesAreRefusedAndHugeOnesSolvedWithoutHarm)
{
    // A NaN or infinite coefficient gives no meaningful rays (an infinity once
    // came back as the ray [0 0 0]): refused in either matrix. Huge and tiny
    // finite ones are solved, whatever their rays, and the call comes back whole.
    const struct {
        const char* name;
        std::size_t rows;
        std::vector<double> by_rows;
        // Expected for the system as inequalities only; the equation built from it has its own
        // expectation.
        const char* message;
    } systems[] = {
        {"a NaN", 4, {nan, 0, 1, 1, 0, 1, 0, -1, 1, 0, 1, 1}, gw::message_not_finite},
        {"an infinity", 4, {-1, 0, inf, 1, 0, 1, 0, -1, 1, 0, 1, 1}, gw::message_not_finite},
        {"two minus infinities",
         4,
         {-inf, 0, 1, 1, 0, -inf, 0, -1, 1, 0, 1, 1},
         gw::message_not_finite},
        {"NaN everywhere", 4, std::vector<double>(12, nan), gw::message_not_finite},
        {"a minus infinity among five rows",
         5,
         {-1, -1, 2, 8, 2, 2, 8, 2, -2, 8, 2, 9, -inf, 2, 0},
         gw::message_not_finite},
        {"values near the largest double",
         4,
         {-1e300, 0, 1e300, 1e300, 0, 1e300, 0, -1, 1, 0, 1, 1},
         nullptr},
        {"values near the smallest double",
         4,
         {1e-300, 0, 1, 1, 0, 1e-300, 0, -1, 1, 0, 1, 1},
         nullptr},
        {"subnormal values", 4, {4.9e-324, 0, 1, 1, 0, -4.9e-324, 0, -1, 1, 0, 1, 1}, nullptr},
    };
    for (const auto& system : systems) {
        // Both a positive tolerance and zero, passed as input 8, must lead to the same verdict.
        for (double eps : {1e-8, 0.0}) {
            SCOPED_TRACE(testing::Message() << system.name << ", tolerance " << eps);
            const mxArray* a = matrix(system.rows, 3, system.by_rows);
            // Takes the first and third entries of the first row, so a bad value elsewhere does
            // not carry over. The five-row system has its infinity in the last row: as
            // inequalities it is refused, yet its equation is -1, 2, 1 and that call must succeed.
            const std::vector<double> equation = {system.by_rows[0], system.by_rows[2], 1};
            const bool equation_finite = std::isfinite(equation[0]) && std::isfinite(equation[1]);
            check({"inequalities",
                   {a, empty(), scalar(1), empty(), empty(), empty(), empty(), scalar(eps)},
                   system.message,
                   edges_output::on});
            check({"equations",
                   {square_cone(), matrix(1, 3, equation), scalar(1), empty(), empty(), empty(),
                    empty(), scalar(eps)},
                   equation_finite ? nullptr : gw::message_not_finite,
                   edges_output::on});
        }
    }
}

TEST_F(GatewayBadInputs, OptionValuesBeyondTheirRange)
{
    const char* tolerance = gw::message_bad_tolerance;
    const char* option_class = gw::message_option_class;
    const mxArray* cell = of_class(array_class::cell_, {1, 1});
    // Edges follow the value cut to an integer: 0.5 stays off, -1e300 turns them on, and NaN
    // counts as off. A tolerance must be at least 0 and below 1 whatever its class, so logical
    // true is refused as 1 and logical false accepted as 0. The loop below appends 32 more cases,
    // among them the first integers outside a 32-bit int on either side and 2^32, whose low 32
    // bits are all zero.
    std::vector<gateway_case> cases = {
        {"edges NaN", {square_cone(), empty(), scalar(nan)}, nullptr, edges_output::off},
        {"edges Inf", {square_cone(), empty(), scalar(inf)}, nullptr, edges_output::on},
        {"edges -1e300", {square_cone(), empty(), scalar(-1e300)}, nullptr, edges_output::on},
        {"edges 0.5", {square_cone(), empty(), scalar(0.5)}, nullptr, edges_output::off},
        {"edges as char 'a'",
         {square_cone(), empty(), keep(standin::make_array(array_class::char_, {1, 1}, {97}))},
         nullptr,
         edges_output::on},
        {"edges as cell", {square_cone(), empty(), cell}, option_class},
        {"tolerance -Inf", with_option(8, scalar(-inf)), tolerance},
        {"tolerance -1e-300", with_option(8, scalar(-1e-300)), tolerance},
        {"tolerance NaN", with_option(8, scalar(nan)), tolerance},
        {"tolerance int32 -1",
         with_option(8, keep(standin::make_array(array_class::int32_, {1, 1}, {-1}))), tolerance},
        {"tolerance cell", with_option(8, cell), option_class},
        {"tolerance Inf", with_option(8, scalar(inf)), tolerance},
        {"tolerance 1e300", with_option(8, scalar(1e300)), tolerance},
        {"tolerance 1", with_option(8, scalar(1)), tolerance},
        {"tolerance int32 1",
         with_option(8, keep(standin::make_array(array_class::int32_, {1, 1}, {1}))), tolerance},
        {"tolerance as logical true",
         with_option(8, keep(standin::make_array(array_class::logical_, {1, 1}, {1}))), tolerance},
        {"tolerance -0", with_option(8, scalar(-0.0)), nullptr, edges_output::on},
        {"tolerance just below 1", with_option(8, scalar(0.9999999999999999)), nullptr,
         edges_output::on},
        {"tolerance of the smallest double", with_option(8, scalar(4.9e-324)), nullptr,
         edges_output::on},
        {"tolerance as logical false",
         with_option(8, keep(standin::make_array(array_class::logical_, {1, 1}, {0}))), nullptr,
         edges_output::on},
    };
    // Inputs 4 to 7 take ints: every extreme value must end in a clamped, working option.
    for (int position = 4; position <= 7; ++position)
        for (double value :
             {nan, inf, -inf, 1e300, -1e300, 2147483648.0, -2147483649.0, 4294967296.0})
            cases.push_back({"integer option", with_option(position, scalar(value)), nullptr,
                             edges_output::on});
    for (const gateway_case& c : cases) {
        // Names the failing value by reading the last input, so a new case must keep the option
        // under test at the end of its list.
        SCOPED_TRACE(testing::Message() << c.name << ", input " << c.inputs.size() << " = "
                                        << standin::by_rows(c.inputs.back()).at(0));
        check(c);
    }
}

}  // namespace
