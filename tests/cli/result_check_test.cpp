// The tool's check of an answer against the system it solved.
#include "cli/result_check.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using vorlith::cli::cone_solution;
using vorlith::cli::cone_system;
using vorlith::cli::find_fault;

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

Moravex::matrix<double> scaled(Moravex::matrix<double> m, double factor)
{
    double* entries = m.mutable_data();
    for (std::size_t k = 0; k < m.nrows() * m.ncols(); ++k)
        entries[k] *= factor;
    return m;
}

// The products of the rows with each ray, as the solver carries them.
Moravex::matrix<double> values_of(const Moravex::matrix<double>& ineqs,
                                  const Moravex::matrix<double>& rays)
{
    Moravex::matrix<double> values(rays.nrows(), ineqs.nrows());
    for (std::size_t k = 0; k < rays.nrows(); ++k)
        for (std::size_t i = 0; i < ineqs.nrows(); ++i) {
            double sum = 0;
            for (std::size_t j = 0; j < ineqs.ncols(); ++j)
                sum += ineqs(i, j) * rays(k, j);
            values(k, i) = sum;
        }
    return values;
}

Moravex::matrix<double> without_first(const Moravex::matrix<double>& rays)
{
    Moravex::matrix<double> out(rays.nrows() - 1, rays.ncols());
    for (std::size_t k = 1; k < rays.nrows(); ++k)
        for (std::size_t j = 0; j < rays.ncols(); ++j)
            out(k - 1, j) = rays(k, j);
    return out;
}

struct check_case {
    const char* name;
    Moravex::matrix<double> ineqs, eqs, rays, lineality;
    const char* fragment;  // nullptr: the answer passes
    std::size_t homogenising_row = vorlith::cli::added_row;
};

TEST(ResultCheck, RefusesWhatAnExtremeRayOrALinealitySpaceCannotBe)
{
    const double eps = 1e-8;
    // The square cone of the worked example and its four rays.
    const auto square = rows_of(3, {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}});
    const auto square_rays = rows_of(3, {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}});
    const auto none = Moravex::matrix<double>(0, 3);
    // The segment [1e8, 1e8 + 1] as a cone (x0, x) with x0 >= 0, the last row.
    const auto segment = rows_of(2, {{-1e8, 1}, {1e8 + 1, -1}, {1, 0}});
    // The pyramid over [-1, 1]^2 with apex (0, 0, 1), as cone (x0, x, y, z):
    // its apex is on four facets.
    const auto pyramid =
        rows_of(4, {{0, 0, 0, 1}, {1, -1, 0, -1}, {1, 1, 0, -1}, {1, 0, -1, -1}, {1, 0, 1, -1}});
    const auto pyramid_rays =
        rows_of(4, {{1, -1, -1, 0}, {1, 1, -1, 0}, {1, -1, 1, 0}, {1, 1, 1, 0}, {1, 0, 0, 1}});
    // The cone of the rows (b, -a) valid for the points 0, (1e-300, 0), (0, 1e-300):
    // a column of ones beside columns of tiny entries.
    const auto tiny_points = rows_of(3, {{1, 0, 0}, {1, 1e-300, 0}, {1, 0, 1e-300}});
    const std::vector<check_case> cases = {
        {"the answer itself", square, none, square_rays, none, nullptr},
        {"rows of tiny entries", scaled(square, 1e-300), none, square_rays, none, nullptr},
        {"rows of huge entries", scaled(square, 1e300), none, square_rays, none, nullptr},
        {"rounding noise in a ray", square, none,
         rows_of(3, {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1 + 1e-15}}), none, nullptr},
        {"tiny columns beside a column of ones", tiny_points, none,
         rows_of(3, {{1e-300, -1, -1}, {0, 1, 0}, {0, 0, 1}}), none, nullptr},
        // What a solve with the absolute tolerance gives there: the points' rows
        // taken for (1, 0, 0), which passes as rounding noise unless the columns
        // are balanced first.
        {"tiny columns taken for zeros", tiny_points, none, rows_of(3, {{1, 0, 0}}),
         rows_of(3, {{0, 1, 0}, {0, 0, 1}}),
         "lineality vector 1 gives 0.401 times |row|_1 |lineality vector|_max on inequality 2"},
        {"a ray outside", square, none, rows_of(3, {{1, 1, 0.5}}), none,
         "ray 1 gives -0.25 times |row|_1 |ray|_max on inequality 1"},
        {"a ray outside by 1e-8 of its size", square, none, rows_of(3, {{1, 1, 1 - 1e-8}}), none,
         "ray 1 gives -5e-09 times |row|_1 |ray|_max on inequality 1"},
        {"a ray inside", square, none, rows_of(3, {{0, 0, 1}}), none,
         "ray 1 is not extreme: its tight rows have rank 0, an extreme ray's have 2"},
        {"a ray on a facet", square, none, rows_of(3, {{1, 0, 1}}), none,
         "ray 1 is not extreme: its tight rows have rank 1"},
        {"a ray lost", square, none, rows_of(3, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}}), none,
         "every ray is extreme, but the rays are not all of the cone's: ray 3 without "
         "inequality 1 of its tight ones leads to no other ray: at least one ray is missing"},
        {"a ray twice", square, none,
         rows_of(3, {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {2, 2, 2}}), none,
         "rays 4 and 5 are the same ray"},
        {"a ray lost beside an equation",
         rows_of(4, {{-1, 0, 1, 0}, {1, 0, 1, 0}, {0, -1, 1, 0}, {0, 1, 1, 0}}),
         rows_of(4, {{1, 0, 0, -1}}), rows_of(4, {{-1, -1, 1, -1}, {1, -1, 1, 1}, {1, 1, 1, 1}}),
         none, "the rays are not all of the cone's"},
        // Degenerate at the apex, whose edges the certificate finds too.
        {"the pyramid's vertices", pyramid, none, pyramid_rays, none, nullptr},
        {"the pyramid with a base vertex lost", pyramid, none, without_first(pyramid_rays), none,
         "at least one ray is missing"},
        {"a ray off an equation", square, rows_of(3, {{1, -1, 0}}),
         rows_of(3, {{1, 1, 1}, {1, -1, 1}}), none,
         "ray 2 gives 1 times |row|_1 |ray|_max on equation 1"},
        {"a lineality vector off a hyperplane", square, none, none, rows_of(3, {{0, 0, 1}}),
         "lineality vector 1 gives 0.5 times |row|_1 |lineality vector|_max on inequality 1"},
        {"a lineality space too small", rows_of(3, {{1, 0, 0}, {0, 1, 0}}), none,
         rows_of(3, {{1, 0, 0}, {0, 1, 0}}), none,
         "the solved system has rank 2 in 3 unknowns, so its lineality space has dimension 1, not "
         "0"},
        {"dependent lineality vectors", rows_of(3, {{1, 0, 0}}), none, rows_of(3, {{1, 0, 0}}),
         rows_of(3, {{0, 1, 0}, {0, 2, 0}}), "the 2 lineality vectors are linearly dependent"},
        {"the segment's two vertices", segment, none, rows_of(2, {{1, 1e8}, {1, 1e8 + 1}}), none,
         nullptr, 2},
        {"the segment's ends taken for rays", segment, none, rows_of(2, {{1e-8, 1}, {1e-8, 1}}),
         none, "ray 1 was taken for a ray by the solver's tolerance, but its x0 is nonzero", 2},
        {"a ray with a nonzero x0 far out", segment, none, rows_of(2, {{1, 1e8}, {0, 1}}), none,
         "ray 2 gives -0.251 times |row|_1 |ray|_max on inequality 2", 2},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.name);
        cone_system system;
        system.ineqs = c.ineqs;
        system.eqs = c.eqs;
        system.homogenising_row = c.homogenising_row;
        cone_solution solution;
        solution.rays = c.rays;
        solution.lineality = c.lineality;
        solution.ray_values = values_of(c.ineqs, c.rays);
        const auto found = find_fault(system, solution, eps);
        if (c.fragment == nullptr) {
            EXPECT_FALSE(found.has_value()) << *found;
        } else {
            ASSERT_TRUE(found.has_value());
            EXPECT_NE(found->find(c.fragment), std::string::npos) << *found;
            EXPECT_EQ(found->find("the answer of the double engine failed its check: "), 0u);
        }
    }
}

TEST(ResultCheck, RefusesValuesThatAreNotTheProductsWithTheRays)
{
    cone_system system;
    system.ineqs = rows_of(3, {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}});
    system.eqs = Moravex::matrix<double>(0, 3);
    cone_solution solution;
    solution.rays = rows_of(3, {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}});
    solution.ray_values = values_of(system.ineqs, solution.rays);
    EXPECT_FALSE(find_fault(system, solution, 1e-8).has_value());
    solution.ray_values(1, 2) = 2.001;
    const auto found = find_fault(system, solution, 1e-8);
    ASSERT_TRUE(found.has_value());
    EXPECT_NE(found->find("the value of inequality 3 carried with ray 2 is not its product"),
              std::string::npos)
        << *found;
}

TEST(ResultCheck, RefusesRaysWhoseSmallEntriesTheColumnScalingMagnifies)
{
    // The solved system after x = C y with C = diag(2^265, 2^-265): the
    // input's rows (4e-320, 1) and (-1, 1). The ray y = (0, 1) lies on the
    // second row within noise of y's size, but its x = (0, 2^-265) is not
    // the input's ray (1, 1).
    cone_system system;
    const double c0 = 0x1p265, c1 = 0x1p-265;
    system.ineqs = rows_of(2, {{4e-320 * c0, 1 * c1}, {-1 * c0, 1 * c1}});
    system.eqs = Moravex::matrix<double>(0, 2);
    system.column_scale = {c0, c1};
    cone_solution solution;
    solution.rays = rows_of(2, {{-1, 4e-320 * c0 / c1}, {0, 1}});
    const auto found = find_fault(system, solution, 1e-8);
    ASSERT_TRUE(found.has_value());
    EXPECT_NE(found->find("ray 2 is not known to enough digits"), std::string::npos) << *found;
}

// The rays are checked block by block on several threads: the fault named
// is the first faulty ray's, on any number of them, also when a later block
// has one too.
TEST(ResultCheck, NamesTheFirstFaultyRayOnEveryThreadCount)
{
    cone_system system;
    system.ineqs = rows_of(3, {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}});
    system.eqs = Moravex::matrix<double>(0, 3);
    const auto corners = rows_of(3, {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}});
    cone_solution solution;
    const std::size_t count = 5000;
    solution.rays = Moravex::matrix<double>(count, 3);
    for (std::size_t k = 0; k < count; ++k)
        for (std::size_t j = 0; j < 3; ++j)
            solution.rays(k, j) = corners(k % 4, j);
    const std::size_t faulty[] = {4321, 3000, 2999};  // each in turn also faulty
    for (const std::size_t k : faulty) {
        solution.rays(k, 2) = 0.5;  // outside
        solution.ray_values = values_of(system.ineqs, solution.rays);
        const std::string expected = "ray " + std::to_string(k + 1) + " gives";
        for (const unsigned threads : {1u, 3u, 8u}) {
            const auto found = find_fault(system, solution, 1e-8, threads);
            ASSERT_TRUE(found.has_value()) << "threads " << threads;
            EXPECT_NE(found->find(expected), std::string::npos) << *found;
        }
    }
}

}  // namespace
