// The classification's kernel, which takes eight rays at a time where AVX2
// runs, against the sign of each ray's product as dot_product sums it: every
// sign must be the same, also where the sum's rounding decides it. The
// suite's second run (VORLITH_PORTABLE_KERNELS=1) holds the portable form to
// the same answers.
#include "solver/edge_kernels.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

namespace {

using vorlith::detail::dot_product;
using vorlith::detail::product_signs;
using vorlith::detail::sign_of;

constexpr signed char hole = -2;

// What the kernel must give: the hole where the old sign is one, else the
// sign of the product summed in order.
std::vector<signed char> expected_signs(const std::vector<double>& row,
                                        const std::vector<double>& rays,
                                        const std::vector<signed char>& old, double eps)
{
    const std::size_t d = row.size();
    std::vector<signed char> signs(old.size());
    for (std::size_t k = 0; k < old.size(); ++k)
        signs[k] = old[k] == hole ? hole : sign_of(dot_product(row.data(), &rays[k * d], d), eps);
    return signs;
}

// Rays built from awkward entries (signed zeros, values at the tolerance and
// next to it, subnormals, magnitudes whose products overflow, infinities and
// NaN), at every width the kernel has a form for and beyond, with counts
// about the eight-ray groups and holes among them; written to a second array
// and in place over the old signs.
TEST(ProductSigns, FollowTheSumOfEachRayOnAwkwardValues)
{
    const double eps = 1e-9;
    const double awkward[] = {0.0,
                              -0.0,
                              1.0,
                              -1.0,
                              eps,
                              -eps,
                              std::nextafter(eps, 1.0),
                              -std::nextafter(eps, 1.0),
                              std::nextafter(eps, 0.0),
                              std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::denorm_min(),
                              1e-310,
                              1e200,
                              -1e200,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              0.1,
                              -0.3,
                              1e16};
    constexpr std::size_t choices = sizeof(awkward) / sizeof(awkward[0]);
    std::mt19937 random(12);
    std::uniform_int_distribution<std::size_t> pick(0, choices - 1);
    for (std::size_t d = 1; d <= 13; ++d)
        for (std::size_t count = 0; count <= 13; ++count)
            for (int round = 0; round < 6; ++round) {
                SCOPED_TRACE(testing::Message()
                             << "d " << d << ", count " << count << ", round " << round);
                std::vector<double> row(d);
                std::vector<double> rays(count * d);
                // Half the rounds on plain values, so that most signs are
                // not 0 for want of a finite sum.
                const std::size_t range = round % 2 == 0 ? choices : 9;
                for (double& x : row)
                    x = awkward[pick(random) % range];
                for (double& x : rays)
                    x = awkward[pick(random) % range];
                std::vector<signed char> old;
                for (std::size_t k = 0; k < count; ++k)
                    old.push_back((k + static_cast<std::size_t>(round)) % 3 == 0 ? hole : 1);
                const std::vector<signed char> expected = expected_signs(row, rays, old, eps);

                std::vector<signed char> out(count, 7);
                product_signs(row.data(), rays.data(), d, count, eps, old.data(), hole, out.data());
                EXPECT_EQ(out, expected);
                product_signs(row.data(), rays.data(), d, count, eps, old.data(), hole, old.data());
                EXPECT_EQ(old, expected) << "in place";
            }
}

// Sums whose sign the order of the additions or a fused multiply-add would
// change, and sums at the tolerance; nine copies of each ray, so that the
// kernel's groups and its remainder both take it.
TEST(ProductSigns, KeepTheRoundingOfTheSumInOrder)
{
    const double a = 1.0 + std::ldexp(1.0, -30);
    const double eps = 1e-9;
    struct sum_case {
        const char* name;
        std::vector<double> row;
        std::vector<double> ray;
        double eps;
        signed char sign;
    };
    const sum_case cases[] = {
        // 1e16 + 1 rounds to 1e16: in order the sum is 0, from the end 1.
        {"in order, not from the end", {1.0, 1.0, -1.0}, {1.0, 1e16, 1e16}, eps, 0},
        // In order 1, in pairs (1e16 + 1) + (-1e16 + 1) = 0.
        {"in order, not in pairs", {1.0, 1.0, 1.0, 1.0}, {1e16, 1.0, -1e16, 1.0}, eps, 1},
        {"in order, wider",
         {1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
         {1e16, 1.0, -1e16, 1.0, 0.0, 0.0},
         eps,
         1},
        // a*a - round(a*a) is 2^-60 when fused, 0 as two roundings.
        {"no fused multiply-add", {-1.0, a, 0.0, 0.0}, {a * a, a, 1.0, 1.0}, 0.0, 0},
        {"at the tolerance", {1.0, 0.0, 0.0, 0.0, 0.0}, {eps, 3.0, 0.0, 0.0, 0.0}, eps, 0},
        {"past the tolerance",
         {0.0, 1.0, 0.0, 0.0, 0.0},
         {3.0, std::nextafter(eps, 1.0), 0.0, 0.0, 0.0},
         eps,
         1},
        {"below minus the tolerance", {1.0, 1.0, 1.0}, {-eps, -1e-12, 0.0}, eps, -1},
        {"at minus the tolerance", {1.0, 1.0, 1.0}, {-eps, 0.0, -0.0}, eps, 0},
        {"negative zero", {-0.0, 1.0, -1.0, 2.0}, {1.0, 0.0, 0.0, -0.0}, 0.0, 0},
        {"subnormal",
         {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
         {std::numeric_limits<double>::denorm_min(), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
         0.0,
         1},
        {"overflow to infinity",
         {1e300, 1e300, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
         {1e300, -1e300, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
         eps,
         0},
        {"huge, exact",
         {1e300, -1e300, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
         {1.0, 1.0, -1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
         eps,
         -1},
    };
    for (const sum_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t d = c.row.size();
        ASSERT_EQ(c.ray.size(), d);
        ASSERT_EQ(sign_of(dot_product(c.row.data(), c.ray.data(), d), c.eps), c.sign);
        constexpr std::size_t copies = 9;
        std::vector<double> rays;
        for (std::size_t copy = 0; copy < copies; ++copy)
            rays.insert(rays.end(), c.ray.begin(), c.ray.end());
        const std::vector<signed char> old(copies, 1);
        std::vector<signed char> out(copies, 7);
        product_signs(c.row.data(), rays.data(), d, copies, c.eps, old.data(), hole, out.data());
        EXPECT_EQ(out, std::vector<signed char>(copies, c.sign));
    }
}

}  // namespace
