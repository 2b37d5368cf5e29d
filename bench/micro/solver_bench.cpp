// Google Benchmark timings of the solver's hot paths: the adjacency test of
// both methods on pools of 1,000 to 17,000 rays of real cones, the whole
// double description method with and without edges, the classification of
// rays by the remaining inequalities that the dynamic order rules do, and
// the initial elimination.
#include "bench/micro/ray_pools.hpp"
#include "solver/construct_edges.hpp"
#include "solver/double_description.hpp"
#include "solver/exact_arithmetic.hpp"
#include "solver/initial_basis.hpp"
#include "solver/order_rules.hpp"
#include "solver/solve_cone.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <utility>

namespace {

using vorlith::bench::ray_pool;

const double eps = 1e-8;

// Pools are built once per shape and kept for the whole process.
const ray_pool& pool_for(int shape, std::size_t size)
{
    static std::map<std::pair<int, std::size_t>, ray_pool> pools;
    auto found = pools.find({shape, size});
    if (found == pools.end()) {
        ray_pool made = shape == 0 ? vorlith::bench::cube_pool(size)
                                   : vorlith::bench::cyclic_facet_pool(size, 6);
        found = pools.emplace(std::make_pair(shape, size), std::move(made)).first;
    }
    return found->second;
}

// The final edge construction of a solver call: every pair of the pool,
// support sets over all positions, no look-ahead filter.
// Arguments: shape (0 cube of dimension size, 1 cyclic C(size, 6)), size,
// method (1 per ray, 0 pairwise), threads.
void construct_edges_final(benchmark::State& state)
{
    const ray_pool& pool =
        pool_for(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    const int per_ray = static_cast<int>(state.range(2));
    const int threads = static_cast<int>(state.range(3));
    const vorlith::position_list none;
    std::ostringstream log;
    std::size_t count = 0;
    for (auto _ : state) {
        vorlith::edge_list edges;
        vorlith::construct_edges(pool.ineq_count, pool.rank, pool.ineq_count - 1, none, none,
                                 pool.rays, edges, 1, count, 0, 1, per_ray, 0, 0, log, eps,
                                 threads);
        benchmark::DoNotOptimize(edges.size());
    }
    state.counters["rays"] = static_cast<double>(pool.size());
    state.counters["edges"] = static_cast<double>(count);
}

void pool_arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"cyclic", "size", "per_ray", "threads"});
    // Cubes of 1,024, 4,096 and 16,384 vertices; C(n, 6) with 1,122, 4,032
    // and 17,250 facets.
    for (long d : {10, 12, 14})
        b->Args({0, d, 1, 1});
    for (long n : {22, 32, 50})
        b->Args({1, n, 1, 1});
    b->Args({0, 14, 1, 4});
    b->Args({1, 50, 1, 4});
    // The pairwise method tests each pair that passes the size bound
    // against all other rays: kept to the pools of up to about 4,000 rays.
    for (long d : {10, 12})
        b->Args({0, d, 0, 1});
    for (long n : {22, 32})
        b->Args({1, n, 0, 1});
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(construct_edges_final)->Apply(pool_arguments);

// One whole solver call, whose time the edge scan and the per-iteration
// edge construction take most of. Arguments: problem (0 cube of dimension
// size, vertices; 1 cyclic C(size, 6), facets), size, want_edges.
void solve_cone_whole(benchmark::State& state)
{
    const bool cyclic = state.range(0) != 0;
    const auto size = static_cast<std::size_t>(state.range(1));
    const Moravex::matrix<double> ineqs = cyclic ? vorlith::bench::cyclic_generators(size, 6)
                                                 : vorlith::bench::cube_inequalities(size);
    const Moravex::matrix<double> eqs(0, ineqs.ncols());
    std::ostringstream log;
    std::int64_t made_rays = 0;
    std::int64_t made_edges = 0;
    std::size_t rays = 0;
    for (auto _ : state) {
        Moravex::matrix<double> out_rays, lineality, values;
        Moravex::matrix<std::size_t> edges;
        const vorlith::solver_params params{ineqs,     eqs,        out_rays,
                                            lineality, values,     edges,
                                            made_rays, made_edges, static_cast<int>(state.range(2)),
                                            0,         1,          1,
                                            1,         eps,        0,
                                            0,         log};
        vorlith::solve_cone(params);
        rays = out_rays.nrows();
        benchmark::DoNotOptimize(rays);
    }
    state.counters["rays"] = static_cast<double>(rays);
    state.counters["rays_made"] = static_cast<double>(made_rays);
    state.counters["edges_made"] = static_cast<double>(made_edges);
}
BENCHMARK(solve_cone_whole)
    ->ArgNames({"cyclic", "size", "edges"})
    ->Args({0, 12, 0})
    ->Args({0, 12, 1})
    ->Args({1, 32, 0})
    ->Args({1, 32, 1})
    ->Args({1, 50, 0})
    ->Unit(benchmark::kMillisecond);

// The core alone in each arithmetic on the same integer systems, for the
// cost of exact integers against doubles. Arguments: arithmetic (0 double,
// 1 exact), problem and size as above, want_edges.
void double_description_arithmetic(benchmark::State& state)
{
    const bool exact = state.range(0) != 0;
    const bool cyclic = state.range(1) != 0;
    const auto size = static_cast<std::size_t>(state.range(2));
    const bool edges = state.range(3) != 0;
    const Moravex::matrix<double> ineqs = cyclic ? vorlith::bench::cyclic_generators(size, 6)
                                                 : vorlith::bench::cube_inequalities(size);
    Moravex::matrix<Moravex::exact_integer> exact_ineqs(ineqs.nrows(), ineqs.ncols());
    for (std::size_t i = 0; i < ineqs.nrows(); ++i)
        for (std::size_t j = 0; j < ineqs.ncols(); ++j)
            exact_ineqs(i, j) = Moravex::exact_integer::from_double(ineqs(i, j));
    std::ostringstream log;
    const vorlith::log_context quiet{0, 0, log};
    std::size_t rays = 0;
    for (auto _ : state) {
        if (exact) {
            const vorlith::cone_request<vorlith::exact_arithmetic> request{
                {}, edges, 0, true, true, true, quiet, 1, nullptr, nullptr};
            vorlith::cone_generators<Moravex::exact_integer> out;
            vorlith::double_description(exact_ineqs, request, out);
            rays = out.rays.nrows();
        } else {
            const vorlith::cone_request<vorlith::double_arithmetic> request{
                {eps}, edges, 0, true, true, true, quiet, 1, nullptr, nullptr};
            vorlith::cone_generators<double> out;
            vorlith::double_description(ineqs, request, out);
            rays = out.rays.nrows();
        }
        benchmark::DoNotOptimize(rays);
    }
    state.counters["rays"] = static_cast<double>(rays);
}
BENCHMARK(double_description_arithmetic)
    ->ArgNames({"exact", "cyclic", "size", "edges"})
    ->ArgsProduct({{0, 1}, {0}, {12}, {0, 1}})
    ->ArgsProduct({{0, 1}, {1}, {32, 50}, {0}})
    ->Unit(benchmark::kMillisecond);

// The dynamic order rules count, for every remaining inequality, the
// current rays strictly on either side. Arguments: rule code, pool shape
// and size as above.
void choose_inequality_scan(benchmark::State& state)
{
    const ray_pool& pool =
        pool_for(static_cast<int>(state.range(1)), static_cast<std::size_t>(state.range(2)));
    vorlith::position_list remaining;
    for (std::size_t p = 0; p < pool.ineq_count; ++p)
        remaining.push_back(p);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            vorlith::choose_inequality(pool.rays, remaining, static_cast<int>(state.range(0))));
    state.counters["rays"] = static_cast<double>(pool.size());
}
BENCHMARK(choose_inequality_scan)
    ->ArgNames({"rule", "cyclic", "size"})
    ->Args({vorlith::mincutoff, 1, 50})
    ->Args({vorlith::maxpairs, 1, 50})
    ->Args({vorlith::maxpairs, 0, 14})
    ->Unit(benchmark::kMicrosecond);

// Gauss-Jordan elimination of a dense random m x n matrix of rank n.
void initial_basis_dense(benchmark::State& state)
{
    const auto m = static_cast<std::size_t>(state.range(0));
    const auto n = static_cast<std::size_t>(state.range(1));
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    Moravex::matrix<double> src(m, n);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j)
            src(i, j) = entry(rng);
    std::size_t rank = 0;
    for (auto _ : state) {
        Moravex::matrix<double> start_rays, null_basis, reduced;
        Moravex::vector<std::size_t> index(m);
        for (std::size_t k = 0; k < m; ++k)
            index[k] = k;
        vorlith::initial_basis(src, start_rays, null_basis, reduced, rank, index, eps);
        benchmark::DoNotOptimize(rank);
    }
    state.counters["rank"] = static_cast<double>(rank);
}
BENCHMARK(initial_basis_dense)
    ->ArgNames({"m", "n"})
    ->Args({100, 30})
    ->Args({1000, 60})
    ->Args({4000, 120})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
