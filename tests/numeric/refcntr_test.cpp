// The reference counter: counting, the report of zero at the last release,
// and the checks against zero steps, underflow and wrap-around.
#include "numeric/refcntr.hpp"

#include "assertion_report.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace numeric_test {
namespace {

using counter_type = Moravex::refcntr::TC;
constexpr counter_type counter_max = std::numeric_limits<counter_type>::max();

// A new counter starts at 1, standing for its first owner. The steps give 1 + 1 + 3 = 5, then 2, 1
// and 0; decrement returns true when it reaches zero.
TEST(RefcntrTest, CountsUpAndReportsTheLastRelease)
{
    Moravex::refcntr c;
    EXPECT_EQ(c.refs_m, 1u);
    c.increment(1);
    c.increment(3);
    EXPECT_EQ(c.refs_m, 5u);
    EXPECT_FALSE(c.decrement(3));
    EXPECT_EQ(c.refs_m, 2u);
    EXPECT_FALSE(c.decrement(1));
    EXPECT_TRUE(c.decrement(1));
    EXPECT_EQ(c.refs_m, 0u);
}

TEST(RefcntrTest, MayReachTheMaximumOfItsType)
{
    Moravex::refcntr c;
    // Sets the count directly, as the limit cannot be reached by counting. Adding 2 then lands
    // exactly on the maximum, which is still allowed.
    c.refs_m = counter_max - 2;
    c.increment(2);
    EXPECT_EQ(c.refs_m, counter_max);
}

// The check subtracts n from the maximum because refs_m + n could itself wrap. For n = 2 and a
// count of max - 1, max - 2 is smaller than the count, so it fails.
const char* const overflow_text =
    "!std::numeric_limits<TC>::is_bounded || std::numeric_limits<TC>::max() - n >= refs_m";

// The text must follow the spelling in the header.
const assertion_site refcntr_sites[] = {
    {"increment_by_zero", [] { Moravex::refcntr().increment(0); }, "n >= 1", "numeric/refcntr.hpp"},
    {"increment_at_maximum",
     [] {
         Moravex::refcntr c;
         c.refs_m = counter_max;
         c.increment(1);
     },
     overflow_text, "numeric/refcntr.hpp"},
    {"increment_past_maximum",
     [] {
         Moravex::refcntr c;
         c.refs_m = counter_max - 1;
         c.increment(2);
     },
     overflow_text, "numeric/refcntr.hpp"},
    {"decrement_by_zero", [] { Moravex::refcntr().decrement(0); }, "n >= 1", "numeric/refcntr.hpp"},
    {"decrement_at_zero",
     [] {
         Moravex::refcntr c;
         c.refs_m = 0;
         c.decrement(1);
     },
     "refs_m >= n", "numeric/refcntr.hpp"},
    {"decrement_below_zero",
     [] {
         Moravex::refcntr c;
         // Taking 3 from an unsigned count of 2 would wrap to a huge value, so the check must
         // precede the subtraction.
         c.refs_m = 2;
         c.decrement(3);
     },
     "refs_m >= n", "numeric/refcntr.hpp"},
};

using RefcntrDeathTest = assertion_site_test;

TEST_P(RefcntrDeathTest, ReportsAndAborts) { expect_assertion_failure(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Sites, RefcntrDeathTest, testing::ValuesIn(refcntr_sites), site_name);

}  // namespace
}  // namespace numeric_test
