// Pools of rays of real cones with the values of every inequality at them,
// built in closed form so that a benchmark's set-up costs next to nothing:
// the vertices of a cube and the facets of a cyclic polytope.
#ifndef VORLITH_BENCH_MICRO_RAY_POOLS_HPP
#define VORLITH_BENCH_MICRO_RAY_POOLS_HPP

#include "numeric/matrix.hpp"
#include "solver/rays.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace vorlith::bench {

/// The extreme rays of one cone {x : A x >= 0} in processing order, with
/// values[p] = row p of A at the ray; the pool owns its rays.
struct ray_pool {
    std::size_t ineq_count = 0;  ///< w, the length of every ray's values
    std::size_t rank = 0;        ///< rank of A
    std::vector<std::unique_ptr<ray>> storage;
    ray_list rays;

    std::size_t size() const { return storage.size(); }
    void add(Moravex::vector<double> coords, Moravex::vector<double> values);
};

/// The 2^d vertices (1, s), s in {-1, 1}^d, of the cone over [-1, 1]^d,
/// cut out by the 2d rows t - x_i >= 0, t + x_i >= 0 (in this order).
ray_pool cube_pool(std::size_t d);

/// The facets of the cyclic polytope C(n, d), d even, as extreme rays of the
/// cone {h : G h >= 0} over its n vertices (1, t, ..., t^d), t = k - n/2:
/// each facet's values are the polynomial that vanishes on its d vertices.
ray_pool cyclic_facet_pool(std::size_t n, std::size_t d);

/// The n x (d + 1) matrix of the generators of C(n, d) (rows (1, t, ..., t^d)).
Moravex::matrix<double> cyclic_generators(std::size_t n, std::size_t d);

/// The 2d x (d + 1) inequality matrix of the cube [-1, 1]^d, homogenised.
Moravex::matrix<double> cube_inequalities(std::size_t d);

}  // namespace vorlith::bench

#endif  // VORLITH_BENCH_MICRO_RAY_POOLS_HPP
