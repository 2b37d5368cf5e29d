// The scaling of the system the tool solves: powers of two that keep every
// digit, finite for any finite entry, undone exactly on the way back.
#include "cli/cone_output.hpp"
#include "cli/cone_system.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using vorlith::cli::row_scaling;

vorlith::io::problem plain_problem(std::size_t ncols, std::vector<double> entries)
{
    vorlith::io::problem p;
    p.kind = vorlith::io::representation::plain;
    p.ncols = ncols;
    p.nrows = entries.size() / ncols;
    p.entries = std::move(entries);
    return p;
}

bool is_power_of_two(double x)
{
    int e = 0;
    return std::isfinite(x) && std::frexp(x, &e) == 0.5;
}

struct scaling_case {
    const char* name;
    std::vector<double> entries;  // two columns
};

TEST(ConeSystem, ScaleFactorsAreFinitePowersOfTwoThatKeepEveryDigit)
{
    const std::vector<scaling_case> cases = {
        {"subnormal row", {1e-310, 0}},
        {"two subnormal rows", {1e-310, 0, 0, 4e-320}},
        {"tiny rows", {1e-200, 3e-200, -1e-200, 5e-200}},
        {"huge rows", {1e300, -1e300, 1e300, 1e300}},
        {"subnormal and huge in one row", {1e-310, 1e300, 1, 0}},
        {"tiny and one in one row", {1e-300, 1, 1, 1e-300}},
        {"entries near 1e8 in one column", {1, 1e8, 1, -1e8 - 1}},
    };
    for (row_scaling scaling :
         {row_scaling::equilibrate, row_scaling::up, row_scaling::all, row_scaling::none}) {
        for (const scaling_case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", mode " +
                         std::to_string(static_cast<int>(scaling)));
            const auto input = plain_problem(2, c.entries);
            const auto system = vorlith::cli::make_cone_system(input, nullptr, scaling);
            ASSERT_EQ(system.ineqs.nrows(), input.nrows);
            std::vector<double> column(2, 1.0);
            if (!system.column_scale.empty())
                column = system.column_scale;
            for (std::size_t i = 0; i < input.nrows; ++i) {
                ASSERT_TRUE(is_power_of_two(system.ineq_scale[i])) << system.ineq_scale[i];
                for (std::size_t j = 0; j < 2; ++j) {
                    ASSERT_TRUE(is_power_of_two(column[j])) << column[j];
                    const double scaled = system.ineqs(i, j);
                    // Undoing the two factors gives the entry back, bit for bit.
                    EXPECT_EQ(scaled / system.ineq_scale[i] / column[j], input.at(i, j))
                        << "row " << i << " column " << j << ": " << scaled;
                }
            }
        }
    }
}

TEST(ConeSystem, EquilibrationBalancesRowsOfMagnitudesFarApart)
{
    // The segment [1e8, 1e8 + 1]: rows (-1e8, 1), (1e8 + 1, -1) and x0 >= 0.
    vorlith::io::problem input;
    input.kind = vorlith::io::representation::h;
    input.ncols = 2;
    input.nrows = 2;
    input.entries = {-1e8, 1, 1e8 + 1, -1};
    const auto system = vorlith::cli::make_cone_system(input, nullptr, row_scaling::equilibrate);
    ASSERT_EQ(system.ineqs.nrows(), 3u);
    ASSERT_EQ(system.column_scale.size(), 2u);
    // Within each row the magnitudes, 1e8 apart in the input, are now within
    // a factor of 8, and no row's largest is below 1/2.
    for (std::size_t i = 0; i < 3; ++i) {
        double lo = HUGE_VAL, hi = 0;
        for (std::size_t j = 0; j < 2; ++j)
            if (system.ineqs(i, j) != 0.0) {
                lo = std::fmin(lo, std::fabs(system.ineqs(i, j)));
                hi = std::fmax(hi, std::fabs(system.ineqs(i, j)));
            }
        EXPECT_LE(hi, 8 * lo) << "row " << i;
        EXPECT_GE(hi, 0.5) << "row " << i;
    }

    // Rays and lineality come back as x = C y.
    vorlith::cli::cone_solution solution;
    solution.rays = Moravex::matrix<double>(1, 2);
    solution.rays(0, 0) = 1.0;
    solution.rays(0, 1) = 0.75;
    solution.lineality = Moravex::matrix<double>(1, 2);
    solution.lineality(0, 1) = 1.0;
    vorlith::cli::map_to_input_coordinates(system, solution);
    EXPECT_EQ(solution.rays(0, 0), system.column_scale[0]);
    EXPECT_EQ(solution.rays(0, 1), 0.75 * system.column_scale[1]);
    EXPECT_EQ(solution.lineality(0, 0), 0.0);
    EXPECT_EQ(solution.lineality(0, 1), system.column_scale[1]);
}

}  // namespace
