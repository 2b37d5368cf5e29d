// The gateway through its exported entry, with the stand-in host: argument
// checks and their messages, option conversions, outputs and their shapes,
// and the release of everything on each way out.
#include "gateway/gateway_call.hpp"
#include "gateway/mex_entry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

// The square cone of the worked example: -1 <= x1/x3 <= 1, -1 <= x2/x3 <= 1.
const std::vector<double> square_cone = {-1, 0, 1, 1, 0, 1, 0, -1, 1, 0, 1, 1};

class GatewayCall : public testing::Test {
protected:
    void TearDown() override
    {
        // Both switches belong to the host and not to the fixture, so a test that stops early
        // could leave them set for the next one. The value -1 turns them off.
        standin::fail_creation_after(-1);
        standin::interrupt_after_checks(-1);
        for (mxArray* array : owned_)
            mxDestroyArray(array);
        owned_.clear();
        EXPECT_EQ(standin::live_arrays(), 0) << "an array was made and never released";
    }

    // Registers an array for destruction at the end of the test. An array must be registered once
    // only, or it would be destroyed twice.
    mxArray* keep(mxArray* array)
    {
        owned_.push_back(array);
        return array;
    }
    mxArray* matrix(std::size_t rows, std::size_t cols, const std::vector<double>& by_rows)
    {
        return keep(standin::make_matrix(rows, cols, by_rows));
    }
    mxArray* scalar(double value) { return keep(standin::make_scalar(value)); }
    mxArray* empty() { return matrix(0, 0, {}); }

    /// Calls the entry with room for eight outputs; what it made is released at
    /// the end. vorlithmx's mexFunction, or the exact module's body.
    std::vector<mxArray*> call(int nlhs, const std::vector<const mxArray*>& inputs,
                               gw::arithmetic kind = gw::arithmetic::double_precision)
    {
        // Eight slots, all null at first, although the gateway fills at most six, so a test can
        // see that the slots beyond stay untouched.
        std::vector<mxArray*> outputs(8, nullptr);
        // The entry takes a pointer to non-const elements of the argument list, which a const
        // vector does not give, hence the copy. The arrays themselves are not copied.
        std::vector<const mxArray*> in = inputs;
        if (kind == gw::arithmetic::exact)
            gw::call_module(kind, nlhs, outputs.data(), static_cast<int>(in.size()), in.data());
        else
            mexFunction(nlhs, outputs.data(), static_cast<int>(in.size()), in.data());
        for (mxArray* array : outputs)
            if (array != nullptr)
                keep(array);
        return outputs;
    }

    /// The message of the error the call reports; no output may be left behind.
    std::string error_of(int nlhs, const std::vector<const mxArray*>& inputs,
                         gw::arithmetic kind = gw::arithmetic::double_precision)
    {
        std::vector<mxArray*> outputs(8, nullptr);
        std::vector<const mxArray*> in = inputs;
        // This text matches none of the expected messages, so a call that succeeds by mistake
        // fails the comparison.
        std::string message = "(no error)";
        try {
            // Both kinds go through call_module here, and the host's error arrives as a C++
            // exception that carries the message.
            gw::call_module(kind, nlhs, outputs.data(), static_cast<int>(in.size()), in.data());
        } catch (const standin::mex_error& error) {
            message = error.what();
        }
        for (mxArray* array : outputs) {
            EXPECT_EQ(array, nullptr) << "an output was stored by a call that failed";
            // An output left behind is a failure already reported. It is still kept so that the
            // count of live arrays in TearDown does not report it again.
            if (array != nullptr)
                keep(array);
        }
        return message;
    }

    std::vector<mxArray*> owned_;
};

std::vector<std::size_t> shape(const mxArray* array) { return {mxGetM(array), mxGetN(array)}; }

TEST_F(GatewayCall, WorkedExampleGivesEveryOutput)
{
    // Input 3 set to 1 asks for the edges, without which output 4 would be 0 x 0.
    const auto out = call(6, {matrix(4, 3, square_cone), empty(), scalar(1)});
    EXPECT_EQ(standin::by_rows(out[0]),
              (std::vector<double>{-1, -1, 1, 1, -1, 1, -1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(shape(out[0]), (std::vector<std::size_t>{4, 3}));
    // An empty lineality space still has the three columns of the system.
    EXPECT_EQ(shape(out[1]), (std::vector<std::size_t>{0, 3}));
    // One row for each ray and one column for each inequality. The ray (-1, -1, 1) gives 1 + 1 = 2
    // on (-1, 0, 1) and -1 + 1 = 0 on (1, 0, 1), and likewise 2 and 0 on the other two.
    EXPECT_EQ(standin::by_rows(out[2]),
              (std::vector<double>{2, 0, 2, 0, 0, 2, 2, 0, 2, 0, 0, 2, 0, 2, 0, 2}));
    EXPECT_EQ(shape(out[3]), (std::vector<std::size_t>{4, 2}));
    // Pairs of 1-based rows of output 1. Corners that differ in one coordinate are joined, so the
    // diagonals 1 4 and 2 3 do not appear.
    EXPECT_EQ(standin::by_rows(out[3]), (std::vector<double>{1, 2, 1, 3, 2, 4, 3, 4}));
    EXPECT_EQ(standin::by_rows(out[4]), std::vector<double>{5});
    EXPECT_EQ(standin::by_rows(out[5]), std::vector<double>{7});
    EXPECT_EQ(out[6], nullptr);
}

TEST_F(GatewayCall, OutputsAreMadeAsFarAsAskedAndOutputOneAlways)
{
    const struct {
        int nlhs;
        // The number of outputs expected: at least one, since a host may show the result of a call
        // without output arguments, and at most six, so nlhs 8 leaves two slots null.
        int made;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 5}, {6, 6}, {8, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "nlhs " << c.nlhs);
        // Edges are not asked for here, and output 4 must be made all the same.
        const auto out = call(c.nlhs, {matrix(4, 3, square_cone)});
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(out[static_cast<std::size_t>(k)] != nullptr, k < c.made)
                << "output " << k + 1;
    }
}

TEST_F(GatewayCall, BadInputsAreReportedWithTheirMessages)
{
    const std::string not_real = gw::message_not_real_matrix;
    const std::string columns = gw::message_column_mismatch;
    const std::string option_class = gw::message_option_class;
    const std::string tolerance = gw::message_bad_tolerance;
    const std::string not_finite = gw::message_not_finite;
    // A valid input 1 with four columns, which lets a case reach the checks of the later
    // arguments. The five columns of e25 do not fit it.
    mxArray* a34 = matrix(3, 4, std::vector<double>(12, 1.0));
    mxArray* e25 = matrix(2, 5, std::vector<double>(10, 1.0));
    // The last argument makes the array complex.
    mxArray* complex = keep(standin::make_array(array_class::double_, {1, 2}, {1, 2}, true));
    mxArray* single = keep(standin::make_array(array_class::single_, {1, 2}, {1, 2}));
    mxArray* three_d = keep(standin::make_array(array_class::double_, {1, 2, 2}, {1, 2, 3, 4}));
    mxArray* text = keep(standin::make_array(array_class::char_, {1, 2}, {97, 98}));
    mxArray* cell = keep(standin::make_array(array_class::cell_, {1, 1}, {0}));
    // Cases with two faults fix the order of the checks, because the first fault found is the one
    // reported. Infinity in input 1 beside a second input of five columns reports the infinity,
    // while a second input with both a wrong width and a NaN reports the width. The tolerance is
    // input 8, hence the six empty arguments between it and a34 filling places 2 to 7, and it must
    // lie in [0, 1).
    const struct {
        const char* name;
        std::vector<const mxArray*> inputs;
        std::string message;
    } cases[] = {
        {"complex input 1", {complex}, not_real},
        {"single input 1", {single}, not_real},
        {"3-D input 1", {three_d}, not_real},
        {"char input 1", {text}, not_real},
        {"empty char input 1",
         {keep(standin::make_array(array_class::char_, {0, 0}, {}))},
         not_real},
        {"complex input 2",
         {a34, keep(standin::make_array(array_class::double_, {1, 4}, {1, 2, 3, 4}, true))},
         not_real},
        {"single input 2", {a34, single}, not_real},
        {"column mismatch", {a34, e25}, columns},
        {"input 1 checked before input 2", {complex, e25}, not_real},
        {"input 2 checked before its columns", {a34, three_d}, not_real},
        {"cell option", {a34, empty(), cell}, option_class},
        {"cell tolerance",
         {a34, empty(), empty(), empty(), empty(), empty(), empty(), cell},
         option_class},
        {"NaN tolerance",
         {a34, empty(), empty(), empty(), empty(), empty(), empty(), scalar(nan)},
         tolerance},
        {"negative tolerance",
         {a34, empty(), empty(), empty(), empty(), empty(), empty(), scalar(-1e-9)},
         tolerance},
        {"tolerance 1",
         {a34, empty(), empty(), empty(), empty(), empty(), empty(), scalar(1)},
         tolerance},
        {"infinite tolerance",
         {a34, empty(), empty(), empty(), empty(), empty(), empty(), scalar(inf)},
         tolerance},
        {"NaN in input 1", {matrix(1, 3, {1, nan, 0})}, not_finite},
        {"Inf in input 1", {matrix(1, 3, {1, 0, -inf})}, not_finite},
        {"Inf in sparse input 1", {keep(standin::make_sparse(2, 2, {0, inf, 1, 0}))}, not_finite},
        {"NaN in input 2", {a34, matrix(1, 4, {0, 0, nan, 1})}, not_finite},
        {"input 1's entries checked before input 2",
         {matrix(1, 4, {inf, 0, 0, 0}), e25},
         not_finite},
        {"input 2's columns checked before its entries",
         {a34, matrix(1, 5, {nan, 0, 0, 0, 0})},
         columns},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // error_of also checks that a refused call stores no output.
        EXPECT_EQ(error_of(3, c.inputs), c.message);
    }
}

TEST_F(GatewayCall, EmptyOrIgnoredInputsAreAccepted)
{
    // The same nonempty cell is refused as an option in the test above. As a ninth argument it
    // passes, because the options end with input 8.
    mxArray* cell = keep(standin::make_array(array_class::cell_, {1, 1}, {0}));
    // An empty input 2 is accepted whatever its class, unlike an empty char array as input 1,
    // which is refused.
    mxArray* empty_text = keep(standin::make_array(array_class::char_, {0, 0}, {}));
    mxArray* empty_cell = keep(standin::make_array(array_class::cell_, {0, 0}, {}));
    mxArray* a = matrix(4, 3, square_cone);
    const struct {
        const char* name;
        std::vector<const mxArray*> inputs;
    } cases[] = {
        {"[] as input 2", {a, empty()}},
        {"'' as input 2", {a, empty_text}},
        {"empty cell as input 2", {a, empty_cell}},
        {"0 x 3 as input 2", {a, matrix(0, 3, {})}},
        {"empty cell as an option", {a, empty(), empty_cell}},
        {"a ninth argument",
         {a, empty(), empty(), empty(), empty(), empty(), empty(), empty(), cell}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = call(1, c.inputs);
        // An ignored or empty argument must leave the answer as it is without it, so each case
        // expects the four rays of the plain square cone.
        EXPECT_EQ(standin::by_rows(out[0]),
                  (std::vector<double>{-1, -1, 1, 1, -1, 1, -1, 1, 1, 1, 1, 1}));
    }
}

TEST_F(GatewayCall, EmptyInequalitiesTakeTheUnknownsOfTheEquations)
{
    // No inequalities in three unknowns: no rays, the lineality space is everything.
    auto out = call(2, {matrix(0, 3, {})});
    EXPECT_EQ(shape(out[0]), (std::vector<std::size_t>{0, 3}));
    // With no constraint the three unit vectors span the lineality space.
    EXPECT_EQ(standin::by_rows(out[1]), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

    // An empty input 1 beside a 2 x 4 input 2: a system in four unknowns.
    const std::vector<double> eqs = {1, 1, 0, 0, 0, 0, 1, -1};
    // Both shapes of input 1 have no entries, and 3 x 0 has rows but no columns, so the four
    // unknowns must come from input 2.
    for (mxArray* a : {empty(), matrix(3, 0, {})}) {
        out = call(2, {a, matrix(2, 4, eqs)});
        EXPECT_EQ(shape(out[0]), (std::vector<std::size_t>{0, 4}));
        // Two independent equations in four unknowns leave 4 - 2 = 2 dimensions. The shape has to
        // hold before the loops below index the entries.
        ASSERT_EQ(shape(out[1]), (std::vector<std::size_t>{2, 4}));
        const auto basis = standin::by_rows(out[1]);
        for (std::size_t r = 0; r < 2; ++r)
            for (std::size_t e = 0; e < 2; ++e) {
                double dot = 0;
                for (std::size_t j = 0; j < 4; ++j)
                    dot += basis[r * 4 + j] * eqs[e * 4 + j];
                // A basis of this space is not unique, so the test asks that each vector satisfies
                // both equations and not for particular entries.
                EXPECT_NEAR(dot, 0.0, 1e-12) << "lineality row " << r << ", equation " << e;
            }
    }
}

TEST_F(GatewayCall, EquationsCutTheCone)
{
    // x1 = x2 on the square cone leaves the two diagonal corners.
    const auto out = call(3, {matrix(4, 3, square_cone), matrix(1, 3, {1, -1, 0}), scalar(1)});
    ASSERT_EQ(shape(out[0]), (std::vector<std::size_t>{2, 3}));
    const auto rays = standin::by_rows(out[0]);
    for (std::size_t k = 0; k < 2; ++k) {
        // The two corners are (-1, -1, 1) and (1, 1, 1). Neither their order nor their scale is
        // fixed here: x1 = x2 and |x1| = |x3| hold for any positive multiple.
        EXPECT_NEAR(rays[k * 3], rays[k * 3 + 1], 1e-12);
        EXPECT_NEAR(std::fabs(rays[k * 3]), std::fabs(rays[k * 3 + 2]), 1e-12);
    }
    // Two rays by four inequalities: the equation gets no column of its own.
    EXPECT_EQ(shape(out[2]), (std::vector<std::size_t>{2, 4}));
}

TEST_F(GatewayCall, SparseInputsAreReadAsDense)
{
    // The equation x2 = x3 keeps one side of the square, so the comparison covers both inputs in
    // sparse form, equations included.
    const auto dense = call(6, {matrix(4, 3, square_cone), matrix(1, 3, {0, 1, -1}), scalar(1)});
    std::vector<std::vector<double>> expected;
    for (int k = 0; k < 6; ++k)
        expected.push_back(standin::by_rows(dense[static_cast<std::size_t>(k)]));
    const auto sparse = call(6, {keep(standin::make_sparse(4, 3, square_cone)),
                                 keep(standin::make_sparse(1, 3, {0, 1, -1})), scalar(1)});
    // Equality without a margin is right here, as both calls must hand the same doubles to the
    // solver.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(standin::by_rows(sparse[static_cast<std::size_t>(k)]),
                  expected[static_cast<std::size_t>(k)])
            << "output " << k + 1;
}

TEST_F(GatewayCall, EdgeOutputShapes)
{
    // Edges not wanted: 0 x 0. Wanted on a cone with one ray (x1 >= 0 in the plane): 0 x 2.
    auto out = call(4, {matrix(4, 3, square_cone)});
    EXPECT_EQ(shape(out[3]), (std::vector<std::size_t>{0, 0}));
    // This cone has the ray (1, 0) and a lineality space along x2. A single ray forms no pair, but
    // the answer to a wanted edge list keeps its two columns.
    out = call(4, {matrix(1, 2, {1, 0}), empty(), scalar(1)});
    EXPECT_EQ(shape(out[0]), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(shape(out[3]), (std::vector<std::size_t>{0, 2}));

    // A cube's cone: every edge joins two different rows of output 1, counted from 1.
    std::vector<double> cube;
    // For each of the three coordinates two rows, x4 - xj >= 0 and x4 + xj >= 0, which makes the
    // six inequalities of the cube.
    for (int j = 0; j < 3; ++j)
        for (double sign : {-1.0, 1.0}) {
            std::vector<double> row(4, 0.0);
            row[static_cast<std::size_t>(j)] = sign;
            row[3] = 1;
            cube.insert(cube.end(), row.begin(), row.end());
        }
    out = call(4, {matrix(6, 4, cube), empty(), scalar(1)});
    const std::size_t rays = mxGetM(out[0]);
    EXPECT_EQ(rays, 8u);
    // A cube has 8 vertices with 3 edges at each, and 8 * 3 / 2 = 12.
    ASSERT_EQ(shape(out[3]), (std::vector<std::size_t>{12, 2}));
    for (double entry : standin::by_rows(out[3])) {
        EXPECT_GE(entry, 1.0);
        EXPECT_LE(entry, static_cast<double>(rays));
    }
}

TEST_F(GatewayCall, FailedOutputCreationReleasesWhatWasMade)
{
    // A host that runs out of memory while the outputs are made, at each of the six.
    for (int made = 0; made < 6; ++made) {
        SCOPED_TRACE(testing::Message() << made << " outputs made before the failure");
        mxArray* a = matrix(4, 3, square_cone);
        standin::fail_creation_after(made);
        EXPECT_EQ(error_of(6, {a, empty(), scalar(1)}), gw::message_out_of_memory);
        // Switched off before the next round makes its input.
        standin::fail_creation_after(-1);
    }
}

TEST_F(GatewayCall, InterruptStopsTheCallAndTheNextCallWorks)
{
    // A cube's cone in 5-D takes several iterations; the interrupt comes at
    // the first check, then at a later one, then never.
    std::vector<double> cube;
    // Ten rows for the cube [-1, 1]^5, with the homogenising unknown in the last column.
    for (std::size_t j = 0; j < 5; ++j)
        for (double sign : {-1.0, 1.0}) {
            std::vector<double> row(6, 0.0);
            row[j] = sign;
            row[5] = 1;
            cube.insert(cube.end(), row.begin(), row.end());
        }
    // Zero stops at the very first check, and 3 lets some checks pass first, so that work is
    // already under way when the stop comes.
    for (int checks : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "interrupt after " << checks << " checks");
        standin::interrupt_after_checks(checks);
        EXPECT_EQ(error_of(6, {matrix(10, 6, cube), empty(), scalar(1)}), "Interrupted");
        // A request still pending would stop the next call too, so the gateway has to consume it
        // when it reports the error.
        EXPECT_FALSE(standin::take_interrupt()) << "the interrupt was not taken";
    }
    standin::interrupt_after_checks(-1);
    const auto out = call(6, {matrix(10, 6, cube), empty(), scalar(1)});
    // The 5-cube has 2^5 = 32 vertices and 32 * 5 / 2 = 80 edges, so the call after two
    // interrupted ones gives the complete answer.
    EXPECT_EQ(mxGetM(out[0]), 32u);
    EXPECT_EQ(mxGetM(out[3]), 80u);
}

TEST_F(GatewayCall, ExactModuleGivesTheWorkedExampleAsTheDoubleOne)
{
    // Input 4 is the order option. The two modules are compared entry by entry for each value from
    // 0 to 8, so they must also list their rays and edges in the same sequence. Equality is fair
    // because the entries of this cone and its rays are 1, -1 and 0, which doubles hold without
    // rounding.
    for (int order = 0; order <= 8; ++order) {
        SCOPED_TRACE(testing::Message() << "order " << order);
        const std::vector<const mxArray*> inputs = {matrix(4, 3, square_cone), empty(), scalar(1),
                                                    scalar(order)};
        const auto in_doubles = call(6, inputs);
        const auto exact = call(6, inputs, gw::arithmetic::exact);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(shape(exact[k]), shape(in_doubles[k])) << "output " << k + 1;
            EXPECT_EQ(standin::by_rows(exact[k]), standin::by_rows(in_doubles[k]))
                << "output " << k + 1;
        }
    }
}

TEST_F(GatewayCall, ExactModuleSolvesTheDoublesOwnValues)
{
    // x1 = 2^60 x0 and x1 = (2^60 + 256) x0 bound a wedge with x2 >= 0 and
    // x1 >= x2: rows a tolerance of 1e-8 cannot tell apart, each ray rounded
    // once from its exact value, and the values of the caller's rows at it.
    const double big = 1152921504606846976.0;
    const std::vector<double> wedge = {1, 0, 0, -big, 1, 0, big + 256, -1, 0, 0, 0, 1, 0, 1, -1};
    const auto out = call(3, {matrix(5, 3, wedge)}, gw::arithmetic::exact);
    ASSERT_EQ(shape(out[0]), (std::vector<std::size_t>{4, 3}));
    std::vector<std::vector<double>> rays;
    const auto entries = standin::by_rows(out[0]);
    // The rays are regrouped as vectors and sorted, since their order in the output is not what
    // this test is about.
    for (std::size_t k = 0; k < 4; ++k)
        rays.push_back({entries[3 * k], entries[3 * k + 1], entries[3 * k + 2]});
    std::sort(rays.begin(), rays.end());
    // Each slope meets x2 = 0 and x2 = x1, which gives 2 * 2 = 4 rays, scaled so that the leading
    // entry is 1.
    const std::vector<std::vector<double>> expected = {
        {1, big, 0}, {1, big, big}, {1, big + 256, 0}, {1, big + 256, big + 256}};
    EXPECT_EQ(rays, expected);
    EXPECT_EQ(shape(out[1]), (std::vector<std::size_t>{0, 3}));

    // The ray (3, 1, 0) on x0 = 3 x1 comes back as the double nearest to (1, 1/3, 0).
    const auto third = call(3, {matrix(5, 3, {1, -3, 0, -1, 3, 0, 0, 0, 1, 0, 0, -1, 1, 0, 0})},
                            gw::arithmetic::exact);
    // Opposite pairs of rows force x0 = 3 x1 and x2 = 0, and x0 >= 0 leaves one ray.
    EXPECT_EQ(standin::by_rows(third[0]), (std::vector<double>{1, 1.0 / 3.0, 0}));
    // The four rows of the pairs are met with equality and give exact zeros. The last row, x0 >=
    // 0, gives 1.
    EXPECT_EQ(standin::by_rows(third[2]), (std::vector<double>{0, 0, 0, 0, 1}));
}

TEST_F(GatewayCall, ExactModuleIgnoresTheToleranceButChecksItsClass)
{
    mxArray* a = matrix(4, 3, square_cone);
    // The double module refuses each of these values. The exact one has no use for a tolerance and
    // must still return the four rays.
    for (double tolerance : {inf, -1.0, nan, 1.0}) {
        SCOPED_TRACE(testing::Message() << "tolerance " << tolerance);
        const auto out =
            call(1, {a, empty(), empty(), empty(), empty(), empty(), empty(), scalar(tolerance)},
                 gw::arithmetic::exact);
        EXPECT_EQ(mxGetM(out[0]), 4u);
    }
    mxArray* cell = keep(standin::make_array(array_class::cell_, {1, 1}, {0}));
    // The class check is kept: a cell is refused even for an option whose value is ignored.
    EXPECT_EQ(error_of(1, {a, empty(), empty(), empty(), empty(), empty(), empty(), cell},
                       gw::arithmetic::exact),
              gw::message_option_class);
    // The check for finite entries applies to the exact module as well, as NaN and infinity have
    // no rational value.
    EXPECT_EQ(error_of(1, {matrix(1, 3, {1, nan, 0})}, gw::arithmetic::exact),
              gw::message_not_finite);
    // The exact module must poll the host too, and it stops at its first check.
    standin::interrupt_after_checks(0);
    EXPECT_EQ(error_of(1, {matrix(4, 3, square_cone)}, gw::arithmetic::exact), "Interrupted");
}

// Option conversions, read without solving.
class OptionInputs : public GatewayCall {
protected:
    // Reads one option in isolation. position counts from 1 as in the host's call, and the
    // remaining options are empty so that they take their defaults.
    gw::call_inputs read(int position, const mxArray* option)
    {
        std::vector<const mxArray*> inputs(8, nullptr);
        inputs[0] = matrix(4, 3, square_cone);
        for (std::size_t k = 1; k < 8; ++k)
            inputs[k] = empty();
        inputs[static_cast<std::size_t>(position - 1)] = option;
        gw::call_inputs in;
        // A null return means that the inputs were accepted. Otherwise the text says what was
        // wrong, and it is printed with the failure.
        const char* message = gw::read_inputs(8, inputs.data(), in);
        EXPECT_EQ(message, nullptr) << message;
        return in;
    }
};

TEST_F(OptionInputs, IntegerOptionsAreTruncatedTowardZeroAndClamped)
{
    // Converting a double outside the range of int is undefined in C++, so clamping has to come
    // before the cast, and NaN needs a rule of its own, which is 0. The first element counts: [3
    // 5] gives 3. For sparse([0 5]) that element is a zero which is not stored, so the answer must
    // be 0 and not the first stored value, 5.
    const struct {
        const char* name;
        mxArray* value;
        int expected;
    } cases[] = {
        {"2.9", standin::make_scalar(2.9), 2},
        {"-0.7", standin::make_scalar(-0.7), 0},
        {"-2.9", standin::make_scalar(-2.9), -2},
        {"[3 5]", standin::make_matrix(1, 2, {3, 5}), 3},
        {"NaN", standin::make_scalar(nan), 0},
        {"Inf", standin::make_scalar(inf), INT_MAX},
        {"-Inf", standin::make_scalar(-inf), INT_MIN},
        {"1e300", standin::make_scalar(1e300), INT_MAX},
        {"-1e300", standin::make_scalar(-1e300), INT_MIN},
        {"2^31 - 0.5", standin::make_scalar(2147483647.5), INT_MAX},
        {"int32(7)", standin::make_array(array_class::int32_, {1, 1}, {7}), 7},
        {"true", standin::make_array(array_class::logical_, {1, 1}, {1}), 1},
        {"single(2.5)", standin::make_array(array_class::single_, {1, 1}, {2.5}), 2},
        {"'a'", standin::make_array(array_class::char_, {1, 1}, {97}), 97},
        {"sparse([0 5])", standin::make_sparse(1, 2, {0, 5}), 0},
        {"sparse([4 5])", standin::make_sparse(1, 2, {4, 5}), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Registered here once, because the loop below passes the same array in five positions.
        keep(c.value);
        // Each of inputs 3 to 7 lands in its own field and leaves the others at their defaults.
        for (int position = 3; position <= 7; ++position) {
            SCOPED_TRACE(testing::Message() << "input " << position);
            const gw::call_inputs in = read(position, c.value);
            // Listed in the order of inputs 3 to 7, so the field at index k belongs to input k + 3
            // and an option stored in its neighbour's place is noticed.
            const int fields[] = {in.options.want_edges, in.options.order,
                                  in.options.filter_by_next, in.options.edge_test_per_ray,
                                  in.options.filter_edges};
            // What an empty argument gives: no edges, order 0, and the three remaining switches
            // on.
            const int defaults[] = {0, 0, 1, 1, 1};
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(fields[k], k == position - 3 ? c.expected : defaults[k]) << "field " << k;
            EXPECT_EQ(in.options.eps, 1e-8);
        }
    }
}

TEST_F(OptionInputs, ToleranceIsUsedAsGiven)
{
    // Accepted values from both ends of [0, 1): zero itself, and the largest double below 1. A
    // matrix gives its first element, and the unstored first element of a sparse array counts as
    // 0.
    const struct {
        const char* name;
        mxArray* value;
        double expected;
    } cases[] = {
        {"0", standin::make_scalar(0), 0.0},
        {"[1e-6 5]", standin::make_matrix(1, 2, {1e-6, 5}), 1e-6},
        {"just below 1", standin::make_scalar(0.9999999999999999), 0.9999999999999999},
        {"single", standin::make_array(array_class::single_, {1, 1}, {0.25}), 0.25},
        {"sparse([0 5])", standin::make_sparse(1, 2, {0, 5}), 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keep(c.value);
        EXPECT_EQ(read(8, c.value).options.eps, c.expected);
    }
    EXPECT_EQ(read(8, empty()).options.eps, 1e-8);
}

TEST(Banner, SeventeenCentredLinesOfBlockLettersAndText)
{
    std::vector<mxArray*> outputs(2, nullptr);
    testing::internal::CaptureStdout();
    // A call without any input prints the banner instead of solving, even when an output is asked
    // for.
    mexFunction(1, outputs.data(), 0, nullptr);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(outputs[0], nullptr) << "the banner call assigns no output";

    std::vector<std::string> lines;
    std::size_t start = 0;
    // Cuts the text at each newline. Text after the last newline would not become a line, and
    // start would then stop short of the end, which the check after the loop detects.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the banner ends with a newline";
    ASSERT_EQ(lines.size(), 17u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "line " << k + 1);
        const std::string& line = lines[k];
        // Blanks fill each line on the right as well, so the empty lines also have 73 characters.
        EXPECT_EQ(line.size(), 73u);
        const bool blank = line.find_first_not_of(' ') == std::string::npos;
        EXPECT_EQ(blank, k == 0 || k == 8 || k == 9 || k == 11 || k == 13 || k == 16);
        if (k >= 1 && k <= 7) {
            EXPECT_EQ(line.find_first_not_of(" &"), std::string::npos);
            EXPECT_NE(line.find('&'), std::string::npos);
        }
        if (!blank && k > 7) {
            const std::size_t left = line.find_first_not_of(' ');
            const std::size_t right = line.size() - 1 - line.find_last_not_of(' ');
            // When the free space is odd the extra blank goes to the right: a text of 10
            // characters leaves 63 blanks, 31 before it and 32 after it.
            EXPECT_TRUE(right == left || right == left + 1)
                << left << " left, " << right << " right";
        }
    }
    // The letters are centred as one block, not row by row.
    std::size_t left = 73;
    std::size_t right = 73;
    for (std::size_t k = 1; k <= 7; ++k) {
        // The smallest margin over the seven rows is the edge of the whole block. A single row may
        // start further in, depending on the shape of its letters.
        left = std::min(left, lines[k].find_first_not_of(' '));
        right = std::min(right, lines[k].size() - 1 - lines[k].find_last_not_of(' '));
    }
    EXPECT_TRUE(right == left || right == left + 1) << left << " left, " << right << " right";
}

}  // namespace
