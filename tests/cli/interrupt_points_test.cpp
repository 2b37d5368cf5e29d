// A host's stop request (Ctrl-C in Python or Octave) reaches the parts of a
// run that no progress callback reaches: each part leaves by the check's
// exception, on one thread or several, and runs to its end again afterwards.
// Before, the proof of a double answer, the rounding of an exact one, the
// building of the exact system, the exact values of a proven answer and the
// inner point filter's probe solve ran to their end first (up to a second
// and more of Python's Ctrl-C).
#include "cli/exact_cone_system.hpp"
#include "cli/rounded_output.hpp"
#include "io/read_problem.hpp"
#include "solver/exact_values.hpp"
#include "solver/inner_point_filter.hpp"
#include "solver/interrupt_point.hpp"
#include "solver/simple_ray_certificate.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

using Moravex::exact_integer;
using exact_matrix = Moravex::matrix<exact_integer>;

struct stop_asked {};

// The cube [-1, 1]^n as x0 - x_i >= 0, x0 + x_i >= 0: 2^n simple vertices.
constexpr std::size_t cube_dim = 13;  // 8192 rays, enough for several threads

std::string cube_rows_text()
{
    std::string text;
    for (std::size_t i = 0; i < cube_dim; ++i)
        for (const char* sign : {"-1", "1"}) {
            text += "1";
            for (std::size_t j = 0; j < cube_dim; ++j)
                text += j == i ? std::string(" ") + sign : std::string(" 0");
            text += "\n";
        }
    return text;
}

vorlith::io::problem cube_problem()
{
    return vorlith::io::read_problem(cube_rows_text(), "cube", vorlith::io::format_choice::plain);
}

// The vertices (1, +-1, ..., +-1) of the cube of dimension dim as doubles or
// exact integers.
template <class Number>
Moravex::matrix<Number> cube_vertices(std::size_t dim = cube_dim)
{
    const std::size_t p = std::size_t{1} << dim;
    Moravex::matrix<Number> rays(p, dim + 1);
    for (std::size_t k = 0; k < p; ++k) {
        rays(k, 0) = Number(1);
        for (std::size_t j = 0; j < dim; ++j)
            rays(k, j + 1) = Number((k >> j) & 1 ? 1 : -1);
    }
    return rays;
}

struct interruptible_part {
    const char* name;
    std::function<void()> run;
};

std::vector<interruptible_part> parts()
{
    const vorlith::cli::exact_cone_system system =
        vorlith::cli::make_exact_cone_system(cube_problem(), nullptr);
    const exact_matrix ineqs = system.ineqs;
    const Moravex::matrix<double> approximate = cube_vertices<double>();
    const auto certify = [=](unsigned threads) {
        return [=] {
            const vorlith::simple_ray_certificate proof =
                vorlith::certify_simple_rays(ineqs, exact_matrix(), approximate, threads);
            ASSERT_TRUE(proof.complete) << proof.reason;
        };
    };
    // The vertices of a 5-cube as points, the hull's probe their first 20.
    constexpr std::size_t points_dim = 5;
    const Moravex::matrix<double> points = cube_vertices<double>(points_dim);
    std::vector<std::size_t> order(points.nrows());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    const std::size_t probe_count = 20;
    const vorlith::integer_matrix probe = vorlith::exact_rows_of(
        points, std::vector<std::size_t>(order.begin(), order.begin() + probe_count));
    // The values of every facet at every vertex, the proven answer's.
    std::vector<std::size_t> all_rows(ineqs.nrows());
    for (std::size_t i = 0; i < all_rows.size(); ++i)
        all_rows[i] = i;
    const exact_matrix vertices = cube_vertices<exact_integer>();
    const auto values = [=](unsigned threads) {
        return [=] {
            const exact_matrix v = vorlith::exact_values(ineqs, all_rows, vertices, threads);
            ASSERT_EQ(v.nrows(), vertices.nrows());
            EXPECT_EQ(v(0, 0), exact_integer(2));
        };
    };
    return {
        {"the proof of simple rays, one thread", certify(1)},
        {"the proof of simple rays, four threads", certify(4)},
        {"the exact values of a proven answer, one thread", values(1)},
        {"the exact values of a proven answer, four threads", values(4)},
        {"the rounding of an exact answer",
         [=] {
             vorlith::cli::exact_solution solution;
             solution.rays = cube_vertices<exact_integer>();
             solution.lineality = exact_matrix(0, cube_dim + 1);
             solution.ray_values = exact_matrix(solution.rays.nrows(), 0);
             ASSERT_TRUE(vorlith::cli::round_exact_solution(system, solution, false));
         }},
        {"the building of the exact system",
         [] { vorlith::cli::make_exact_cone_system(cube_problem(), nullptr); }},
        {"the inner point filter's probe solve",
         [=] {
             vorlith::rows_outside_probe(points, order, probe_count, probe,
                                         vorlith::integer_matrix(0, points_dim + 1), 2);
         }},
    };
}

TEST(InterruptPoints, EveryPartStopsWhenTheHostAsksAndRunsAgainAfter)
{
    for (const interruptible_part& part : parts()) {
        SCOPED_TRACE(part.name);
        // The stop comes at the check's third call, with the part under way.
        int calls = 0;
        {
            const vorlith::interrupt_check_scope stop([&] {
                if (++calls == 3)
                    throw stop_asked{};
            });
            EXPECT_THROW(part.run(), stop_asked);
        }
        // Nothing of the stopped run is left in the way (the worker
        // threads, the exact integers' reserve), nor is the check.
        part.run();
    }
}

}  // namespace
