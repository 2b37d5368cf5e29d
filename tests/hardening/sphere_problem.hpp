// Points spread over the unit sphere in 3-D: a quick solve in double
// arithmetic whose answer with --values (every facet's value at every point)
// is long, some 85 MB of text for 1,500 points, so that writing it takes
// memory and time of its own.
#ifndef VORLITH_TESTS_HARDENING_SPHERE_PROBLEM_HPP
#define VORLITH_TESTS_HARDENING_SPHERE_PROBLEM_HPP

#include <cmath>
#include <cstdio>
#include <string>

namespace hardening {

/// A V-representation of n points on a golden-angle spiral over the sphere.
inline std::string sphere_points(int n)
{
    const double pi = std::acos(-1.0);
    std::string file = "V-representation\nbegin\n" + std::to_string(n) + " 4 real\n";
    char row[128];
    for (int i = 0; i < n; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / n;
        const double r = std::sqrt(1.0 - z * z);
        const double angle = i * pi * (3.0 - std::sqrt(5.0));
        std::snprintf(row, sizeof row, "1 %.17g %.17g %.17g\n", r * std::cos(angle),
                      r * std::sin(angle), z);
        file += row;
    }
    return file + "end\n";
}

}  // namespace hardening

#endif  // VORLITH_TESTS_HARDENING_SPHERE_PROBLEM_HPP
