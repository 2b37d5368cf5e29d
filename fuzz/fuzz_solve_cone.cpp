// The solver on small cones decoded from the input, under every option value.
// Input layout, one byte each, missing bytes read as 0:
//   m (inequalities, mod 9), n - 1 (unknowns, mod 6), k (equations, mod 4),
//   order + 2 (mod 13, so -2 .. 10), option bits (0 edges, 1-3 the edge
//   options inverted, 4 three threads, 5 the pairing engine, 6 other nonzero
//   flag values, 7 the log), tolerance (mod 8; bit 4
//   picks wild_values, else bit 5 magnitude_values, instead of entry_values),
//   then the m * n inequality and
//   k * n equation entries, each a byte mod 12 into the table of values.
// Systems with NaN or infinite entries and tolerances of 1 or more must be
// refused with std::invalid_argument; every other run must keep the outputs'
// shapes, edge numbering and counters consistent. For the tolerances of the first tier, where the entries'
// smallest nonzero value lies far above the tolerance, the rays, lineality
// and edges must also be exactly those of a brute-force enumeration. The
// same system, each row scaled by a power of two to integers (no digit
// changed), is solved in exact arithmetic too, and checked against an exact
// brute-force enumeration with no tolerance at all; the magnitude table
// (entries up to 1e18, subnormals, integers beyond 2^53) is where one
// absolute tolerance cannot hold the data, so there only the exact answer is
// compared. The exact answer is checked from both engines.
#include "fuzz/cone_oracle.hpp"
#include "fuzz/cone_oracle_exact.hpp"
#include "fuzz/byte_reader.hpp"
#include "fuzz/fuzz_check.hpp"
#include "numeric/matrix.hpp"
#include "solver/solve_cone.hpp"
#include "solver/solve_cone_exact.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Moravex::matrix;
using vorlith::fuzz::dense_row;
using vorlith::fuzz::dense_rows;

// Zero is listed twice: degenerate cones are where the method is most fragile.
constexpr double entry_values[] = {0, 1, -1, 0.5, -0.5, 2, -2, 1.5, -1.5, 0, 1, -1};
constexpr std::size_t entry_count = sizeof entry_values / sizeof entry_values[0];
// Entries that no exact answer is expected for, but that must not harm the solver.
constexpr double wild_values[] = {0,
                                  1,
                                  -1,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  1e300,
                                  -1e300,
                                  1e-300,
                                  0.5,
                                  2,
                                  -2};
static_assert(sizeof wild_values == sizeof entry_values, "both tables are indexed alike");
// Finite entries of very different sizes, each exact in binary: the double
// engine may lose or distort rays here, the exact one must not.
constexpr double magnitude_values[] = {
    0, 1, -1, 1e18, -1e18, 1152921504606846976.0, -1e17, 3e-310, -5e-324, 1e-18, 1e8 + 1, 0};
static_assert(sizeof magnitude_values == sizeof entry_values, "all tables are indexed alike");

// The first exact_tiers tolerances get the full comparison with brute force.
constexpr double tolerances[] = {1e-8, 1e-12, 1e-10, 1e-9,
                                 0.0,  1e-6,  0.25,  std::numeric_limits<double>::infinity()};
constexpr std::size_t exact_tiers = 4;

using vorlith::fuzz::byte_reader;

struct fuzz_case {
    std::size_t m = 0;
    std::size_t n = 1;
    std::size_t k = 0;
    int order = 0;
    int want_edges = 0;
    int filter_by_next = 1;
    int edge_test_per_ray = 1;
    int filter_edges = 1;
    int threads = 1;
    vorlith::cone_engine engine = vorlith::cone_engine::edges;
    bool log = false;
    bool wild = false;
    bool magnitude = false;  // entries from magnitude_values; only the exact answer is compared
    std::size_t tier = 0;
    double eps = 1e-8;
    dense_rows ineqs;
    dense_rows eqs;
};

// A flag: zero, or one of two nonzero values, since any nonzero value means on.
int flag(std::uint8_t bits, int bit, bool other_value)
{
    if (((bits >> bit) & 1u) == 0)
        return 0;
    return other_value ? -7 : 1;
}

fuzz_case decode(const std::uint8_t* data, std::size_t size)
{
    byte_reader in(data, size);
    fuzz_case c;
    c.m = in.next() % 9u;
    c.n = 1 + in.next() % 6u;
    c.k = in.next() % 4u;
    c.order = static_cast<int>(in.next() % 13u) - 2;
    const std::uint8_t bits = in.next();
    const bool other = (bits & 0x40u) != 0;
    c.want_edges = flag(bits, 0, other);
    // Stored inverted, so that the all-zero input runs with the defaults.
    c.filter_by_next = flag(static_cast<std::uint8_t>(~bits), 1, other);
    c.edge_test_per_ray = flag(static_cast<std::uint8_t>(~bits), 2, other);
    c.filter_edges = flag(static_cast<std::uint8_t>(~bits), 3, other);
    c.threads = (bits & 0x10u) != 0 ? 3 : 1;
    c.engine = (bits & 0x20u) != 0 ? vorlith::cone_engine::pairs : vorlith::cone_engine::edges;
    c.log = (bits & 0x80u) != 0;
    const std::uint8_t tolerance = in.next();
    c.tier = tolerance % (sizeof tolerances / sizeof tolerances[0]);
    c.eps = tolerances[c.tier];
    c.wild = (tolerance & 0x10u) != 0;
    c.magnitude = !c.wild && (tolerance & 0x20u) != 0;
    const double* values = c.wild ? wild_values : c.magnitude ? magnitude_values : entry_values;
    const auto read_rows = [&](std::size_t count, dense_rows& rows) {
        rows.assign(count, dense_row(c.n, 0.0));
        for (dense_row& row : rows)
            for (double& x : row)
                x = values[in.next() % entry_count];
    };
    read_rows(c.m, c.ineqs);
    read_rows(c.k, c.eqs);
    return c;
}

matrix<double> to_matrix(const dense_rows& rows, std::size_t n)
{
    matrix<double> result(rows.size(), n);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < n; ++j)
            result(i, j) = rows[i][j];
    return result;
}

dense_row row_of(const matrix<double>& a, std::size_t i)
{
    return dense_row(a.row_data(i), a.row_data(i) + a.ncols());
}

struct run_result {
    matrix<double> rays;
    matrix<double> lineality;
    matrix<double> ray_values;
    matrix<std::size_t> edges;
    std::int64_t rays_constructed = 0;
    std::int64_t edges_constructed = 0;
};

bool same(const matrix<double>& a, const matrix<double>& b)
{
    if (a.nrows() != b.nrows() || a.ncols() != b.ncols())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double x = a.data()[i];
        const double y = b.data()[i];
        if (!(x == y || (std::isnan(x) && std::isnan(y))))
            return false;
    }
    return true;
}

bool same(const matrix<std::size_t>& a, const matrix<std::size_t>& b)
{
    return a.nrows() == b.nrows() && a.ncols() == b.ncols() &&
           std::equal(a.data(), a.data() + a.size(), b.data());
}

run_result run(const fuzz_case& c, bool log)
{
    const matrix<double> ineqs = to_matrix(c.ineqs, c.n);
    const matrix<double> eqs = to_matrix(c.eqs, c.n);
    run_result r;
    // Whatever the outputs held before must not matter; edges must stay as they are
    // when they are not wanted.
    r.rays = matrix<double>(2, 7);
    r.lineality = matrix<double>(1, 1);
    r.ray_values = matrix<double>(3, 3);
    r.edges = matrix<std::size_t>(1, 2);
    r.edges(0, 0) = 41;
    r.edges(0, 1) = 42;
    r.rays_constructed = -12345;
    r.edges_constructed = -12345;
    std::ostringstream log_text;
    std::size_t last_iteration = 0;
    // Each run starts the random order afresh, so that both runs agree.
    std::uint32_t random_state = 0;
    vorlith::solver_params params{ineqs,
                                  eqs,
                                  r.rays,
                                  r.lineality,
                                  r.ray_values,
                                  r.edges,
                                  r.rays_constructed,
                                  r.edges_constructed,
                                  c.want_edges,
                                  c.order,
                                  c.filter_by_next,
                                  c.edge_test_per_ray,
                                  c.filter_edges,
                                  c.eps,
                                  0,
                                  log ? 1 : 0,
                                  log_text,
                                  c.threads,
                                  nullptr,
                                  &random_state};
    params.engine = c.engine;
    params.progress = [&](std::size_t iteration, std::size_t inequalities, std::size_t) {
        FUZZ_CHECK(inequalities == c.m, "progress names another inequality count");
        FUZZ_CHECK(iteration >= last_iteration && iteration <= c.m, "progress out of order");
        last_iteration = iteration;
    };
    vorlith::solve_cone(params);
    return r;
}

void check_structure(const fuzz_case& c, const run_result& r)
{
    const std::size_t p = r.rays.nrows();
    FUZZ_CHECK(r.rays.ncols() == c.n, "rays need one column per unknown");
    FUZZ_CHECK(r.lineality.ncols() == c.n, "lineality needs one column per unknown");
    FUZZ_CHECK(r.lineality.nrows() <= c.n, "more lineality vectors than unknowns");
    FUZZ_CHECK(r.ray_values.nrows() == p && r.ray_values.ncols() == c.m,
               "ray_values must be rays x inequalities");
    FUZZ_CHECK(r.rays_constructed >= static_cast<std::int64_t>(p), "fewer rays made than returned");
    FUZZ_CHECK(r.edges_constructed >= 0, "negative edge count");
    if (c.want_edges == 0) {
        FUZZ_CHECK(r.edges.nrows() == 1 && r.edges.ncols() == 2 && r.edges(0, 0) == 41 &&
                       r.edges(0, 1) == 42,
                   "edges changed although not wanted");
        return;
    }
    const std::size_t e = r.edges.nrows();
    FUZZ_CHECK(r.edges.ncols() == 2, "edges need two columns");
    FUZZ_CHECK(r.edges_constructed >= static_cast<std::int64_t>(e),
               "fewer edges made than returned");
    std::set<std::pair<std::size_t, std::size_t>> seen;
    for (std::size_t q = 0; q < e; ++q) {
        const std::size_t a = r.edges(q, 0);
        const std::size_t b = r.edges(q, 1);
        FUZZ_CHECK(a < p && b < p, "edge names a row beyond the rays");
        FUZZ_CHECK(a != b, "edge joins a ray to itself");
        FUZZ_CHECK(seen.insert({std::min(a, b), std::max(a, b)}).second, "edge listed twice");
    }
}

double norm_inf(const dense_row& x)
{
    double largest = 0.0;
    for (double v : x)
        largest = std::max(largest, std::fabs(v));
    return largest;
}

double norm1(const dense_row& x)
{
    double sum = 0.0;
    for (double v : x)
        sum += std::fabs(v);
    return sum;
}

double dot(const dense_row& a, const dense_row& x)
{
    double sum = 0.0;
    for (std::size_t j = 0; j < a.size(); ++j)
        sum += a[j] * x[j];
    return sum;
}

void check_against_brute_force(const fuzz_case& c, const run_result& r)
{
    using vorlith::fuzz::oracle_zero;
    const std::size_t p = r.rays.nrows();
    const std::size_t n = c.n;
    for (std::size_t i = 0; i < r.rays.size(); ++i)
        FUZZ_CHECK(std::isfinite(r.rays.data()[i]), "ray coordinate not finite");
    for (std::size_t i = 0; i < r.ray_values.size(); ++i)
        FUZZ_CHECK(std::isfinite(r.ray_values.data()[i]), "ray value not finite");
    for (std::size_t i = 0; i < r.lineality.size(); ++i)
        FUZZ_CHECK(std::isfinite(r.lineality.data()[i]), "lineality entry not finite");

    // Lineality: in the kernel of every row, independent, and as many as there are.
    dense_rows lineality;
    for (std::size_t q = 0; q < r.lineality.nrows(); ++q) {
        const dense_row x = row_of(r.lineality, q);
        const double scale = norm_inf(x);
        FUZZ_CHECK(scale > 0.0, "zero lineality vector");
        for (const dense_rows* rows : {&c.ineqs, &c.eqs})
            for (const dense_row& a : *rows)
                FUZZ_CHECK(std::fabs(dot(a, x)) <= oracle_zero * scale * std::max(1.0, norm1(a)),
                           "lineality vector outside the kernel");
        lineality.push_back(x);
    }
    FUZZ_CHECK(vorlith::fuzz::rank_of(lineality, n) == lineality.size(),
               "lineality vectors are dependent");
    const vorlith::fuzz::cone_facts facts = vorlith::fuzz::brute_force_cone(c.ineqs, c.eqs, n);
    FUZZ_CHECK(lineality.size() == facts.lineality_dim, "lineality basis of the wrong size");

    // Rays: in the cone, with values equal to the inequalities at them, extreme,
    // one per extreme ray.
    std::vector<std::uint32_t> zero_sets;
    for (std::size_t k = 0; k < p; ++k) {
        const dense_row x = row_of(r.rays, k);
        const double scale = norm_inf(x);
        FUZZ_CHECK(scale > 0.0, "zero ray");
        for (const dense_row& e : c.eqs)
            FUZZ_CHECK(std::fabs(dot(e, x)) <= oracle_zero * scale * std::max(1.0, norm1(e)),
                       "ray violates an equation");
        for (std::size_t i = 0; i < c.m; ++i) {
            const dense_row& a = c.ineqs[i];
            const double value = dot(a, x);
            const double zero = oracle_zero * scale * std::max(1.0, norm1(a));
            FUZZ_CHECK(value >= -zero, "ray violates an inequality");
            // Entries below eps are stored as exact zeros, in coordinates and values alike.
            const double slack = zero + 2 * c.eps * norm1(a) + c.eps;
            FUZZ_CHECK(std::fabs(r.ray_values(k, i) - value) <= slack,
                       "ray value differs from the inequality at the ray");
        }
        if (c.k == 0) {
            // Without equations the rays come back normalised: first entry above eps is +-1.
            for (std::size_t j = 0; j < n; ++j) {
                const double v = r.rays(k, j);
                if (std::fabs(v) > c.eps) {
                    FUZZ_CHECK(std::fabs(v) == 1.0, "ray not normalised");
                    break;
                }
            }
        }
        zero_sets.push_back(vorlith::fuzz::zero_set(c.ineqs, x));
    }
    std::vector<std::uint32_t> sorted = zero_sets;
    std::sort(sorted.begin(), sorted.end());
    FUZZ_CHECK(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(),
               "two rays on the same face: parallel or not extreme");
    FUZZ_CHECK(sorted == facts.ray_zero_sets, "rays differ from the cone's extreme rays");

    if (c.want_edges == 0)
        return;
    std::set<std::pair<std::size_t, std::size_t>> reported;
    for (std::size_t q = 0; q < r.edges.nrows(); ++q) {
        const std::size_t a = r.edges(q, 0);
        const std::size_t b = r.edges(q, 1);
        reported.insert({std::min(a, b), std::max(a, b)});
    }
    for (std::size_t a = 0; a < p; ++a)
        for (std::size_t b = a + 1; b < p; ++b) {
            const bool is_edge = vorlith::fuzz::adjacent(c.ineqs, c.eqs, n, facts.lineality_dim,
                                                         zero_sets[a], zero_sets[b]);
            FUZZ_CHECK(is_edge == (reported.count({a, b}) == 1),
                       is_edge ? "an edge is missing" : "two rays reported adjacent are not");
        }
}

using vorlith::fuzz::integer_row;
using vorlith::fuzz::integer_rows;

// Each row times the power of two that makes all its entries integers: the
// doubles' exact values, so the cone stays the same.
integer_rows scaled_to_integers(const dense_rows& rows)
{
    integer_rows out;
    for (const dense_row& row : rows) {
        // x = mantissa * 2^(exponent - 53) with an integral 53-bit mantissa.
        int lowest = 0;
        for (double x : row)
            if (x != 0.0) {
                int exponent = 0;
                std::frexp(x, &exponent);
                lowest = std::min(lowest, exponent - 53);
            }
        integer_row r;
        for (double x : row) {
            int exponent = 0;
            const double fraction = std::frexp(x, &exponent);
            mpz_class value(std::ldexp(fraction, 53));
            if (x != 0.0)
                value <<= static_cast<mp_bitcnt_t>(exponent - 53 - lowest);
            r.push_back(value);
        }
        out.push_back(r);
    }
    return out;
}

vorlith::integer_matrix to_integer_matrix(const integer_rows& rows, std::size_t n)
{
    vorlith::integer_matrix m(rows.size(), n);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < n; ++j)
            m(i, j) = rows[i][j];
    return m;
}

integer_row exact_row(const vorlith::integer_matrix& m, std::size_t i)
{
    return integer_row(m.entries.begin() + static_cast<std::ptrdiff_t>(i * m.cols),
                       m.entries.begin() + static_cast<std::ptrdiff_t>((i + 1) * m.cols));
}

bool is_primitive(const integer_row& x)
{
    mpz_class g = 0;
    for (const mpz_class& v : x)
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), v.get_mpz_t());
    return g == 1;
}

vorlith::exact_cone run_exact(const fuzz_case& c, const integer_rows& ineqs,
                              const integer_rows& eqs, vorlith::cone_engine engine)
{
    vorlith::exact_options options;
    options.want_edges = c.want_edges != 0;
    options.order = c.order;
    options.filter_by_next = c.filter_by_next != 0;
    options.edge_test_per_ray = c.edge_test_per_ray != 0;
    options.filter_edges = c.filter_edges != 0;
    options.threads = c.threads;
    std::uint32_t random_state = 0;
    options.random_state = &random_state;
    options.engine = engine;
    return vorlith::solve_cone_exact(to_integer_matrix(ineqs, c.n), to_integer_matrix(eqs, c.n),
                                     options);
}

// Exact answers, compared exactly: rays primitive, in the cone, extreme and
// one per extreme ray, with their exact values; the lineality basis in the
// kernel and of the right size; the edges exactly the adjacent pairs.
void check_exact(const fuzz_case& c, vorlith::cone_engine engine)
{
    using namespace vorlith::fuzz;
    const integer_rows ineqs = scaled_to_integers(c.ineqs);
    const integer_rows eqs = scaled_to_integers(c.eqs);
    const vorlith::exact_cone r = run_exact(c, ineqs, eqs, engine);
    const std::size_t n = c.n;
    const std::size_t p = r.rays.rows;
    FUZZ_CHECK(r.rays.cols == n && r.lineality.cols == n,
               "exact outputs need one column per unknown");
    FUZZ_CHECK(r.ray_values.rows == p && r.ray_values.cols == c.m,
               "exact ray_values must be rays x inequalities");
    FUZZ_CHECK(r.rays_constructed >= static_cast<std::int64_t>(p),
               "fewer exact rays made than returned");

    integer_rows lineality;
    for (std::size_t q = 0; q < r.lineality.rows; ++q) {
        const integer_row x = exact_row(r.lineality, q);
        for (const integer_rows* rows : {&ineqs, &eqs})
            for (const integer_row& a : *rows)
                FUZZ_CHECK(exact_dot(a, x) == 0, "exact lineality vector outside the kernel");
        lineality.push_back(x);
    }
    FUZZ_CHECK(exact_rank(lineality, n) == lineality.size(),
               "exact lineality vectors are dependent");
    const exact_cone_facts facts = brute_force_cone_exact(ineqs, eqs, n);
    FUZZ_CHECK(lineality.size() == facts.lineality_dim, "exact lineality basis of the wrong size");

    std::vector<std::uint32_t> zero_sets;
    for (std::size_t k = 0; k < p; ++k) {
        const integer_row x = exact_row(r.rays, k);
        FUZZ_CHECK(is_primitive(x), "exact ray not primitive");
        for (const integer_row& e : eqs)
            FUZZ_CHECK(exact_dot(e, x) == 0, "exact ray violates an equation");
        for (std::size_t i = 0; i < c.m; ++i) {
            const mpz_class value = exact_dot(ineqs[i], x);
            FUZZ_CHECK(value >= 0, "exact ray violates an inequality");
            FUZZ_CHECK(r.ray_values(k, i) == value,
                       "exact ray value differs from the inequality at the ray");
        }
        zero_sets.push_back(exact_zero_set(ineqs, x));
    }
    std::vector<std::uint32_t> sorted = zero_sets;
    std::sort(sorted.begin(), sorted.end());
    FUZZ_CHECK(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(),
               "two exact rays on the same face: parallel or not extreme");
    FUZZ_CHECK(sorted == facts.ray_zero_sets, "exact rays differ from the cone's extreme rays");

    if (c.want_edges == 0)
        return;
    FUZZ_CHECK(r.edges.ncols() == 2 || r.edges.nrows() == 0, "exact edges need two columns");
    std::set<std::pair<std::size_t, std::size_t>> reported;
    for (std::size_t q = 0; q < r.edges.nrows(); ++q) {
        const std::size_t a = r.edges(q, 0);
        const std::size_t b = r.edges(q, 1);
        FUZZ_CHECK(a < p && b < p && a != b, "exact edge does not join two rays");
        FUZZ_CHECK(reported.insert({std::min(a, b), std::max(a, b)}).second,
                   "exact edge listed twice");
    }
    for (std::size_t a = 0; a < p; ++a)
        for (std::size_t b = a + 1; b < p; ++b) {
            const bool is_edge =
                adjacent_exact(ineqs, eqs, n, facts.lineality_dim, zero_sets[a], zero_sets[b]);
            FUZZ_CHECK(is_edge == (reported.count({a, b}) == 1),
                       is_edge ? "an exact edge is missing"
                               : "two exact rays reported adjacent are not");
        }
}

}  // namespace

// What the entry refuses as a user error: a NaN or infinite entry, or a
// tolerance that is not in [0, 1).
bool refused(const fuzz_case& c)
{
    for (const dense_rows* rows : {&c.ineqs, &c.eqs})
        for (const dense_row& row : *rows)
            for (const double v : row)
                if (!std::isfinite(v))
                    return true;
    return !(c.eps >= 0.0 && c.eps < 1.0);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz_case c = decode(data, size);
    if (refused(c)) {
        bool thrown = false;
        try {
            run(c, c.log);
        } catch (const std::invalid_argument&) {
            thrown = true;
        }
        FUZZ_CHECK(thrown, "a NaN or infinite entry or tolerance was not refused");
        return 0;
    }
    const run_result first = run(c, c.log);
    check_structure(c, first);
    if (c.tier < exact_tiers && !c.wild && !c.magnitude)
        check_against_brute_force(c, first);
    if (!c.wild)
        for (const vorlith::cone_engine engine :
             {vorlith::cone_engine::edges, vorlith::cone_engine::pairs})
            check_exact(c, engine);
    // A second run with the log switched the other way: same results, bit for bit.
    const run_result second = run(c, !c.log);
    FUZZ_CHECK(same(first.rays, second.rays) && same(first.lineality, second.lineality) &&
                   same(first.ray_values, second.ray_values) && same(first.edges, second.edges) &&
                   first.rays_constructed == second.rays_constructed &&
                   first.edges_constructed == second.edges_constructed,
               "results depend on the log or differ between two runs");
    return 0;
}
