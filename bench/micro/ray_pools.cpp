// Closed-form ray pools. The cyclic polytope's facets come from Gale's
// evenness condition: for even d they are exactly the unions of d/2 disjoint
// pairs {k, k+1 mod n} of cyclically neighbouring vertices.
#include "bench/micro/ray_pools.hpp"

#include <cmath>
#include <utility>

namespace vorlith::bench {

void ray_pool::add(Moravex::vector<double> coords, Moravex::vector<double> values)
{
    auto made = std::make_unique<ray>();
    made->coords = std::move(coords);
    made->values = std::move(values);
    rays.push_back(made.get());
    storage.push_back(std::move(made));
}

ray_pool cube_pool(std::size_t d)
{
    ray_pool pool;
    pool.ineq_count = 2 * d;
    pool.rank = d + 1;
    const std::size_t count = std::size_t{1} << d;
    for (std::size_t mask = 0; mask < count; ++mask) {
        Moravex::vector<double> coords(d + 1);
        Moravex::vector<double> values(2 * d);
        coords[0] = 1.0;
        for (std::size_t i = 0; i < d; ++i) {
            const double s = (mask >> i & 1U) != 0 ? 1.0 : -1.0;
            coords[i + 1] = s;
            values[2 * i] = 1.0 - s;
            values[2 * i + 1] = 1.0 + s;
        }
        pool.add(coords, values);
    }
    return pool;
}

namespace {

double moment_point(std::size_t k, std::size_t n)
{
    return static_cast<double>(k) - static_cast<double>(n / 2);
}

// Calls visit(members) for every choice of `pairs` disjoint cyclic
// neighbour pairs among n vertices, members sorted.
template <class Visit>
void for_each_pair_union(std::size_t n, std::size_t pairs, Visit visit)
{
    std::vector<bool> taken(n, false);
    std::vector<std::size_t> members;
    // Pair starts are chosen in increasing order; a pair starting at n-1
    // wraps to vertex 0, which must then be free.
    auto recurse = [&](auto&& self, std::size_t from, std::size_t left) -> void {
        if (left == 0) {
            members.clear();
            for (std::size_t k = 0; k < n; ++k)
                if (taken[k])
                    members.push_back(k);
            visit(members);
            return;
        }
        for (std::size_t k = from; k < n; ++k) {
            const std::size_t next = (k + 1) % n;
            if (taken[k] || taken[next])
                continue;
            taken[k] = taken[next] = true;
            self(self, k + 2, left - 1);
            taken[k] = taken[next] = false;
        }
    };
    recurse(recurse, 0, pairs);
}

}  // namespace

ray_pool cyclic_facet_pool(std::size_t n, std::size_t d)
{
    ray_pool pool;
    pool.ineq_count = n;
    pool.rank = d + 1;
    for_each_pair_union(n, d / 2, [&](const std::vector<std::size_t>& members) {
        // Coefficients of the product of (t - t_k) over the facet's vertices.
        std::vector<double> poly{1.0};
        for (std::size_t k : members) {
            const double root = moment_point(k, n);
            std::vector<double> next(poly.size() + 1, 0.0);
            for (std::size_t i = 0; i < poly.size(); ++i) {
                next[i + 1] += poly[i];
                next[i] -= root * poly[i];
            }
            poly = std::move(next);
        }
        Moravex::vector<double> values(n);
        double sign = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            double p = 1.0;
            for (std::size_t m : members)
                p *= moment_point(k, n) - moment_point(m, n);
            values[k] = p;
            if (sign == 0.0 && p != 0.0)
                sign = p > 0.0 ? 1.0 : -1.0;
        }
        Moravex::vector<double> coords(d + 1);
        for (std::size_t i = 0; i <= d; ++i)
            coords[i] = sign * poly[i];
        for (std::size_t k = 0; k < n; ++k)
            values[k] = sign * values[k];
        pool.add(coords, values);
    });
    return pool;
}

Moravex::matrix<double> cyclic_generators(std::size_t n, std::size_t d)
{
    Moravex::matrix<double> g(n, d + 1);
    for (std::size_t k = 0; k < n; ++k) {
        double power = 1.0;
        for (std::size_t i = 0; i <= d; ++i) {
            g(k, i) = power;
            power *= moment_point(k, n);
        }
    }
    return g;
}

Moravex::matrix<double> cube_inequalities(std::size_t d)
{
    Moravex::matrix<double> a(2 * d, d + 1);
    for (std::size_t i = 0; i < d; ++i) {
        a(2 * i, 0) = 1.0;
        a(2 * i, i + 1) = -1.0;
        a(2 * i + 1, 0) = 1.0;
        a(2 * i + 1, i + 1) = 1.0;
    }
    return a;
}

}  // namespace vorlith::bench
