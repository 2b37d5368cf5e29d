// The rays are recomputed one by one (on the worker threads), then their
// tight sets are compared all at once. The sign of a row at an exact ray is
// first taken in doubles with a bound on the rounding of the whole product;
// only products within the bound are summed exactly. In general position the
// exact sums are the rare exception, and a ray is a nullspace of a small
// matrix, so the proof costs a fraction of the double solve it checks.
#include "solver/simple_ray_certificate.hpp"

#include "solver/for_each_block.hpp"
#include "solver/pairing_scan.hpp"

#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_vec.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

namespace vorlith {
namespace {

using Moravex::exact_integer;
using exact_matrix = Moravex::matrix<exact_integer>;

// An fmpz_mat for the life of a scope.
class flint_matrix {
public:
    flint_matrix(std::size_t rows, std::size_t cols)
    {
        fmpz_mat_init(m_, static_cast<slong>(rows), static_cast<slong>(cols));
    }
    flint_matrix(const flint_matrix&) = delete;
    flint_matrix& operator=(const flint_matrix&) = delete;
    ~flint_matrix() { fmpz_mat_clear(m_); }

    fmpz* at(std::size_t i, std::size_t j)
    {
        return fmpz_mat_entry(m_, static_cast<slong>(i), static_cast<slong>(j));
    }
    fmpz_mat_struct* get() { return m_; }

private:
    fmpz_mat_t m_;
};

// Integers as doubles scaled by a common power of two so that the largest
// magnitude is below 1. Each entry is truncated to 53 bits: a relative error
// below 2^-52, or an absolute one below 2^-1074 where the scaled entry is
// subnormal.
void scaled_doubles(const fmpz* entries, std::size_t n, double* out)
{
    flint_bitcnt_t bits = 0;
    for (std::size_t j = 0; j < n; ++j)
        bits = std::max(bits, fmpz_bits(entries + j));
    for (std::size_t j = 0; j < n; ++j) {
        slong exponent = 0;
        const double mantissa = fmpz_get_d_2exp(&exponent, entries + j);
        out[j] = std::ldexp(mantissa, static_cast<int>(exponent - static_cast<slong>(bits)));
    }
}

// The sign of a . v from the scaled doubles of both, or 2 when the bound on
// the rounding does not decide it. The terms carry the truncation of both
// factors and the rounding of the product (3 units of 2^-52 at most), the sum
// d - 1 more, the sum of magnitudes as many again: twice (d + 4) units cover
// them all. The second term covers products of subnormal entries, each below
// 2^-1074 times a factor below 1.
int filtered_sign(const double* a, const double* v, std::size_t d)
{
    double sum = 0.0;
    double magnitude = 0.0;
    for (std::size_t j = 0; j < d; ++j) {
        const double term = a[j] * v[j];
        sum += term;
        magnitude += std::fabs(term);
    }
    const double bound =
        2.0 * static_cast<double>(d + 4) * 0x1p-52 * magnitude + static_cast<double>(d) * 0x1p-1000;
    if (sum > bound)
        return 1;
    if (sum < -bound)
        return -1;
    return 2;
}

int exact_sign(const exact_integer* a, const fmpz* v, std::size_t d)
{
    fmpz_t sum;
    fmpz_init(sum);
    for (std::size_t j = 0; j < d; ++j)
        fmpz_addmul(sum, a[j].raw(), v + j);
    const int sign = fmpz_sgn(sum);
    fmpz_clear(sum);
    return sign;
}

// The rows as scaled doubles, and each row's magnitude for choosing a ray's
// tight rows.
struct double_rows {
    std::vector<double> entries;
    std::vector<double> sizes;  // |row|_1 of the scaled row
};

double_rows to_double_rows(const exact_matrix& rows)
{
    const std::size_t w = rows.nrows();
    const std::size_t d = rows.ncols();
    double_rows out{std::vector<double>(w * d), std::vector<double>(w)};
    for (std::size_t i = 0; i < w; ++i) {
        scaled_doubles(rows.row_data(i)->raw(), d, out.entries.data() + i * d);
        double size = 0.0;
        for (std::size_t j = 0; j < d; ++j)
            size += std::fabs(out.entries[i * d + j]);
        out.sizes[i] = size;
    }
    return out;
}

std::size_t exact_rank(const exact_matrix& rows)
{
    if (rows.nrows() == 0 || rows.ncols() == 0)
        return 0;
    flint_matrix m(rows.nrows(), rows.ncols());
    for (std::size_t i = 0; i < rows.nrows(); ++i)
        for (std::size_t j = 0; j < rows.ncols(); ++j)
            fmpz_set(m.at(i, j), rows(i, j).raw());
    return static_cast<std::size_t>(fmpz_mat_rank(m.get()));
}

// One ray recomputed: its tight inequalities (ascending) and coordinates,
// or why it is not a simple extreme ray.
struct exact_ray {
    std::vector<std::uint32_t> tight;
    std::vector<exact_integer> coords;
    std::string fault;
};

struct ray_problem {
    const exact_matrix& ineqs;
    const exact_matrix& eqs;
    const double_rows& rows;
    std::size_t tight_count;           // rank(C) - 1 - rank(E) for a simple ray
    const approximate_values* values;  // or nullptr
};

std::string ray_name(std::size_t k) { return "ray " + std::to_string(k + 1); }

exact_ray recompute(const ray_problem& p, const double* approx, std::size_t k)
{
    const std::size_t w = p.ineqs.nrows();
    const std::size_t d = p.ineqs.ncols();
    exact_ray out;
    for (std::size_t j = 0; j < d; ++j)
        if (!std::isfinite(approx[j])) {
            out.fault = ray_name(k) + " is not finite";
            return out;
        }
    // The tight rows: the smallest products relative to the row, ties to the
    // lower row.
    std::vector<double> closeness(w);
    for (std::size_t i = 0; i < w; ++i) {
        double value = 0.0;
        double size = p.rows.sizes[i];
        if (p.values != nullptr) {
            value = p.values->values(k, i);
            size = p.values->row_sizes[i];
        } else {
            const double* a = p.rows.entries.data() + i * d;
            for (std::size_t j = 0; j < d; ++j)
                value += a[j] * approx[j];
        }
        closeness[i] = size > 0.0 ? std::fabs(value) / size : 0.0;
    }
    std::vector<std::uint32_t> order(w);
    std::iota(order.begin(), order.end(), 0u);
    const auto closer = [&](std::uint32_t a, std::uint32_t b) {
        return closeness[a] < closeness[b] || (closeness[a] == closeness[b] && a < b);
    };
    const std::size_t z = p.tight_count;
    std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(z), order.end(),
                     closer);
    out.tight.assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(z));
    std::sort(out.tight.begin(), out.tight.end());

    const std::size_t k_eqs = p.eqs.nrows();
    flint_matrix system(z + k_eqs, d);
    for (std::size_t t = 0; t < z + k_eqs; ++t) {
        const exact_integer* row = t < z ? p.ineqs.row_data(out.tight[t]) : p.eqs.row_data(t - z);
        for (std::size_t j = 0; j < d; ++j)
            fmpz_set(system.at(t, j), row[j].raw());
    }
    flint_matrix basis(d, d);
    if (fmpz_mat_nullspace(basis.get(), system.get()) != 1) {
        out.fault = ray_name(k) + " is not simple: its " + std::to_string(z) +
                    " tightest inequalities and the equations do not cut out a line";
        return out;
    }
    std::vector<fmpz> v(d);
    for (std::size_t j = 0; j < d; ++j) {
        fmpz_init(&v[j]);
        fmpz_set(&v[j], basis.at(j, 0));
    }
    fmpz_t content;
    fmpz_init(content);
    _fmpz_vec_content(content, v.data(), static_cast<slong>(d));
    if (!fmpz_is_one(content))
        _fmpz_vec_scalar_divexact_fmpz(v.data(), v.data(), static_cast<slong>(d), content);
    fmpz_clear(content);
    std::vector<double> scaled(d);
    scaled_doubles(v.data(), d, scaled.data());

    // The rows outside the tight set must all be positive, in one of the
    // two directions of the line: the first row decides which.
    int direction = 0;
    std::size_t next_tight = 0;
    for (std::size_t i = 0; i < w && out.fault.empty(); ++i) {
        if (next_tight < z && out.tight[next_tight] == i) {
            ++next_tight;
            continue;
        }
        int sign = filtered_sign(p.rows.entries.data() + i * d, scaled.data(), d);
        if (sign == 2)
            sign = exact_sign(p.ineqs.row_data(i), v.data(), d);
        if (sign == 0)
            out.fault = ray_name(k) + " is not simple: inequality " + std::to_string(i + 1) +
                        " is tight at it besides its " + std::to_string(z) + " tightest";
        else if (direction == 0)
            direction = sign;
        else if (sign != direction)
            out.fault =
                ray_name(k) + ", recomputed exactly, violates inequality " + std::to_string(i + 1);
    }
    if (out.fault.empty() && direction == 0)
        out.fault = ray_name(k) + " spans a line of the cone: the cone is not pointed";
    if (out.fault.empty()) {
        out.coords.resize(d);
        for (std::size_t j = 0; j < d; ++j) {
            fmpz_set(out.coords[j].raw(), &v[j]);
            if (direction < 0)
                fmpz_neg(out.coords[j].raw(), out.coords[j].raw());
        }
    }
    for (fmpz& x : v)
        fmpz_clear(&x);
    return out;
}

// The test of completeness over the tight sets (each of z rows, ascending):
// the empty string when every ray is distinct and each of its sets less one
// row lies in exactly one other ray's set.
std::string find_missing_ray(const std::vector<exact_ray>& rays, std::size_t z)
{
    const std::size_t p = rays.size();
    std::vector<std::size_t> by_set(p);
    std::iota(by_set.begin(), by_set.end(), std::size_t{0});
    std::sort(by_set.begin(), by_set.end(), [&](std::size_t a, std::size_t b) {
        return rays[a].tight < rays[b].tight || (rays[a].tight == rays[b].tight && a < b);
    });
    for (std::size_t q = 1; q < p; ++q)
        if (rays[by_set[q - 1]].tight == rays[by_set[q]].tight)
            return "rays " + std::to_string(by_set[q - 1] + 1) + " and " +
                   std::to_string(by_set[q] + 1) + " are the same ray";
    if (z == 0)
        return {};

    // One key per ray and dropped row: the set less that row, sorted by a
    // hash of its rows and then by the rows themselves.
    struct key {
        std::uint64_t hash;
        std::uint32_t ray;
        std::uint32_t dropped;  // position in the ray's tight set
    };
    const auto row_at = [&](const key& k, std::size_t t) {
        return rays[k.ray].tight[t < k.dropped ? t : t + 1];
    };
    std::vector<key> keys;
    keys.reserve(p * z);
    for (std::size_t r = 0; r < p; ++r) {
        // The hash is a sum over the rows, so that dropping one is a subtraction.
        std::uint64_t total = 0;
        const auto mix = [](std::uint64_t x) {
            x = (x + 0x9e3779b97f4a7c15ULL) * 0xbf58476d1ce4e5b9ULL;
            return x ^ (x >> 31);
        };
        for (const std::uint32_t i : rays[r].tight)
            total += mix(i);
        for (std::size_t t = 0; t < z; ++t)
            keys.push_back({total - mix(rays[r].tight[t]), static_cast<std::uint32_t>(r),
                            static_cast<std::uint32_t>(t)});
    }
    const auto compare = [&](const key& a, const key& b) {
        if (a.hash != b.hash)
            return a.hash < b.hash ? -1 : 1;
        for (std::size_t t = 0; t + 1 < z; ++t) {
            const std::uint32_t x = row_at(a, t);
            const std::uint32_t y = row_at(b, t);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return 0;
    };
    std::sort(keys.begin(), keys.end(), [&](const key& a, const key& b) {
        const int c = compare(a, b);
        return c < 0 || (c == 0 && (a.ray < b.ray || (a.ray == b.ray && a.dropped < b.dropped)));
    });
    for (std::size_t q = 0; q < keys.size();) {
        std::size_t end = q + 1;
        while (end < keys.size() && compare(keys[q], keys[end]) == 0)
            ++end;
        if (end - q != 2) {
            const key& k = keys[q];
            const std::string where = ray_name(k.ray) + " without inequality " +
                                      std::to_string(rays[k.ray].tight[k.dropped] + 1) +
                                      " of its tight ones";
            return end - q == 1 ? where + " leads to no other ray: at least one ray is missing"
                                : where + " leads to more than one other ray";
        }
        q = end;
    }
    return {};
}

}  // namespace

simple_ray_certificate certify_simple_rays(const exact_matrix& ineqs, const exact_matrix& eqs,
                                           const Moravex::matrix<double>& rays, unsigned threads,
                                           const approximate_values* values)
{
    simple_ray_certificate out;
    const std::size_t d = ineqs.ncols();
    const std::size_t p = rays.nrows();
    if (p == 0 || d == 0) {
        out.reason = "no rays to certify";
        return out;
    }
    if (rays.ncols() != d || (eqs.nrows() != 0 && eqs.ncols() != d)) {
        out.reason = "the rays and the rows have different numbers of columns";
        return out;
    }
    const std::size_t eq_rank = exact_rank(eqs);
    // A pointed cone of rank(C) = d, with equations of rank eq_rank.
    if (eq_rank + 1 > d || d - 1 - eq_rank > ineqs.nrows()) {
        out.reason = "too few rows for a pointed cone";
        return out;
    }
    const double_rows rows = to_double_rows(ineqs);
    if (values != nullptr &&
        (values->values.nrows() != p || values->values.ncols() != ineqs.nrows() ||
         values->row_sizes.size() != ineqs.nrows()))
        values = nullptr;
    const ray_problem problem{ineqs, eqs, rows, d - 1 - eq_rank, values};

    // The first ray that fails settles it: on a degenerate answer that is
    // nearly always the first ray, and the rest are not recomputed.
    std::vector<exact_ray> exact(p);
    std::atomic<bool> failed{false};
    const std::thread::id caller = std::this_thread::get_id();
    detail::for_each_block(p, threads, [&](std::size_t begin, std::size_t end) {
        const detail::worker_integers integers(caller);
        for (std::size_t k = begin; k < end && !failed.load(std::memory_order_relaxed); ++k) {
            exact[k] = recompute(problem, rays.row_data(k), k);
            if (!exact[k].fault.empty())
                failed.store(true, std::memory_order_relaxed);
        }
    });
    for (const exact_ray& recomputed : exact)
        if (!recomputed.fault.empty()) {
            out.reason = recomputed.fault;
            return out;
        }
    out.every_ray_simple = true;
    out.reason = find_missing_ray(exact, problem.tight_count);
    out.complete = out.reason.empty();
    out.rays.resize(p, d);
    exact_integer* target = out.rays.mutable_data();
    for (exact_ray& recomputed : exact)
        for (exact_integer& x : recomputed.coords)
            *target++ = std::move(x);
    return out;
}

}  // namespace vorlith
