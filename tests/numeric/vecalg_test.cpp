// Element-wise vector arithmetic: results, untouched operands and other
// handles, and the two size checks of the sum.
#include "numeric/vecalg.hpp"

#include "assertion_report.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace numeric_test {
namespace {

using dvector = Moravex::vector<double>;

// The pointer goes into a parameter that dies on return, so this relies on the constructor copying
// the elements, as the VectorTest construction case checks.
dvector make(std::vector<double> values) { return dvector(values.size(), values.data()); }

std::vector<double> elements(const dvector& v)
{
    return std::vector<double>(v.data(), v.data() + v.size());
}

TEST(VecalgTest, SumAndMultipleAreNewVectors)
{
    const dvector a = make({1, 2});
    const dvector b = make({3, 4});
    const dvector sum = a + b;
    EXPECT_EQ(elements(sum), (std::vector<double>{4, 6}));
    // A count of 1 means that the result has storage of its own, held by no operand and no
    // leftover temporary.
    EXPECT_EQ(sum.refs(), 1u);

    const dvector c = make({1, -2});
    const dvector multiple = c * 3.0;
    EXPECT_EQ(elements(multiple), (std::vector<double>{3, -6}));
    EXPECT_EQ(multiple.refs(), 1u);

    EXPECT_EQ(elements(a), (std::vector<double>{1, 2}));
    EXPECT_EQ(elements(b), (std::vector<double>{3, 4}));
    EXPECT_EQ(elements(c), (std::vector<double>{1, -2}));
    // Two empty operands have equal sizes, 0 and 0, so they pass the size check.
    EXPECT_TRUE((dvector() + dvector()).is_empty());
}

TEST(VecalgTest, SumIntoResizesOnlyItsResult)
{
    const dvector a = make({1, 2, 3});
    dvector res = make({9});
    // Shares the one-element storage of res, so sum_into has to leave that storage as it is while
    // res grows to three elements.
    const dvector res_old(res);
    Moravex::sum_into(a, a, res);
    EXPECT_EQ(elements(res), (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(elements(res_old), (std::vector<double>{9}));
}

TEST(VecalgTest, DivisionInPlaceCopiesOnlyWhenThereIsSomethingToWrite)
{
    dvector v = make({3, 6});
    const dvector old(v);
    // old still refers to the same storage, so v must move to a copy before the quotients 3/3 and
    // 6/3 are written.
    v /= 3.0;
    EXPECT_EQ(elements(v), (std::vector<double>{1, 2}));
    EXPECT_EQ(elements(old), (std::vector<double>{3, 6}));
    EXPECT_EQ(v.refs(), 1u);

    dvector empty;
    const dvector empty_other(empty);
    empty /= 3.0;
    // With no element to write, the division must not separate the two handles.
    EXPECT_EQ(empty.refs(), 2u);
}

const assertion_site vecalg_sites[] = {
    {"sum_of_sizes_2_and_3",
     [] {
         static_cast<void>(make({1, 2}) + make({1, 2, 3}));
     },
     "a.size() == b.size()", "numeric/vecalg.hpp"},
    {"sum_into_of_sizes_3_and_2",
     [] {
         dvector res;
         Moravex::sum_into(make({1, 2, 3}), make({1, 2}), res);
     },
     "a.size() == b.size()", "numeric/vecalg.hpp"},
};

using VecalgDeathTest = assertion_site_test;

TEST_P(VecalgDeathTest, ReportsAndAborts) { expect_assertion_failure(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Sites, VecalgDeathTest, testing::ValuesIn(vecalg_sites), site_name);

// The sum checks the sizes before it makes its result, at a site of its own.
TEST(VecalgSitesDeathTest, SumChecksBeforeTheElementWiseSum)
{
    unsigned sum_line = 0;
    unsigned sum_into_line = 0;
    expect_assertion_failure(vecalg_sites[0], &sum_line);
    expect_assertion_failure(vecalg_sites[1], &sum_into_line);
    // Both sites report the same expression and file, so only the line tells them apart. Equal
    // lines would mean that the sum relies on the check inside sum_into.
    EXPECT_NE(sum_line, sum_into_line);
}

}  // namespace
}  // namespace numeric_test
