// The tool's check of an answer against the system it solved.
#include "cli/result_check.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using vorlith::cli::cone_solution;
using vorlith::cli::cone_system;
using vorlith::cli::find_inconsistency;

Moravex::matrix<double> rows_of(std::size_t cols, std::initializer_list<std::vector<double>> rows)
{
    Moravex::matrix<double> m(rows.size(), cols);
    std::size_t i = 0;
    for (const auto& row : rows) {
        for (std::size_t j = 0; j < cols; ++j)
            m(i, j) = row[j];
        ++i;
    }
    return m;
}

struct check_case {
    const char* name;
    Moravex::matrix<double> ineqs, eqs, rays, lineality;
    const char* fragment;  // nullptr: consistent
};

TEST(ResultCheck, FindsViolationsBeyondTheScaledTolerance)
{
    const double eps = 1e-8;
    // The square cone of the worked example and its four rays.
    const auto square = rows_of(3, {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}});
    const auto square_rays = rows_of(3, {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}});
    const auto none = Moravex::matrix<double>(0, 3);
    // A row of entries near 1e12 against a ray whose products cancel: off by
    // far more than the terms' rounding would explain, but far less than the
    // row's size times the ray's.
    const auto big_row = rows_of(3, {{1e12, -1e12, 0.5}});
    const std::vector<check_case> cases = {
        {"the answer itself", square, none, square_rays, none, nullptr},
        {"a ray within the tolerance", square, none, rows_of(3, {{1, 1, 1 - 5e-6}}), none, nullptr},
        {"a ray outside", square, none, rows_of(3, {{1, 1, 0.5}}), none, "ray 1 gives -0.5 on inequality 1"},
        {"a second ray off an equation", square, rows_of(3, {{1, -1, 0}}),
         rows_of(3, {{1, 1, 1}, {1, -1, 2}}), none, "ray 2 gives 2 on equation 1"},
        {"a lineality vector off a hyperplane", square, none, none, rows_of(3, {{0, 0, 1}}),
         "lineality vector 1 gives 1 on inequality 1"},
        {"large rows scale their tolerance", big_row, none, rows_of(3, {{1, 1, -1}}), none, nullptr},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.name);
        cone_system system;
        system.ineqs = c.ineqs;
        system.eqs = c.eqs;
        cone_solution solution;
        solution.rays = c.rays;
        solution.lineality = c.lineality;
        const auto found = find_inconsistency(system, solution, eps);
        if (c.fragment == nullptr) {
            EXPECT_FALSE(found.has_value()) << *found;
        } else {
            ASSERT_TRUE(found.has_value());
            EXPECT_NE(found->find(c.fragment), std::string::npos) << *found;
            EXPECT_NE(found->find("--no-check"), std::string::npos);
        }
    }
}

}  // namespace
