#include "solver/inner_point_filter.hpp"

#include "solver/interrupt_point.hpp"
#include "solver/order_rules.hpp"

#include <gmp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ostream>

namespace vorlith {
namespace {

// A row is strictly inside when its value at every ray exceeds this part of
// the sum of its terms' magnitudes (or of a bound of that sum). The rounding
// of the doubles (the rows', the rays', the sum's) is below n * 2^-50 of that
// sum, far below this for any width a solve can take.
constexpr double inside_margin = 1e-9;

// Each stage of the staged filter probes with this many times the rows of the
// last, while that is at most half the rows kept: on random points in a cube
// (dimension 3 to 5) a stage of four times the probe sets aside half to two
// thirds of the rows that the last one kept, and a bigger stage costs about
// as much as the solve it saves.
constexpr std::size_t stage_growth = 4;

// Below this many rows per column the filter costs more than it saves.
constexpr std::size_t rows_per_column_to_filter = 100;

// The rays of the probe's cone in doubles, each divided by a power of two
// near its largest magnitude, and for each the least value at which a row
// counts as strictly inside there per unit of the row's largest magnitude:
// inside_margin times the ray's 1-norm, which bounds the sum of the terms'
// magnitudes, so that a row's test needs its dot product only.
struct probe_rays {
    std::vector<double> coordinates;
    std::vector<double> margins;
};

// The rays m, each divided by a power of two near its largest magnitude,
// with margin times its 1-norm.
probe_rays scaled_rays(Moravex::matrix<double> m, double margin)
{
    const std::size_t n = m.ncols();
    probe_rays result;
    result.margins.resize(m.nrows());
    for (std::size_t k = 0; k < m.nrows(); ++k) {
        double* ray = m.mutable_data() + k * n;
        double largest = 0.0;
        for (std::size_t j = 0; j < n; ++j)
            largest = std::max(largest, std::abs(ray[j]));
        if (largest > 0.0) {
            int e = 0;
            std::frexp(largest, &e);
            for (std::size_t j = 0; j < n; ++j)
                ray[j] = std::ldexp(ray[j], -e);
        }
        double norm = 0.0;
        for (std::size_t j = 0; j < n; ++j)
            norm += std::abs(ray[j]);
        result.margins[k] = margin * norm;
    }
    result.coordinates.assign(m.data(), m.data() + m.nrows() * n);
    return result;
}

probe_rays approximate_rays(const integer_matrix& rays)
{
    return scaled_rays(approximate_rows_of(rays), inside_margin);
}

// Whether row is not outside the cone of rays to within rounding: its value
// at no ray below -inside_margin times the sum of its terms' magnitudes.
bool not_outside(const double* row, const std::vector<double>& rays, std::size_t n)
{
    for (std::size_t k = 0; k < rays.size(); k += n) {
        double value = 0.0;
        double size = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            const double term = rays[k + j] * row[j];
            value += term;
            size += std::abs(term);
        }
        if (value < -inside_margin * size)
            return false;
    }
    return true;
}

// Whether row's value exceeds its margin at every ray: then it does so by
// far more than the rounding of the doubles, and the row is strictly inside
// exactly.
bool strictly_inside(const double* row, const probe_rays& rays, std::size_t n)
{
    double largest = 0.0;
    for (std::size_t j = 0; j < n; ++j)
        largest = std::max(largest, std::abs(row[j]));
    const double* ray = rays.coordinates.data();
    for (std::size_t k = 0; k < rays.margins.size(); ++k, ray += n) {
        double value = 0.0;
        for (std::size_t j = 0; j < n; ++j)
            value += ray[j] * row[j];
        if (!(value > rays.margins[k] * largest))
            return false;
    }
    return true;
}

// The first probe_count rows of order and those of the others not strictly
// inside the cone of rays, in the order of order; shape as rows_outside_probe's.
std::vector<std::size_t> rows_kept(const Moravex::matrix<double>& rows,
                                   const std::vector<std::size_t>& order, std::size_t probe_count,
                                   const probe_rays& rays, probe_shape* shape)
{
    const std::size_t n = rows.ncols();
    std::vector<std::size_t> kept(order.begin(),
                                  order.begin() + static_cast<std::ptrdiff_t>(probe_count));
    for (std::size_t k = probe_count; k < order.size(); ++k) {
        const double* row = rows.row_data(order[k]);
        if (!strictly_inside(row, rays, n)) {
            kept.push_back(order[k]);
            if (shape != nullptr && not_outside(row, rays.coordinates, n))
                ++shape->covered;
        } else if (shape != nullptr) {
            ++shape->covered;
        }
    }
    return kept;
}

// Whether at least half the rays of a pointed cone of dimension dim (its
// facets) are tight at no more than dim - 1 of the generators: exact values.
bool mostly_simplicial(const integer_matrix& generators, const integer_matrix& rays,
                       std::size_t dim)
{
    // A value whose doubles' sum lies beyond its rounding (the entries within
    // 2^-52 of theirs, the sum within n + 2 roundings, and the terms' own
    // underflow, all far below these bounds) is not zero; the others are
    // summed exactly.
    const Moravex::matrix<double> near_generators = approximate_rows_of(generators);
    const Moravex::matrix<double> near_rays = approximate_rows_of(rays);
    const double relative = 1e-12;
    const double absolute = 1e-290;
    std::size_t simplicial = 0;
    mpz_class value;
    for (std::size_t r = 0; r < rays.rows; ++r) {
        std::size_t tight = 0;
        for (std::size_t g = 0; g < generators.rows && tight < dim; ++g) {
            double sum = 0.0;
            double size = 0.0;
            for (std::size_t j = 0; j < rays.cols; ++j) {
                const double term = near_generators(g, j) * near_rays(r, j);
                sum += term;
                size += std::abs(term);
            }
            if (std::abs(sum) > relative * size + absolute)
                continue;
            value = 0;
            for (std::size_t j = 0; j < rays.cols; ++j)
                mpz_addmul(value.get_mpz_t(), generators(g, j).get_mpz_t(), rays(r, j).get_mpz_t());
            if (value == 0)
                ++tight;
        }
        if (tight < dim)
            ++simplicial;
    }
    return 2 * simplicial >= rays.rows;
}

}  // namespace

integer_matrix exact_rows_of(const Moravex::matrix<double>& m, const std::vector<std::size_t>& rows)
{
    const std::size_t n = m.ncols();
    integer_matrix exact(rows.size(), n);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const double* row = m.row_data(rows[k]);
        // Every double is an integer mantissa of 53 bits times 2^e: the row
        // times 2^-(its least e) is integral.
        int least = INT_MAX;
        for (std::size_t j = 0; j < n; ++j)
            if (row[j] != 0.0) {
                int e = 0;
                std::frexp(row[j], &e);
                least = std::min(least, e - 53);
            }
        for (std::size_t j = 0; j < n; ++j) {
            mpz_class& entry = exact(k, j);
            if (row[j] == 0.0)
                continue;
            int e = 0;
            const double mantissa = std::ldexp(std::frexp(row[j], &e), 53);
            entry = mantissa;  // an integer below 2^53, exactly
            mpz_mul_2exp(entry.get_mpz_t(), entry.get_mpz_t(),
                         static_cast<mp_bitcnt_t>(e - 53 - least));
        }
    }
    return exact;
}

integer_matrix rows_of(const integer_matrix& m, const std::vector<std::size_t>& rows)
{
    integer_matrix picked(rows.size(), m.cols);
    for (std::size_t k = 0; k < rows.size(); ++k)
        for (std::size_t j = 0; j < m.cols; ++j)
            picked(k, j) = m(rows[k], j);
    return picked;
}

Moravex::matrix<double> approximate_rows_of(const integer_matrix& m)
{
    Moravex::matrix<double> rows(m.rows, m.cols);
    for (std::size_t i = 0; i < m.rows; ++i) {
        // Entries below 2^53, as nearly all of a file's are, are exact
        // doubles: the same values as below without three calls an entry.
        long small_bits = 1;
        std::size_t small = 0;
        for (; small < m.cols; ++small) {
            const mpz_srcptr x = m(i, small).get_mpz_t();
            if (mpz_size(x) > 1 || (mpz_getlimbn(x, 0) >> 53) != 0)
                break;
            const mp_limb_t limb = mpz_getlimbn(x, 0);
            if (limb != 0)
                small_bits = std::max(small_bits, 64L - __builtin_clzll(limb));
        }
        if (small == m.cols) {
            const double scale = std::ldexp(1.0, static_cast<int>(-small_bits));
            for (std::size_t j = 0; j < m.cols; ++j)
                rows(i, j) = static_cast<double>(mpz_get_si(m(i, j).get_mpz_t())) * scale;
            continue;
        }
        long bits = 0;
        for (std::size_t j = 0; j < m.cols; ++j)
            bits = std::max(bits, static_cast<long>(mpz_sizeinbase(m(i, j).get_mpz_t(), 2)));
        for (std::size_t j = 0; j < m.cols; ++j) {
            long exponent = 0;
            const double mantissa = mpz_get_d_2exp(&exponent, m(i, j).get_mpz_t());
            rows(i, j) = std::ldexp(mantissa, static_cast<int>(exponent - bits));
        }
    }
    return rows;
}

std::vector<std::size_t> rows_outside_probe(const Moravex::matrix<double>& rows,
                                            const std::vector<std::size_t>& order,
                                            std::size_t probe_count, const integer_matrix& probe,
                                            const integer_matrix& eqs, int threads,
                                            probe_shape* shape)
{
    if (shape != nullptr)
        *shape = probe_shape{};
    exact_options settings;
    settings.order = lexicographic_rows;
    settings.threads = threads;
    std::vector<std::size_t> probe_order(probe.rows);
    for (std::size_t k = 0; k < probe.rows; ++k)
        probe_order[k] = k;
    settings.row_order = &probe_order;
    settings.certified_doubles_first = true;
    settings.progress = [](std::size_t, std::size_t, std::size_t) { interrupt_point(); };
    const std::vector<std::size_t> no_values;
    settings.value_rows = &no_values;
    const exact_cone cone = solve_cone_exact(probe, eqs, settings);
    if (cone.lineality.rows != 0 || cone.rays.rows == 0)
        return order;
    if (shape != nullptr && eqs.rows < probe.cols)
        shape->general_position = mostly_simplicial(probe, cone.rays, probe.cols - eqs.rows);

    return rows_kept(rows, order, probe_count, approximate_rays(cone.rays), shape);
}

std::vector<std::size_t> rows_outside_double_probe(const Moravex::matrix<double>& rows,
                                                   const std::vector<std::size_t>& order,
                                                   std::size_t probe_count,
                                                   const Moravex::matrix<double>& eqs,
                                                   const double_probe_settings& settings,
                                                   probe_shape* shape)
{
    if (shape != nullptr)
        *shape = probe_shape{};
    const std::size_t n = rows.ncols();
    Moravex::matrix<double> probe(probe_count, n);
    for (std::size_t k = 0; k < probe_count; ++k)
        std::copy_n(rows.row_data(order[k]), n, probe.mutable_data() + k * n);
    std::vector<std::size_t> probe_order(probe_count);
    for (std::size_t k = 0; k < probe_count; ++k)
        probe_order[k] = k;
    Moravex::matrix<double> rays;
    Moravex::matrix<double> lineality;
    Moravex::matrix<double> values;
    Moravex::matrix<std::size_t> edges;
    std::int64_t rays_constructed = 0;
    std::int64_t edges_constructed = 0;
    std::ostream no_log(nullptr);
    solver_params params{probe,
                         eqs,
                         rays,
                         lineality,
                         values,
                         edges,
                         rays_constructed,
                         edges_constructed,
                         0,
                         lexicographic_rows,
                         1,
                         1,
                         1,
                         settings.eps,
                         0,
                         0,
                         no_log,
                         settings.threads};
    params.progress = [](std::size_t, std::size_t, std::size_t) { interrupt_point(); };
    params.row_order = &probe_order;
    params.engine = settings.engine;
    solve_cone(params);
    if (lineality.nrows() != 0 || rays.nrows() == 0)
        return order;
    if (shape != nullptr && eqs.nrows() < n) {
        // The engine's values at the probe's rows: within its tolerance, tight.
        const std::size_t dim = n - eqs.nrows();
        std::size_t simplicial = 0;
        for (std::size_t r = 0; r < rays.nrows(); ++r) {
            std::size_t tight = 0;
            for (std::size_t g = 0; g < probe_count; ++g)
                if (std::abs(values(r, g)) <= settings.eps)
                    ++tight;
            if (tight < dim)
                ++simplicial;
        }
        shape->general_position = 2 * simplicial >= rays.nrows();
    }
    return rows_kept(rows, order, probe_count, scaled_rays(rays, settings.margin), shape);
}

std::size_t probe_size(std::size_t w, std::size_t n)
{
    // Measured on random points in a cube, dimension 3 to 7: the steps of the
    // points inside cost little once the extreme points came first, so the
    // filter pays only where they are many; its exact solve grows fast with
    // the probe and the dimension, and a quarter of sqrt(w n) rows holds most
    // of the other points inside already.
    if (n == 0 || w < rows_per_column_to_filter * n)
        return 0;
    return order_probe_size(w, n);
}

std::size_t order_probe_size(std::size_t w, std::size_t n)
{
    return static_cast<std::size_t>(0.25 *
                                    std::sqrt(static_cast<double>(w) * static_cast<double>(n)));
}

bool hull_order_pays(const probe_shape& shape, std::size_t others)
{
    // Mit's 729 points of 9 entries: none of the 539 after its probe inside or
    // on its boundary, many points on each of the probe's facets; the hull order made 879,289
    // rays against the sorted order's 91,443. Random points in a cube: from
    // most of them inside (dimension 3) to none (dimension 8), the probe's
    // facets simplices; the hull order 1.7 to 27 times faster.
    return shape.general_position || (others != 0 && 2 * shape.covered >= others);
}

std::vector<std::size_t> staged_rows_outside(const Moravex::matrix<double>& rows,
                                             std::vector<std::size_t> kept, std::size_t probe_count,
                                             const exact_rows_source& exact_rows,
                                             const integer_matrix& eqs, int threads)
{
    for (;;) {
        const std::size_t next = stage_growth * probe_count;
        if (next == 0 || 2 * next > kept.size())
            break;
        const std::vector<std::size_t> probe(kept.begin(),
                                             kept.begin() + static_cast<std::ptrdiff_t>(next));
        std::vector<std::size_t> narrowed =
            rows_outside_probe(rows, kept, next, exact_rows(probe), eqs, threads);
        if (narrowed.size() == kept.size())
            break;
        kept = std::move(narrowed);
        probe_count = next;
    }
    return kept;
}

probed_order probe_hull_order(const Moravex::matrix<double>& rows,
                              const std::vector<std::size_t>& order, std::size_t extreme_count,
                              const exact_rows_source& exact_rows, const integer_matrix& eqs,
                              int threads)
{
    const std::size_t probe_count =
        std::max(order_probe_size(order.size(), rows.ncols()), extreme_count);
    if (probe_count >= order.size())
        return {false, order, probe_count};
    const std::vector<std::size_t> probe(order.begin(),
                                         order.begin() + static_cast<std::ptrdiff_t>(probe_count));
    probe_shape shape;
    probed_order probed;
    probed.probe_count = probe_count;
    probed.outside =
        rows_outside_probe(rows, order, probe_count, exact_rows(probe), eqs, threads, &shape);
    probed.hull_order = hull_order_pays(shape, order.size() - probe_count);
    return probed;
}

probed_order probe_hull_order_in_doubles(const Moravex::matrix<double>& rows,
                                         const std::vector<std::size_t>& order,
                                         std::size_t extreme_count,
                                         const Moravex::matrix<double>& eqs,
                                         const double_probe_settings& settings)
{
    const std::size_t probe_count =
        std::max(order_probe_size(order.size(), rows.ncols()), extreme_count);
    if (probe_count >= order.size())
        return {false, order, probe_count};
    probe_shape shape;
    probed_order probed;
    probed.probe_count = probe_count;
    probed.outside = rows_outside_double_probe(rows, order, probe_count, eqs, settings, &shape);
    probed.hull_order = hull_order_pays(shape, order.size() - probe_count);
    return probed;
}

}  // namespace vorlith
