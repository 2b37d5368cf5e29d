// Reports from inside the long parts of an iteration: the edge scan, the
// edge construction and the final one call the caller back often enough for
// a display or an interrupt check, on the calling thread only, a callback
// that throws stops the solve, and none of it changes a result.
#include "solver/solve_cone.hpp"

#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vorlith_test;
using vorlith::solver_phase;

// The cone over the cube [-1, 1]^d, rows x0 + x_i >= 0 and x0 - x_i >= 0:
// its 2^d rays come from iterations whose edge scans and pools of rays on
// the hyperplane grow past every reporting interval for d = 13.
dmatrix cube_cone(std::size_t d)
{
    row_vectors rows;
    for (std::size_t i = 0; i < d; ++i)
        for (const double side : {1.0, -1.0}) {
            std::vector<double> row(d + 1, 0.0);
            row[0] = 1.0;
            row[1 + i] = side;
            rows.push_back(row);
        }
    return to_matrix(rows);
}

struct step {
    std::size_t iteration;  // of the progress call just before
    solver_phase phase;
    std::size_t done;
    std::size_t total;
};

struct recorder {
    std::thread::id caller = std::this_thread::get_id();
    bool other_thread = false;
    std::size_t iteration = 0;
    bool out_of_order = false;
    std::size_t progress_calls = 0;
    std::vector<step> steps;
    // Throws from the step callback at the first step of this part.
    std::optional<solver_phase> throw_in;
    bool thrown = false;
    bool called_after_throw = false;
};

struct stop_requested {};

result solve_reporting(const dmatrix& a, const options& opt, recorder& rec)
{
    result r;
    std::ostringstream log;
    const dmatrix e(0, a.ncols());
    options logged = opt;
    logged.log_to_stream = 1;
    vorlith::solver_params params = params_for(a, e, r, logged, log);
    params.progress = [&rec](std::size_t iteration, std::size_t, std::size_t) {
        rec.other_thread = rec.other_thread || std::this_thread::get_id() != rec.caller;
        rec.out_of_order = rec.out_of_order || iteration < rec.iteration;
        rec.iteration = iteration;
        ++rec.progress_calls;
    };
    params.step_progress = [&rec](solver_phase phase, std::size_t done, std::size_t total) {
        rec.other_thread = rec.other_thread || std::this_thread::get_id() != rec.caller;
        rec.called_after_throw = rec.called_after_throw || rec.thrown;
        rec.steps.push_back({rec.iteration, phase, done, total});
        if (rec.throw_in == phase) {
            rec.thrown = true;
            throw stop_requested{};
        }
    };
    vorlith::solve_cone(params);
    r.log = log.str();
    return r;
}

struct variant {
    const char* name;
    int edge_test_per_ray;
    int threads;
    int want_edges;  // the final edge construction; slow by all pairs
};

const variant variants[] = {
    {"per ray", 1, 1, 1},
    {"per ray on 4 threads", 1, 4, 1},
    {"all pairs", 0, 1, 0},
};

options options_of(const variant& v)
{
    options opt;
    opt.edge_test_per_ray = v.edge_test_per_ray;
    opt.threads = v.threads;
    opt.want_edges = v.want_edges;
    return opt;
}

TEST(ProgressReport, LongPartsReportOnTheCallingThreadAndChangeNothing)
{
    const dmatrix a = cube_cone(13);
    for (const variant& v : variants) {
        SCOPED_TRACE(v.name);
        options opt = options_of(v);
        opt.log_to_stream = 1;
        const result quiet = solve(a, opt);
        recorder rec;
        const result reported = solve_reporting(a, opt, rec);

        EXPECT_EQ(to_rows(reported.rays), to_rows(quiet.rays));
        EXPECT_EQ(to_rows(reported.ray_values), to_rows(quiet.ray_values));
        EXPECT_EQ(reported.edges.nrows(), quiet.edges.nrows());
        EXPECT_EQ(reported.rays_constructed, quiet.rays_constructed);
        EXPECT_EQ(reported.edges_constructed, quiet.edges_constructed);
        EXPECT_TRUE(reported.log == quiet.log) << "the log changed";

        EXPECT_FALSE(rec.other_thread) << "a report came from another thread";
        EXPECT_FALSE(rec.out_of_order) << "iterations reported out of order";
        std::size_t seen[3] = {0, 0, 0};
        for (std::size_t k = 0; k < rec.steps.size(); ++k) {
            const step& s = rec.steps[k];
            ++seen[static_cast<int>(s.phase)];
            EXPECT_LE(s.done, s.total);
            EXPECT_GT(s.done, 0u);
            const bool same_part = k > 0 && rec.steps[k - 1].phase == s.phase &&
                                   rec.steps[k - 1].iteration == s.iteration;
            if (same_part) {
                EXPECT_GE(s.done, rec.steps[k - 1].done) << "step " << k << " went back";
            }
        }
        // Before, only the 26 - 14 = 12 iteration starts were reported.
        EXPECT_GT(seen[static_cast<int>(solver_phase::edge_scan)], 0u);
        EXPECT_GT(seen[static_cast<int>(solver_phase::edge_construction)], 0u);
        EXPECT_EQ(seen[static_cast<int>(solver_phase::final_edges)] > 0, v.want_edges != 0);
        EXPECT_GE(rec.progress_calls, 12 + rec.steps.size()) << "each step follows a progress call";
    }
}

TEST(ProgressReport, ThrowingCallbackStopsTheSolveInEveryPart)
{
    const dmatrix a = cube_cone(13);
    for (const variant& v : variants) {
        const options opt = options_of(v);
        for (const solver_phase phase : {solver_phase::edge_scan, solver_phase::edge_construction,
                                         solver_phase::final_edges}) {
            if (phase == solver_phase::final_edges && v.want_edges == 0)
                continue;
            SCOPED_TRACE(std::string(v.name) + ", part " + std::to_string(static_cast<int>(phase)));
            recorder rec;
            rec.throw_in = phase;
            // Everything made so far is freed on the way out (the sanitizer
            // build checks it); a later solve is unaffected.
            EXPECT_THROW(solve_reporting(a, opt, rec), stop_requested);
            EXPECT_TRUE(rec.thrown);
            EXPECT_FALSE(rec.called_after_throw) << "the solve went on after the throw";
        }
        EXPECT_EQ(solve(a, opt).rays.nrows(), 8192u);
    }
}

}  // namespace
