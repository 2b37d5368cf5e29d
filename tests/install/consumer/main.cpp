// Solves the cone of four inequalities in three variables through the
// package (installed, or the build tree), in double precision and exactly,
// and prints the number of rays each entry finds.
#include <vorlith/vorlith.hpp>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>

// Hands one small system to two entry points and prints both ray counts on one line. The double
// call takes a params object and its rays are read back from a local named there, while the exact
// call returns its result. The cone is |x| <= z, |y| <= z, whose extreme rays run through (±1, ±1,
// 1), so there are four.
int main()
{
    const double rows[4][3] = {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}};
    Moravex::matrix<double> ineqs(4, 3);
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            ineqs(i, j) = rows[i][j];
    // No equations, but the column count still matches the three variables.
    const Moravex::matrix<double> eqs(0, 3);

    Moravex::matrix<double> rays;
    Moravex::matrix<double> lineality;
    Moravex::matrix<double> ray_values;
    Moravex::matrix<std::size_t> edges;
    std::int64_t rays_constructed = 0;
    std::int64_t edges_constructed = 0;
    const double eps = 1e-8;
    std::ostringstream log;

    // The initialisers go by position, and neighbouring flags are plain integers, so swapping two
    // of them would still compile.
    const vorlith::solver_params params{ineqs,
                                        eqs,
                                        rays,
                                        lineality,
                                        ray_values,
                                        edges,
                                        rays_constructed,
                                        edges_constructed,
                                        /*want_edges=*/1,
                                        /*order=*/0,
                                        /*filter_by_next=*/1,
                                        /*edge_test_per_ray=*/1,
                                        /*filter_edges=*/1,
                                        eps,
                                        /*log_console=*/0,
                                        /*log_to_stream=*/0,
                                        log};
    vorlith::solve_cone(params);

    vorlith::integer_matrix exact_ineqs(4, 3);
    // The cast to long loses nothing because each entry is -1, 0 or 1; a fractional entry would be
    // truncated and the two cones would differ.
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            exact_ineqs(i, j) = static_cast<long>(rows[i][j]);
    const vorlith::exact_cone exact =
        vorlith::solve_cone_exact(exact_ineqs, vorlith::integer_matrix(0, 3));

    std::cout << rays.nrows() << ' ' << exact.rays.rows << '\n';
    return 0;
}
