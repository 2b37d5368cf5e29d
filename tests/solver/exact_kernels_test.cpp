// The exact arithmetic's support and first-negative scans, which read the
// words of FLINT integers (a large value's word is a tagged pointer), against
// the signs themselves: every length around the vector widths, large values
// of both signs in every lane. The suite's second run covers the portable forms.
#include "solver/exact_arithmetic.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Moravex::exact_integer;

TEST(ExactKernels, SupportAndFirstNegativeFollowTheSigns)
{
    const exact_integer large = exact_integer::from_string("36893488147419103232");
    const exact_integer choices[] = {exact_integer(0),
                                     exact_integer(5),
                                     exact_integer(-1),
                                     large,
                                     -large,
                                     exact_integer(4611686018427387903L)};
    const vorlith::exact_arithmetic arithmetic;
    for (std::size_t count = 0; count <= 70; ++count)
        for (std::size_t pattern = 0; pattern < 12; ++pattern) {
            std::vector<exact_integer> values(count);
            for (std::size_t p = 0; p < count; ++p)
                values[p] = choices[(p * (pattern + 1) + pattern / 6 + (p * p) % 5) % 6];
            SCOPED_TRACE(testing::Message() << "count " << count << ", pattern " << pattern);

            std::vector<std::uint32_t> words((count + 31) / 32, 0xDEADBEEF);
            arithmetic.pack_support(values.data(), count, words.data());
            for (std::size_t p = 0; p < count; ++p)
                EXPECT_EQ((words[p / 32] >> (p % 32)) & 1u, values[p].is_zero() ? 0u : 1u) << p;
            if (count % 32 != 0) {
                EXPECT_EQ(words.back() >> (count % 32), 0u) << "bits past the end";
            }

            for (std::size_t from = 0; from <= count; from += 3) {
                std::size_t expected = count;
                for (std::size_t p = from; p < count; ++p)
                    if (values[p].sign() < 0) {
                        expected = p;
                        break;
                    }
                EXPECT_EQ(arithmetic.first_negative(values.data(), from, count), expected)
                    << "from " << from;
            }
        }
}

}  // namespace
