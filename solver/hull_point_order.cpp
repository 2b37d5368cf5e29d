#include "solver/hull_point_order.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace vorlith {
namespace {

// Below this many points per coordinate the lexicographic order does as
// well: nearly every point is a vertex and no order saves steps.
constexpr std::size_t points_per_coordinate = 4;

// The order pays when many points lie well inside: when the median squared
// distance from the centre is at most this part of the largest. Points in a
// cube give about 1/3, points on a sphere or a cube's vertices 1.
constexpr double inner_median_share = 0.75;

double finite_or_zero(double x) { return std::isfinite(x) ? x : 0.0; }

bool is_point(const double* row) { return finite_or_zero(row[0]) > 0.0; }

// The points of rows as (v / x0), centred and scaled per coordinate to a
// spread of about 1; one row of n - 1 entries per entry of points.
std::vector<double> centred_points(const Moravex::matrix<double>& rows,
                                   const std::vector<std::size_t>& points)
{
    const std::size_t dim = rows.ncols() - 1;
    std::vector<double> at(points.size() * dim);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double* row = rows.row_data(points[k]);
        for (std::size_t j = 0; j < dim; ++j)
            at[k * dim + j] = finite_or_zero(finite_or_zero(row[j + 1]) / row[0]);
    }
    for (std::size_t j = 0; j < dim; ++j) {
        double sum = 0.0;
        for (std::size_t k = 0; k < points.size(); ++k)
            sum += at[k * dim + j];
        const double mean = sum / static_cast<double>(points.size());
        double spread = 0.0;
        for (std::size_t k = 0; k < points.size(); ++k)
            spread = std::max(spread, std::abs(at[k * dim + j] - mean));
        const double scale = spread > 0.0 && std::isfinite(spread) ? 1.0 / spread : 0.0;
        for (std::size_t k = 0; k < points.size(); ++k)
            at[k * dim + j] = finite_or_zero((at[k * dim + j] - mean) * scale);
    }
    return at;
}

// The directions searched for extreme points: both ways along every axis and
// as many again of fixed pseudo-random directions, which find the points near
// the corners that no axis singles out.
std::vector<double> search_directions(std::size_t dim)
{
    std::vector<double> directions;
    for (std::size_t i = 0; i < dim; ++i)
        for (const double sign : {1.0, -1.0})
            for (std::size_t j = 0; j < dim; ++j)
                directions.push_back(i == j ? sign : 0.0);
    std::uint32_t state = 2463534242u;
    for (std::size_t i = 0; i < 2 * dim; ++i)
        for (std::size_t j = 0; j < dim; ++j) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            directions.push_back(static_cast<double>(state) / 4294967296.0 - 0.5);
        }
    return directions;
}

}  // namespace

std::vector<std::size_t> hull_point_order(const Moravex::matrix<double>& rows,
                                          const std::vector<std::size_t>& tie_order,
                                          std::size_t* extreme_count)
{
    const std::size_t w = rows.nrows();
    const std::size_t dim = rows.ncols() == 0 ? 0 : rows.ncols() - 1;
    std::vector<std::size_t> order;
    order.reserve(w);
    std::vector<std::size_t> points;  // in tie order
    for (const std::size_t i : tie_order) {
        if (is_point(rows.row_data(i)))
            points.push_back(i);
        else
            order.push_back(i);
    }
    if (dim == 0 || points.size() < points_per_coordinate * rows.ncols())
        return {};

    const std::vector<double> at = centred_points(rows, points);
    std::vector<double> distance(points.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        for (std::size_t j = 0; j < dim; ++j)
            distance[k] += at[k * dim + j] * at[k * dim + j];
    std::vector<double> ranked = distance;
    const auto median = ranked.begin() + static_cast<std::ptrdiff_t>(ranked.size() / 2);
    std::nth_element(ranked.begin(), median, ranked.end());
    if (!(*median <= inner_median_share * *std::max_element(ranked.begin(), ranked.end())))
        return {};

    auto dot = [&](std::size_t k, const double* direction) {
        double sum = 0.0;
        for (std::size_t j = 0; j < dim; ++j)
            sum += at[k * dim + j] * direction[j];
        return sum;
    };
    std::vector<bool> taken(points.size());
    const std::vector<double> directions = search_directions(dim);
    for (std::size_t u = 0; u < directions.size(); u += dim) {
        std::size_t best = 0;
        double best_value = dot(0, &directions[u]);
        for (std::size_t k = 1; k < points.size(); ++k) {
            const double value = dot(k, &directions[u]);
            if (value > best_value) {
                best = k;
                best_value = value;
            }
        }
        if (!taken[best]) {
            taken[best] = true;
            order.push_back(points[best]);
        }
    }

    if (extreme_count != nullptr)
        *extreme_count = order.size();
    // The rest farthest first, the earlier of equal distances first: sorted
    // as pairs with the place as the last key, which gives that one order
    // without a stable sort's buffer and merges, or a look-up per comparison.
    std::vector<std::pair<double, std::size_t>> rest;
    rest.reserve(points.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        if (!taken[k])
            rest.emplace_back(distance[k], k);
    std::sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& point : rest)
        order.push_back(points[point.second]);
    return order;
}

}  // namespace vorlith
