// The unit cube of dimension d, whose 2^d vertices are far beyond any small
// memory limit long before the solver is done with its 2d facets.
#ifndef VORLITH_TESTS_HARDENING_CUBE_PROBLEM_HPP
#define VORLITH_TESTS_HARDENING_CUBE_PROBLEM_HPP

#include <sstream>
#include <string>
#include <vector>

namespace hardening {

/// The facets as rows (b, -a) of b - a.x >= 0, one per line; as a whole
/// H-representation file when representation is true.
inline std::string cube_rows(int d, bool representation)
{
    std::ostringstream rows;
    for (int i = 0; i < d; ++i)
        for (int side = 0; side < 2; ++side) {
            rows << (side == 0 ? 0 : 1);
            for (int j = 0; j < d; ++j)
                rows << ' ' << (j != i ? 0 : side == 0 ? 1 : -1);
            rows << '\n';
        }
    if (!representation)
        return rows.str();
    std::ostringstream file;
    file << "H-representation\nbegin\n"
         << 2 * d << ' ' << d + 1 << " integer\n"
         << rows.str() << "end\n";
    return file.str();
}

/// The same rows as the inequalities of a cone, by rows: its rays are the vertices.
inline std::vector<double> cube_cone(int d)
{
    std::vector<double> entries;
    std::istringstream rows(cube_rows(d, false));
    for (double x; rows >> x;)
        entries.push_back(x);
    return entries;
}

}  // namespace hardening

#endif  // VORLITH_TESTS_HARDENING_CUBE_PROBLEM_HPP
