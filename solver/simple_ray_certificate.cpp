// The rays are recomputed one by one (on the worker threads), then their
// tight sets are compared all at once. A ray's tight rows are the rows
// closest to zero at the approximate ray; the exact ray is their line, from
// its minors modulo word primes (solver/line_by_minors.hpp) or, where those
// cannot tell, a fraction-free nullspace. The sign of every other row at the
// exact ray is taken from the approximate ray's products, already made for
// choosing the tight rows, with a rigorous bound on both the rounding and
// the distance between the two rays; only rows within the bound are summed
// exactly. In general position those are the rare exception, so the proof
// costs a pass over the rows and a small elimination per ray.
#include "solver/simple_ray_certificate.hpp"

#include "numeric/word_fmpz.hpp"

#include "numeric/exact_memory.hpp"
#include "numeric/flint_matrix.hpp"
#include "solver/exact_arithmetic.hpp"
#include "solver/interrupt_point.hpp"
#include "solver/kernel_set.hpp"
#include "solver/line_by_minors.hpp"
#include "solver/parallel_blocks.hpp"
#include "solver/pairing_scan.hpp"
#include "solver/order_rules.hpp"
#include "solver/pairing_description.hpp"
#include "solver/scaled_doubles.hpp"
#include "solver/word_nullspace.hpp"

#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_vec.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vorlith {
namespace {

using Moravex::exact_integer;
using exact_matrix = Moravex::matrix<exact_integer>;
using Moravex::flint_matrix;

// The rows as scaled doubles (solver/scaled_doubles.hpp), a column at a time
// so that the products with a ray run down contiguous columns, and each
// row's 1-norm.
struct double_rows {
    std::size_t count = 0;
    std::size_t width = 0;
    std::vector<double> columns;        // entry (i, j) at j * count + i
    std::vector<double> sizes;          // |row|_1 of the scaled row, as summed in doubles
    std::vector<double> inverse_sizes;  // 1 / sizes, 0 for a zero row
};

double_rows to_double_rows(const exact_matrix& rows)
{
    const std::size_t w = rows.nrows();
    const std::size_t d = rows.ncols();
    double_rows out{w, d, std::vector<double>(w * d), std::vector<double>(w),
                    std::vector<double>(w)};
    std::vector<double> row(d);
    for (std::size_t i = 0; i < w; ++i) {
        scaled_doubles(rows.row_data(i)->raw(), d, row.data());
        double size = 0.0;
        for (std::size_t j = 0; j < d; ++j) {
            out.columns[j * w + i] = row[j];
            size += std::fabs(row[j]);
        }
        out.sizes[i] = size;
        out.inverse_sizes[i] = size > 0.0 ? 1.0 / size : 0.0;
    }
    return out;
}

// sums[i] = a_i . v summed in doubles in the order of the columns, and
// magnitudes[i] the sum of the terms' magnitudes, for every row. For a
// width known when compiled, each row's terms are summed in registers and
// the compiler makes vector code of the loop over the rows; every row's sum
// is the same in each form, since the lanes run over rows, not columns.
template <std::size_t D>
__attribute__((always_inline)) inline void
products_of_width_body(const double_rows& rows, const double* v, double* __restrict sums,
                       double* __restrict magnitudes)
{
    const std::size_t w = rows.count;
    const double* __restrict a = rows.columns.data();
    double c[D];
    std::copy_n(v, D, c);
    for (std::size_t i = 0; i < w; ++i) {
        double s = 0.0;
        double m = 0.0;
        for (std::size_t j = 0; j < D; ++j) {
            const double term = a[j * w + i] * c[j];
            s += term;
            m += std::fabs(term);
        }
        sums[i] = s;
        magnitudes[i] = m;
    }
}

template <std::size_t D>
void products_of_width(const double_rows& rows, const double* v, double* sums, double* magnitudes)
{
    products_of_width_body<D>(rows, v, sums, magnitudes);
}

#ifdef VORLITH_X86_KERNELS
// Four rows to an instruction; without fused multiply-adds, so that each
// term is rounded as the bound below assumes.
template <std::size_t D>
__attribute__((target("avx2"))) void
products_of_width_avx2(const double_rows& rows, const double* v, double* sums, double* magnitudes)
{
    products_of_width_body<D>(rows, v, sums, magnitudes);
}
#endif

// The same for any width: a column at a time over blocks of rows that stay
// in the first-level cache.
void products_of_any_width(const double_rows& rows, const double* v, double* __restrict sums,
                           double* __restrict magnitudes)
{
    constexpr std::size_t block = 512;
    const std::size_t w = rows.count;
    for (std::size_t first = 0; first < w; first += block) {
        const std::size_t n = std::min(block, w - first);
        double* __restrict s = sums + first;
        double* __restrict m = magnitudes + first;
        std::fill(s, s + n, 0.0);
        std::fill(m, m + n, 0.0);
        for (std::size_t j = 0; j < rows.width; ++j) {
            const double* __restrict a = rows.columns.data() + j * w + first;
            const double c = v[j];
            for (std::size_t i = 0; i < n; ++i) {
                const double term = a[i] * c;
                s[i] += term;
                m[i] += std::fabs(term);
            }
        }
    }
}

using products_kernel = void (*)(const double_rows&, const double*, double*, double*);

template <std::size_t... D>
products_kernel kernel_of_width(std::size_t d, std::index_sequence<D...>)
{
    if (d < 1 || d > sizeof...(D))
        return products_of_any_width;
#ifdef VORLITH_X86_KERNELS
    if (detail::active_kernel_set() == detail::kernel_set::avx2) {
        constexpr products_kernel kernels[] = {products_of_width_avx2<D + 1>...};
        return kernels[d - 1];
    }
#endif
    constexpr products_kernel kernels[] = {products_of_width<D + 1>...};
    return kernels[d - 1];
}

// The kernel for rows of width d.
products_kernel products_kernel_for(std::size_t d)
{
    return kernel_of_width(d, std::make_index_sequence<16>());
}

// A bound on |a . v - sum| for the scaled doubles of an exact row and of a
// ray (or the exact doubles of an approximate ray), sum and magnitude as
// the products kernels make them. The terms carry the truncation of both factors
// and the rounding of the product (3 units of 2^-52 at most), the sum d - 1
// more, the sum of magnitudes as many again: twice (d + 4) units cover them
// all. The second term covers products of subnormal entries, each below
// 2^-1074 times a factor below 1.
double rounding_bound(double magnitude, std::size_t d)
{
    return 2.0 * static_cast<double>(d + 4) * 0x1p-52 * magnitude +
           static_cast<double>(d) * 0x1p-1000;
}

int exact_sign(const exact_integer* a, const exact_integer* v, std::size_t d)
{
    fmpz_t sum;
    fmpz_init(sum);
    for (std::size_t j = 0; j < d; ++j)
        Moravex::word_fmpz::addmul(sum, a[j].raw(), v[j].raw());
    const int sign = Moravex::word_fmpz::sgn(sum);
    fmpz_clear(sum);
    return sign;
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

struct ray_problem {
    const exact_matrix& ineqs;
    const exact_matrix& eqs;
    const double_rows& rows;
    const line_by_minors& minors;
    products_kernel products;
    std::size_t tight_count;           // rank(C) - 1 - rank(E) for a simple ray
    const approximate_values* values;  // or nullptr
    bool reuse_products;               // the approximate ray's products may decide signs
};

// One thread's scratch space.
struct ray_workspace {
    ray_workspace(std::size_t w, std::size_t d) : sums(w), magnitudes(w), ray(d), scaled(d), line(d)
    {
    }
    std::vector<double> sums;
    std::vector<double> magnitudes;
    std::vector<double> ray;          // the approximate ray over a power of two
    std::vector<double> scaled;       // the exact ray's scaled doubles
    std::vector<exact_integer> line;  // the exact ray
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> near;   // rows within a hair of zero
    std::vector<std::uint32_t> zeros;  // rows found tight besides the line's own
    line_by_minors::workspace minors;
};

std::string ray_name(std::size_t k) { return "ray " + std::to_string(k + 1); }

// The count rows of least closeness, ties to the lower row, ascending into
// out. Few rows are kept in a small sorted list that most rows pass by with
// one comparison.
template <class Closeness>
void closest_rows(std::size_t w, const Closeness& closeness, std::size_t count,
                  std::vector<std::uint32_t>& order, std::uint32_t* out)
{
    constexpr std::size_t few = 32;
    if (count == 0)
        return;
    if (count <= few) {
        std::array<double, few> least{};
        std::array<std::uint32_t, few> at{};
        std::size_t held = 0;
        for (std::size_t i = 0; i < w; ++i) {
            const double x = closeness(i);
            if (held == count && !(x < least[held - 1]))
                continue;
            std::size_t slot = held < count ? held++ : count - 1;
            for (; slot > 0 && x < least[slot - 1]; --slot) {
                least[slot] = least[slot - 1];
                at[slot] = at[slot - 1];
            }
            least[slot] = x;
            at[slot] = static_cast<std::uint32_t>(i);
        }
        std::copy_n(at.begin(), count, out);
    } else {
        order.resize(w);
        std::iota(order.begin(), order.end(), 0u);
        const auto closer = [&](std::uint32_t a, std::uint32_t b) {
            const double x = closeness(a);
            const double y = closeness(b);
            return x < y || (x == y && a < b);
        };
        std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
                         order.end(), closer);
        std::copy_n(order.begin(), count, out);
    }
    std::sort(out, out + count);
}

// Nearly always the tight rows are the only ones within a hair of zero, and
// one pass that rarely branches finds them: where exactly count rows are
// that close, they are the count closest ones, as closest_rows gives them.
// False where another number is, with out partly written.
constexpr double hair = 0x1p-24;

template <class Closeness>
bool within_hair(std::size_t w, const Closeness& closeness, std::size_t count, std::uint32_t* out)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i < w; ++i)
        if (closeness(i) <= hair) {
            if (found == count)
                return false;
            out[found++] = static_cast<std::uint32_t>(i);
        }
    return found == count;
}

// The primitive vector of the line that the z given rows and the equations
// cut out, by a fraction-free nullspace; false where they cut out more.
bool line_by_nullspace(const ray_problem& p, const std::uint32_t* tight, std::size_t z,
                       exact_integer* v)
{
    const std::size_t d = p.ineqs.ncols();
    const std::size_t k_eqs = p.eqs.nrows();
    // In words where the rows are small enough (solver/word_nullspace.hpp):
    // the same primitive line, up to its sign, which the caller sets.
    std::vector<std::int64_t> words((z + k_eqs) * d);
    bool in_words = true;
    for (std::size_t t = 0; t < z + k_eqs && in_words; ++t) {
        const exact_integer* row = t < z ? p.ineqs.row_data(tight[t]) : p.eqs.row_data(t - z);
        for (std::size_t j = 0; j < d && in_words; ++j) {
            in_words = Moravex::word_fmpz::is_word(row[j].raw());
            words[t * d + j] = *row[j].raw();
        }
    }
    if (in_words) {
        std::vector<std::int64_t> line(d);
        std::vector<std::int64_t> scratch;
        const word_line found =
            word_nullspace_line(words.data(), z + k_eqs, d, line.data(), scratch);
        if (found == word_line::not_a_line)
            return false;
        if (found == word_line::line) {
            for (std::size_t j = 0; j < d; ++j)
                Moravex::word_fmpz::set_word(v[j].raw(), line[j]);
            return true;
        }
    }
    flint_matrix system(z + k_eqs, d);
    for (std::size_t t = 0; t < z + k_eqs; ++t) {
        const exact_integer* row = t < z ? p.ineqs.row_data(tight[t]) : p.eqs.row_data(t - z);
        for (std::size_t j = 0; j < d; ++j)
            fmpz_set(system.at(t, j), row[j].raw());
    }
    flint_matrix basis(d, d);
    if (fmpz_mat_nullspace(basis.get(), system.get()) != 1)
        return false;
    for (std::size_t j = 0; j < d; ++j)
        fmpz_set(v[j].raw(), basis.at(j, 0));
    fmpz_t content;
    fmpz_init(content);
    Moravex::word_fmpz::vec_content(content, v->raw(), static_cast<slong>(d));
    if (!fmpz_is_one(content))
        Moravex::word_fmpz::vec_divexact(v->raw(), v->raw(), static_cast<slong>(d), content);
    fmpz_clear(content);
    return true;
}

// Up to this distance between the exact ray and the approximate one, each
// with its largest entry near 1, the approximate ray's products decide the
// signs at the exact ray; beyond it fresh products cost less than the exact
// sums that the wider bound would leave.
constexpr double reuse_distance = 0x1p-26;

// The approximate ray r (ws.ray) and the exact ray v over 2^b (v', whose
// scaled doubles s are ws.scaled, both pointing the same way): with t = 2^q r
// for the power of two q nearest the ratio of their entries at lead, every
// coordinate of v' lies within D of t, D covering the truncation of s (2^-52),
// the rounding of |s - t| and the rounding of t where it is subnormal. So
// for every row a, |a . v' - 2^q a . r| <= |a|_1 D. Returns D / 2^q, in the
// units of the products at r; infinity where the rays are not that close.
double distance_in_ray_units(const ray_workspace& ws, std::size_t lead)
{
    const double ratio = ws.scaled[lead] / ws.ray[lead];
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        return std::numeric_limits<double>::infinity();
    const int q = static_cast<int>(std::lround(std::log2(ratio)));
    if (q < -2 || q > 2)
        return std::numeric_limits<double>::infinity();
    double distance = 0.0;
    for (std::size_t j = 0; j < ws.ray.size(); ++j)
        distance = std::max(distance, std::fabs(ws.scaled[j] - std::ldexp(ws.ray[j], q)));
    if (!(distance <= reuse_distance))
        return std::numeric_limits<double>::infinity();
    const double bound = (distance * (1.0 + 0x1p-52) + 0x1p-52 + 0x1p-1000) * (1.0 + 0x1p-50);
    return std::ldexp(bound, -q);
}

// The rows within a hair of zero, ascending.
template <class Closeness>
void rows_within_hair(std::size_t w, const Closeness& closeness, std::vector<std::uint32_t>& out)
{
    out.clear();
    for (std::size_t i = 0; i < w; ++i)
        if (closeness(i) <= hair)
            out.push_back(static_cast<std::uint32_t>(i));
}

// Recomputes ray k from its approximation: its tight rows ascending into
// tight and its coordinates into coords; the fault when it is not an
// extreme ray. A degenerate ray, tight at more rows than a simple one, has
// all its tight rows ascending in full instead (full is left empty for a
// simple ray, and tight is then unspecified): its line comes from the
// tightest rows, or from every row within a hair of zero where those are
// dependent, and every other row's exact sign, as for a simple ray, says
// which rows are tight besides.
std::string recompute(const ray_problem& p, const double* approx, std::size_t k, ray_workspace& ws,
                      std::uint32_t* tight, exact_integer* coords, std::vector<std::uint32_t>& full)
{
    full.clear();
    const std::size_t w = p.ineqs.nrows();
    const std::size_t d = p.ineqs.ncols();
    const std::size_t z = p.tight_count;
    double largest = 0.0;
    std::size_t lead = 0;
    for (std::size_t j = 0; j < d; ++j) {
        if (!std::isfinite(approx[j]))
            return ray_name(k) + " is not finite";
        if (std::fabs(approx[j]) > largest) {
            largest = std::fabs(approx[j]);
            lead = j;
        }
    }
    // Over a power of two, so that its largest entry lies in [1/2, 1) as the
    // exact ray's scaled doubles do.
    int exponent = 0;
    if (largest > 0.0)
        std::frexp(largest, &exponent);
    for (std::size_t j = 0; j < d; ++j)
        ws.ray[j] = std::ldexp(approx[j], -exponent);
    p.products(p.rows, ws.ray.data(), ws.sums.data(), ws.magnitudes.data());

    // The tight rows: the smallest products relative to the row.
    std::vector<std::uint32_t>& near = ws.near;
    near.clear();
    const double* sums_at_ray = ws.sums.data();
    const double* inverse_sizes = p.rows.inverse_sizes.data();
    const double* values = p.values != nullptr ? p.values->values.row_data(k) : nullptr;
    const double* value_sizes = p.values != nullptr ? p.values->row_sizes.data() : nullptr;
    const auto by_products = [&](std::size_t i) {
        return std::fabs(sums_at_ray[i]) * inverse_sizes[i];
    };
    const auto by_values = [&](std::size_t i) {
        return value_sizes[i] > 0.0 ? std::fabs(values[i]) / value_sizes[i] : 0.0;
    };
    if (values != nullptr)
        closest_rows(w, by_values, z, ws.order, tight);
    else if (!within_hair(w, by_products, z, tight))
        closest_rows(w, by_products, z, ws.order, tight);
    exact_integer* v = ws.line.data();
    // The rows whose signs the line leaves to be tested: all but skip.
    const std::uint32_t* skip = tight;
    std::size_t skipped = z;
    if (!p.minors.line(tight, z, v, ws.minors, ws.ray.data()) &&
        !line_by_nullspace(p, tight, z, v)) {
        // Dependent tightest rows: a degenerate ray, whose rows within a
        // hair of zero may still cut out a line. Each of them is then
        // exactly zero at it.
        if (values != nullptr)
            rows_within_hair(w, by_values, near);
        else
            rows_within_hair(w, by_products, near);
        if (near.size() <= z || !line_by_nullspace(p, near.data(), near.size(), v))
            return ray_name(k) + " is not extreme: its " + std::to_string(z) +
                   " tightest inequalities and the equations do not cut out a line";
        skip = near.data();
        skipped = near.size();
    }
    scaled_doubles(v->raw(), d, ws.scaled.data());
    if (ws.scaled[lead] * ws.ray[lead] < 0.0)
        for (std::size_t j = 0; j < d; ++j) {
            fmpz_neg(v[j].raw(), v[j].raw());
            ws.scaled[j] = -ws.scaled[j];
        }
    double slack = p.reuse_products ? distance_in_ray_units(ws, lead)
                                    : std::numeric_limits<double>::infinity();
    if (!std::isfinite(slack)) {
        p.products(p.rows, ws.scaled.data(), ws.sums.data(), ws.magnitudes.data());
        slack = 0.0;
    }

    // The rows outside the tight set must all be positive, in one of the
    // two directions of the line: the first row decides which. A row's
    // bound is the rounding of its products plus |a|_1 times the slack: its
    // 1-norm summed in doubles, times 1 + 2^-30, exceeds |a|_1 and the
    // rounding of the bound itself for any width below 2^20. One pass
    // first counts the rows that the bounds leave open, nearly always the
    // tight ones alone.
    const double size_slack = (1.0 + 0x1p-30) * slack;
    const double* __restrict sums = ws.sums.data();
    const double* __restrict magnitudes = ws.magnitudes.data();
    const double* __restrict sizes = p.rows.sizes.data();
    const auto bound = [&](std::size_t i) {
        return rounding_bound(magnitudes[i], d) + sizes[i] * size_slack;
    };
    std::size_t open = 0;
    for (std::size_t i = 0; i < w; ++i)
        open += sums[i] > bound(i) ? 0 : 1;
    for (std::size_t t = 0; t < skipped; ++t)
        open -= ws.sums[skip[t]] > bound(skip[t]) ? 0 : 1;
    int direction = open == 0 ? 1 : 0;
    std::vector<std::uint32_t>& zeros = ws.zeros;
    zeros.clear();
    std::size_t next_skip = 0;
    for (std::size_t i = 0; i < w && open != 0; ++i) {
        if (next_skip < skipped && skip[next_skip] == i) {
            ++next_skip;
            continue;
        }
        const double sum = ws.sums[i];
        const double within = bound(i);
        const int sign = sum > within    ? 1
                         : sum < -within ? -1
                                         : exact_sign(p.ineqs.row_data(i), v, d);
        if (sign == 0) {
            zeros.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        if (direction == 0)
            direction = sign;
        else if (sign != direction)
            return ray_name(k) + ", recomputed exactly, violates inequality " +
                   std::to_string(i + 1);
    }
    if (direction == 0)
        return ray_name(k) + " spans a line of the cone: the cone is not pointed";
    if (skip != tight || !zeros.empty()) {
        full.resize(skipped + zeros.size());
        std::merge(skip, skip + skipped, zeros.begin(), zeros.end(), full.begin());
    }
    // Swapped, not copied: the workspace's entries are written afresh for the next ray.
    for (std::size_t j = 0; j < d; ++j) {
        fmpz_swap(coords[j].raw(), v[j].raw());
        if (direction < 0)
            fmpz_neg(coords[j].raw(), coords[j].raw());
    }
    return {};
}

// A hash of a set of rows that is a sum over its rows, so that dropping one
// is a subtraction.
std::uint64_t row_hash(std::uint32_t row)
{
    std::uint64_t x = (row + 0x9e3779b97f4a7c15ULL) * 0xbf58476d1ce4e5b9ULL;
    return x ^ (x >> 31);
}

// How many degenerate rays the proof takes of p rays.
std::size_t max_degenerate_rays(std::size_t p) { return 64 + p / 16; }

// A degenerate ray: its tight rows and the tight sets S of its edges
// (edges_at_degenerate_ray), each ascending, one after another, with their
// ends in edge_ends.
struct degenerate_ray {
    std::uint32_t ray = 0;
    std::vector<std::uint32_t> rows;
    std::vector<std::uint32_t> edge_rows;
    std::vector<std::size_t> edge_ends;
};

// The edges at a degenerate extreme ray v of the cone C with tight rows F:
// the extreme rays of its tangent cone T = {x : a_i . x >= 0 (i in F),
// E x = 0}, whose lineality is v's line since F and E have rank d - 1. Near
// v the cone C is v + T, so the faces of C at v are those of T: a ray e of
// T (modulo the line) stands for the 2-face G = {x in C : a_i . x = 0, i in
// S} with S = {i in F : a_i . e = 0}, and every 2-face at v is one of these.
// G is a pointed 2-dimensional cone: it holds exactly one extreme ray u of
// C besides v, and any extreme ray of C tight at every row of S lies in G,
// so is an extreme ray of G, v or u. T is solved by the exact engine, so
// the sets are exact. A 2-face of a cone of rank z + 1 + rank(E) is cut out
// by rows of rank z - 1, so S has at least z - 1 rows. False where T is not
// as said (never at an extreme ray).
bool edges_at_degenerate_ray(const exact_matrix& ineqs, const exact_matrix& eqs, std::size_t z,
                             const Moravex::exact_memory_scope& memory, degenerate_ray& at)
{
    const std::size_t d = ineqs.ncols();
    const std::size_t t = at.rows.size();
    const std::size_t k = eqs.nrows();
    // An equation as two opposite inequalities.
    exact_matrix rows(t + 2 * k, d);
    for (std::size_t i = 0; i < t; ++i)
        for (std::size_t j = 0; j < d; ++j)
            rows(i, j) = ineqs(at.rows[i], j);
    for (std::size_t q = 0; q < k; ++q)
        for (std::size_t j = 0; j < d; ++j) {
            rows(t + 2 * q, j) = eqs(q, j);
            rows(t + 2 * q + 1, j) = -eqs(q, j);
        }
    const cone_request<exact_arithmetic> request{exact_arithmetic{&memory},
                                                 false,
                                                 lexicographic_rows,
                                                 true,
                                                 true,
                                                 true,
                                                 log_context{0, 0, std::clog},
                                                 1,
                                                 nullptr,
                                                 nullptr};
    cone_generators<exact_integer> tangent;
    pairing_description(rows, request, tangent);
    if (tangent.lineality.nrows() != 1)
        return false;
    at.edge_rows.clear();
    at.edge_ends.clear();
    for (std::size_t e = 0; e < tangent.rays.nrows(); ++e) {
        for (std::size_t i = 0; i < t; ++i)
            if (tangent.ray_values(e, i).sign() == 0)
                at.edge_rows.push_back(at.rows[i]);
        const std::size_t begin = at.edge_ends.empty() ? 0 : at.edge_ends.back();
        if (at.edge_rows.size() - begin + 1 < z)
            return false;
        at.edge_ends.push_back(at.edge_rows.size());
    }
    return true;
}

// The test of completeness over the tight sets: of the simple rays (p sets
// of z rows, ascending, one after another; a degenerate ray's set is not
// read) and of the degenerate ones. The empty string when every ray is
// distinct and each edge at each ray leads to another ray of the set: for a
// simple ray v with tight set Z, the edge that drops row i of Z leads to the
// ray other than v tight at Z - i; for a degenerate one, each edge's set S
// (edges_at_degenerate_ray) to the ray other than v tight at S. Such a
// ray, where the set has one, is the edge's other end (the 2-face's only
// extreme ray besides v), so the set is closed under adjacency. Simple sets
// are sorted by their hashes and compared row by row only where hashes
// meet; the degenerate rays, few, are found through their rows.
std::string find_missing_ray(const std::vector<std::uint32_t>& tight, std::size_t p, std::size_t z,
                             const std::vector<degenerate_ray>& degenerate)
{
    const auto set_of = [&](std::size_t r) { return tight.data() + r * z; };
    std::vector<char> is_degenerate(p, 0);
    for (const degenerate_ray& one : degenerate)
        is_degenerate[one.ray] = 1;
    std::vector<std::uint64_t> totals(p, 0);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> by_hash;
    by_hash.reserve(p - degenerate.size());
    for (std::size_t r = 0; r < p; ++r) {
        if (is_degenerate[r])
            continue;
        for (std::size_t t = 0; t < z; ++t)
            totals[r] += row_hash(set_of(r)[t]);
        by_hash.push_back({totals[r], static_cast<std::uint32_t>(r)});
    }
    const std::size_t simple = by_hash.size();
    std::sort(by_hash.begin(), by_hash.end());
    for (std::size_t q = 0; q < simple;) {
        std::size_t end = q + 1;
        while (end < simple && by_hash[end].first == by_hash[q].first)
            ++end;
        for (std::size_t a = q; a < end; ++a)
            for (std::size_t b = a + 1; b < end; ++b)
                if (std::equal(set_of(by_hash[a].second), set_of(by_hash[a].second) + z,
                               set_of(by_hash[b].second)))
                    return "rays " + std::to_string(by_hash[a].second + 1) + " and " +
                           std::to_string(by_hash[b].second + 1) + " are the same ray";
        q = end;
    }
    // A ray's tight set decides the ray: a simple and a degenerate one
    // differ in size, and degenerate ones are compared here.
    std::vector<std::size_t> by_rows(degenerate.size());
    std::iota(by_rows.begin(), by_rows.end(), std::size_t{0});
    std::sort(by_rows.begin(), by_rows.end(), [&](std::size_t a, std::size_t b) {
        return degenerate[a].rows < degenerate[b].rows;
    });
    for (std::size_t q = 0; q + 1 < by_rows.size(); ++q)
        if (degenerate[by_rows[q]].rows == degenerate[by_rows[q + 1]].rows)
            return "rays " + std::to_string(degenerate[by_rows[q]].ray + 1) + " and " +
                   std::to_string(degenerate[by_rows[q + 1]].ray + 1) + " are the same ray";
    if (z == 0)
        return {};

    // Whether a degenerate ray other than the one at position skip is tight
    // at every row of the ascending set S (n rows); the candidates are those
    // tight at its first row.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> row_index;  // (row, degenerate ray)
    for (std::size_t j = 0; j < degenerate.size(); ++j)
        for (const std::uint32_t row : degenerate[j].rows)
            row_index.push_back({row, static_cast<std::uint32_t>(j)});
    std::sort(row_index.begin(), row_index.end());
    const auto degenerate_ray_at = [&](const std::uint32_t* S, std::size_t n, std::size_t skip) {
        if (n == 0)
            return degenerate.size() > (skip < degenerate.size() ? 1u : 0u);
        auto it = std::lower_bound(row_index.begin(), row_index.end(),
                                   std::pair<std::uint32_t, std::uint32_t>{S[0], 0});
        for (; it != row_index.end() && it->first == S[0]; ++it)
            if (it->second != skip && std::includes(degenerate[it->second].rows.begin(),
                                                    degenerate[it->second].rows.end(), S, S + n))
                return true;
        return false;
    };

    // One key per simple ray and dropped row: the set less that row.
    struct key {
        std::uint64_t hash;
        std::uint32_t ray;
        std::uint32_t dropped;  // position in the ray's tight set
    };
    const auto row_at = [&](const key& k, std::size_t t) {
        return set_of(k.ray)[t < k.dropped ? t : t + 1];
    };
    const auto by_number = [](const key& a, const key& b) {
        return a.hash < b.hash ||
               (a.hash == b.hash && (a.ray < b.ray || (a.ray == b.ray && a.dropped < b.dropped)));
    };
    // Sorted as by_number orders them: each key goes straight to the bucket
    // of its hash's top bits (a few keys each), and the buckets are sorted
    // one by one in the cache, where one sort of them all took a tenth of
    // the proof (points8x100-V).
    const std::size_t count = simple * z;
    unsigned top_bits = 1;
    while (top_bits < 24 && (std::size_t{8} << top_bits) < count)
        ++top_bits;
    const auto bucket_of = [&](std::uint64_t hash) {
        return static_cast<std::size_t>(hash >> (64 - top_bits));
    };
    std::vector<std::size_t> starts((std::size_t{1} << top_bits) + 1, 0);
    for (std::size_t r = 0; r < p; ++r)
        if (!is_degenerate[r])
            for (std::size_t t = 0; t < z; ++t)
                ++starts[bucket_of(totals[r] - row_hash(set_of(r)[t])) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<key> keys(count);
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t r = 0; r < p; ++r)
        if (!is_degenerate[r])
            for (std::size_t t = 0; t < z; ++t) {
                const std::uint64_t hash = totals[r] - row_hash(set_of(r)[t]);
                keys[next[bucket_of(hash)]++] = {hash, static_cast<std::uint32_t>(r),
                                                 static_cast<std::uint32_t>(t)};
            }
    for (std::size_t b = 0; b + 1 < starts.size(); ++b)
        if (starts[b + 1] - starts[b] > 1)
            std::sort(keys.begin() + static_cast<std::ptrdiff_t>(starts[b]),
                      keys.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]), by_number);
    const auto compare = [&](const key& a, const key& b) {
        for (std::size_t t = 0; t + 1 < z; ++t) {
            const std::uint32_t x = row_at(a, t);
            const std::uint32_t y = row_at(b, t);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return 0;
    };
    std::vector<std::uint32_t> dropped_set(z - 1);
    for (std::size_t q = 0; q < keys.size();) {
        std::size_t end = q + 1;
        while (end < keys.size() && keys[end].hash == keys[q].hash)
            ++end;
        if (end - q == 2 && compare(keys[q], keys[q + 1]) == 0) {
            q = end;
            continue;
        }
        // Sets that share a hash: each set must come exactly twice, or once
        // where a degenerate ray is tight at it.
        std::sort(keys.begin() + static_cast<std::ptrdiff_t>(q),
                  keys.begin() + static_cast<std::ptrdiff_t>(end), [&](const key& a, const key& b) {
                      const int c = compare(a, b);
                      return c < 0 || (c == 0 && by_number(a, b));
                  });
        for (std::size_t s = q; s < end;) {
            std::size_t same = s + 1;
            while (same < end && compare(keys[s], keys[same]) == 0)
                ++same;
            const key& k = keys[s];
            bool led = same - s == 2;
            if (same - s == 1) {
                for (std::size_t t = 0; t + 1 < z; ++t)
                    dropped_set[t] = row_at(k, t);
                led = degenerate_ray_at(dropped_set.data(), z - 1, degenerate.size());
            }
            if (!led) {
                const std::string where = ray_name(k.ray) + " without inequality " +
                                          std::to_string(set_of(k.ray)[k.dropped] + 1) +
                                          " of its tight ones";
                return same - s == 1 ? where + " leads to no other ray: at least one ray is missing"
                                     : where + " leads to more than one other ray";
            }
            s = same;
        }
        q = end;
    }

    // The edges at the degenerate rays.
    const auto simple_ray_at = [&](const std::uint32_t* S, std::size_t n) {
        if (n + 1 != z)
            return false;
        std::uint64_t hash = 0;
        for (std::size_t t = 0; t < n; ++t)
            hash += row_hash(S[t]);
        auto it = std::lower_bound(keys.begin(), keys.end(), hash,
                                   [](const key& k, std::uint64_t h) { return k.hash < h; });
        for (; it != keys.end() && it->hash == hash; ++it) {
            std::size_t t = 0;
            while (t < n && row_at(*it, t) == S[t])
                ++t;
            if (t == n)
                return true;
        }
        return false;
    };
    for (std::size_t j = 0; j < degenerate.size(); ++j) {
        const degenerate_ray& one = degenerate[j];
        std::size_t begin = 0;
        for (const std::size_t end : one.edge_ends) {
            const std::uint32_t* S = one.edge_rows.data() + begin;
            const std::size_t n = end - begin;
            if (!simple_ray_at(S, n) && !degenerate_ray_at(S, n, j))
                return ray_name(one.ray) +
                       " has an edge that leads to no other ray: at least one ray is missing";
            begin = end;
        }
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
    const line_by_minors minors(ineqs, eqs);
    const std::size_t z = d - 1 - eq_rank;
    const ray_problem problem{
        ineqs, eqs, rows, minors, products_kernel_for(d), z, values, d < (std::size_t{1} << 20)};

    // The first ray that fails settles it: on a degenerate answer that is
    // nearly always the first ray, and the rest are not recomputed.
    std::vector<std::uint32_t> tight(p * z);
    exact_matrix coords(p, d);
    std::vector<std::string> faults(p);
    // The tight rows of each degenerate ray, empty for a simple one.
    std::vector<std::vector<std::uint32_t>> full_sets(p);
    std::atomic<bool> failed{false};
    // Where GMP or FLINT run short, the recomputation stops at its next ray
    // with std::bad_alloc, as an exact solve does; unchecked, it went on
    // through the reserve and ended the process (a Python solve of doubles
    // under an address-space limit).
    const Moravex::exact_memory_scope memory;
    // Blocks of rays taken in turn, so that the calling thread, which alone
    // asks the host whether to stop (Ctrl-C in Python or Octave), works until
    // the last block is taken: with one equal share each, it waited for the
    // slowest share without asking (0.1 to 0.6 s on points8x100-V).
    constexpr std::size_t block_rays = 64;
    const std::size_t blocks = (p + block_rays - 1) / block_rays;
    // Threads only where the rays are many, as before the blocks.
    constexpr std::size_t fewest_rays_to_share = 4096;
    const unsigned used_threads = p < fewest_rays_to_share ? 1 : threads;
    struct thread_part {
        thread_part(std::thread::id caller, const Moravex::exact_memory_scope& memory,
                    std::size_t w, std::size_t d)
            : integers(caller), share(&memory), space(w, d)
        {
        }
        const detail::worker_integers integers;
        const Moravex::exact_memory_share share;
        ray_workspace space;
    };
    const std::thread::id caller = std::this_thread::get_id();
    detail::run_blocks(
        blocks, used_threads, [&] { return thread_part(caller, memory, ineqs.nrows(), d); },
        [&](thread_part& part, std::size_t b) {
            const std::size_t end = std::min(p, (b + 1) * block_rays);
            for (std::size_t k = b * block_rays; k < end && !failed.load(std::memory_order_relaxed);
                 ++k) {
                Moravex::check_exact_memory();
                faults[k] =
                    recompute(problem, rays.row_data(k), k, part.space, tight.data() + k * z,
                              coords.mutable_data() + k * d, full_sets[k]);
                if (!faults[k].empty())
                    failed.store(true, std::memory_order_relaxed);
            }
        },
        [](std::size_t) { interrupt_point(); }, [] {});
    Moravex::check_exact_memory();
    for (const std::string& fault : faults)
        if (!fault.empty()) {
            out.reason = fault;
            return out;
        }
    std::vector<degenerate_ray> degenerate;
    for (std::size_t k = 0; k < p; ++k)
        if (!full_sets[k].empty()) {
            degenerate.emplace_back();
            degenerate.back().ray = static_cast<std::uint32_t>(k);
            degenerate.back().rows = std::move(full_sets[k]);
        }
    full_sets = std::vector<std::vector<std::uint32_t>>();
    // Each degenerate ray costs a small exact solve: beyond a few the exact
    // engine does better on the whole.
    if (degenerate.size() > max_degenerate_rays(p)) {
        out.reason = std::to_string(degenerate.size()) + " of the rays are degenerate";
        return out;
    }
    for (degenerate_ray& one : degenerate) {
        Moravex::check_exact_memory();
        interrupt_point();
        if (!edges_at_degenerate_ray(ineqs, eqs, z, memory, one)) {
            out.reason = ray_name(one.ray) + " is not an extreme ray";
            return out;
        }
    }
    out.every_ray_extreme = true;
    out.degenerate_rays = degenerate.size();
    out.reason = find_missing_ray(tight, p, z, degenerate);
    out.complete = out.reason.empty();
    out.rays = std::move(coords);
    return out;
}

}  // namespace vorlith
