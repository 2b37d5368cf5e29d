// Products are taken afresh from the rows and the result, never from the
// values the solver carried along, so that the check sees what a reader of
// the output would compute. Every tolerance is relative to the row and the
// vector at hand: an absolute one either passes wrong rays of rows near 1e8
// or refuses right rays of rows near 1e-8.
#include "cli/result_check.hpp"

#include "io/problem.hpp"
#include "numeric/exact_integer.hpp"
#include "solver/inner_point_filter.hpp"
#include "solver/parallel_blocks.hpp"
#include "solver/order_rules.hpp"
#include "solver/simple_ray_certificate.hpp"
#include "solver/solve_cone_exact_integers.hpp"

#include <Eigen/Dense>

#include <algorithm>
#include <atomic>

#include <cmath>
#include <sstream>
#include <vector>

namespace vorlith::cli {
namespace {

// Below this share of the largest pivot, the rank test takes a pivot for 0.
// The rows are the input's own, brought to unit length: their rank is that
// of exact data, and ill-conditioned ones such as the moment curve's of the
// cyclic polytopes keep pivots far above it.
constexpr double rank_threshold = 1e-13;

// Of |row|_1 |x|_max, the share by which a product may be off besides the
// share check_tolerance of its terms: a coordinate that should be 0 comes
// out as rounding noise of the ray's largest, and a row that meets only
// such coordinates would otherwise see a violation as large as its terms.
constexpr double noise_share = 1e-3 * check_tolerance;

// The tight rows' residuals at a ray y of the solved system bound the error
// of its coordinates relative to its largest; x = C y magnifies that bound,
// relative to the largest entry of x, by up to max_j C_j |y|_max / |x|_max.
double magnification(const double* y, const std::vector<double>& column_scale)
{
    if (column_scale.empty())
        return 1.0;
    double y_size = 0, x_size = 0, largest_scale = 0;
    for (std::size_t j = 0; j < column_scale.size(); ++j) {
        y_size = std::fmax(y_size, std::fabs(y[j]));
        x_size = std::fmax(x_size, std::fabs(y[j]) * column_scale[j]);
        largest_scale = std::fmax(largest_scale, column_scale[j]);
    }
    return y_size * largest_scale / x_size;
}

// The values the solver carries with a ray are sums of its updates, not one
// product: they may drift further than a fresh product's rounding.
constexpr double value_tolerance = 1e-9;

struct product {
    double value;
    double allowance;  // the largest |value| that counts as zero
    double size;       // |row|_1 |x|_max
};

product dot(const double* row, const double* x, std::size_t n)
{
    long double value = 0;
    long double terms = 0;
    double row_size = 0;
    double x_size = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const long double term = static_cast<long double>(row[j]) * x[j];
        value += term;
        terms += std::fabs(term);
        row_size += std::fabs(row[j]);
        // As std::fmax(x_size, |x_j|) (a NaN entry is passed over), but inline:
        // the call kept the long doubles on the stack in the check's hot loop.
        const double magnitude = std::fabs(x[j]);
        x_size = magnitude > x_size ? magnitude : x_size;
    }
    const double size = row_size * x_size;
    return {static_cast<double>(value),
            check_tolerance * static_cast<double>(terms) + noise_share * size, size};
}

double relative(const product& p) { return p.size == 0.0 ? 0.0 : p.value / p.size; }

// The rows brought to unit length, once for all the rank tests.
Moravex::matrix<double> unit_rows(const Moravex::matrix<double>& m)
{
    Moravex::matrix<double> out(m.nrows(), m.ncols());
    for (std::size_t i = 0; i < m.nrows(); ++i) {
        const double* row = m.row_data(i);
        double norm = 0.0;
        for (std::size_t j = 0; j < m.ncols(); ++j)
            norm = std::hypot(norm, row[j]);
        for (std::size_t j = 0; j < m.ncols(); ++j)
            out(i, j) = norm > 0.0 ? row[j] / norm : 0.0;
    }
    return out;
}

// A rank test's matrix and factorisation, kept from ray to ray: below n rows
// the matrix is padded with zero rows to n (which changes no rank), so that
// most tests reuse the storage of the one before.
struct rank_scratch {
    Eigen::MatrixXd m;
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr;
};

// The rank of the given rows of unit length, by QR with column pivoting.
std::size_t rank_of(const std::vector<const double*>& rows, std::size_t n, rank_scratch& scratch)
{
    if (rows.empty() || n == 0)
        return 0;
    const auto height = static_cast<Eigen::Index>(std::max(rows.size(), n));
    const auto width = static_cast<Eigen::Index>(n);
    if (scratch.m.rows() != height || scratch.m.cols() != width)
        scratch.m.resize(height, width);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < n; ++j)
            scratch.m(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = rows[i][j];
    for (auto i = static_cast<Eigen::Index>(rows.size()); i < height; ++i)
        scratch.m.row(i).setZero();
    scratch.qr.setThreshold(rank_threshold);
    scratch.qr.compute(scratch.m);
    return static_cast<std::size_t>(scratch.qr.rank());
}

std::string refusal(const std::string& what)
{
    return "the answer of the double engine failed its check: " + what;
}

std::string off_row(const char* what, std::size_t k, const char* row_kind, std::size_t i,
                    const product& p)
{
    std::ostringstream text;
    text.precision(3);
    text << what << ' ' << k + 1 << " gives " << relative(p) << " times |row|_1 |" << what
         << "|_max on " << row_kind << ' ' << i + 1 << " of the solved system";
    return refusal(text.str());
}

struct checked_system {
    const Moravex::matrix<double>& ineqs;
    const Moravex::matrix<double>& eqs;
    std::size_t ncols;
    Moravex::matrix<double> unit_ineqs;  // the rows brought to unit length, for the rank tests
    Moravex::matrix<double> unit_eqs;

    checked_system(const Moravex::matrix<double>& ineq_rows, const Moravex::matrix<double>& eq_rows,
                   std::size_t n)
        : ineqs(ineq_rows), eqs(eq_rows), ncols(n), unit_ineqs(unit_rows(ineq_rows)),
          unit_eqs(unit_rows(eq_rows))
    {
    }

    product ineq(std::size_t i, const double* x) const { return dot(ineqs.row_data(i), x, ncols); }
    product eq(std::size_t i, const double* x) const { return dot(eqs.row_data(i), x, ncols); }

    std::vector<const double*> all_rows() const
    {
        std::vector<const double*> rows;
        for (std::size_t i = 0; i < unit_ineqs.nrows(); ++i)
            rows.push_back(unit_ineqs.row_data(i));
        for (std::size_t i = 0; i < unit_eqs.nrows(); ++i)
            rows.push_back(unit_eqs.row_data(i));
        return rows;
    }
};

std::optional<std::string> check_lineality(const checked_system& s,
                                           const Moravex::matrix<double>& lines)
{
    const std::size_t n = s.ncols;
    for (std::size_t k = 0; k < lines.nrows(); ++k) {
        const double* v = lines.row_data(k);
        for (std::size_t i = 0; i < s.ineqs.nrows(); ++i) {
            const product p = s.ineq(i, v);
            if (!(std::fabs(p.value) <= p.allowance))
                return off_row("lineality vector", k, "inequality", i, p);
        }
        for (std::size_t i = 0; i < s.eqs.nrows(); ++i) {
            const product p = s.eq(i, v);
            if (!(std::fabs(p.value) <= p.allowance))
                return off_row("lineality vector", k, "equation", i, p);
        }
    }
    rank_scratch scratch;
    const Moravex::matrix<double> unit_lines = unit_rows(lines);
    std::vector<const double*> basis;
    for (std::size_t k = 0; k < lines.nrows(); ++k)
        basis.push_back(unit_lines.row_data(k));
    if (rank_of(basis, n, scratch) != lines.nrows())
        return refusal("the " + std::to_string(lines.nrows()) +
                       " lineality vectors are linearly dependent");
    const std::size_t rank = rank_of(s.all_rows(), n, scratch);
    if (rank + lines.nrows() != n)
        return refusal("the solved system has rank " + std::to_string(rank) + " in " +
                       std::to_string(n) + " unknowns, so its lineality space has dimension " +
                       std::to_string(n - rank) + ", not " + std::to_string(lines.nrows()));
    return std::nullopt;
}

// The rows' exact binary values, each row scaled by a power of two to integers.
Moravex::matrix<Moravex::exact_integer> exact_rows(const Moravex::matrix<double>& m)
{
    std::vector<std::size_t> all(m.nrows());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    const integer_matrix rows = exact_rows_of(m, all);
    Moravex::matrix<Moravex::exact_integer> out(rows.rows, m.ncols());
    for (std::size_t k = 0; k < rows.entries.size(); ++k)
        out.mutable_data()[k] = Moravex::exact_integer(rows.entries[k]);
    return out;
}

// Where every ray, recomputed exactly from its tight rows, is an extreme
// ray of the system of the doubles (simple, or one of few degenerate ones), the certificate of simple rays
// (solver/simple_ray_certificate.hpp) tells whether one is missing: the one
// fault the other checks cannot see. Elsewhere it says nothing.
std::optional<std::string> find_missing_ray(const checked_system& s,
                                            const Moravex::matrix<double>& rays,
                                            const Moravex::matrix<double>& values, unsigned threads,
                                            bool& proven_complete)
{
    const Moravex::matrix<Moravex::exact_integer> ineqs = exact_rows(s.ineqs);
    const Moravex::matrix<Moravex::exact_integer> eqs =
        s.eqs.nrows() == 0 ? Moravex::matrix<Moravex::exact_integer>() : exact_rows(s.eqs);
    approximate_values guess{values, std::vector<double>(s.ineqs.nrows())};
    for (std::size_t i = 0; i < s.ineqs.nrows(); ++i)
        for (std::size_t j = 0; j < s.ncols; ++j)
            guess.row_sizes[i] += std::fabs(s.ineqs(i, j));
    const simple_ray_certificate proof = certify_simple_rays(ineqs, eqs, rays, threads, &guess);
    proven_complete = proof.complete;
    if (proof.every_ray_extreme && !proof.complete)
        return refusal("every ray is extreme, but the rays are not all of the cone's: " +
                       proof.reason);
    return std::nullopt;
}

// An answer without rays says that the cone is its lineality space: nothing
// the checks of rays can see. Lost rays leave such an answer behind (rows of
// 1e300 beside rows of 1, the solver's absolute tolerance), so it is taken
// only when the exact solve of the same rows has no ray either; such cones
// are rare and mostly small (an empty polytope's).
std::optional<std::string> find_ray_of_empty_answer(const checked_system& s)
{
    std::vector<std::size_t> all(s.ineqs.nrows());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    std::vector<std::size_t> all_eqs(s.eqs.nrows());
    for (std::size_t i = 0; i < all_eqs.size(); ++i)
        all_eqs[i] = i;
    integer_matrix ineqs = exact_rows_of(s.ineqs, all);
    integer_matrix eqs = exact_rows_of(s.eqs, all_eqs);
    ineqs.cols = s.ncols;
    eqs.cols = s.ncols;
    exact_options options;
    options.order = lexicographic_rows;
    const std::vector<std::size_t> no_values;
    options.value_rows = &no_values;
    const cone_generators<Moravex::exact_integer> exact =
        solve_cone_exact_integers(ineqs, eqs, options);
    if (exact.rays.nrows() == 0)
        return std::nullopt;
    return refusal("the answer has no ray, but the cone has " + std::to_string(exact.rays.nrows()) +
                   " extreme rays");
}

// The answer in the coordinates the check works in (see balance below).
struct checked_answer {
    const Moravex::matrix<double>* rays;
    const Moravex::matrix<double>* lineality;
    /// The factor of the row of each column of the carried values: the
    /// carried value times it is the checked row's product.
    std::vector<double> value_factor;
    /// x = column_scale y' from the checked coordinates y' to the input's; empty: all 1.
    std::vector<double> column_scale;
};

// Vectors y of the solved system as y' = y / C of the balanced one, exactly;
// false when an entry leaves the range of doubles there.
bool divided_by_columns(const Moravex::matrix<double>& vectors, const std::vector<double>& scale,
                        Moravex::matrix<double>& out)
{
    out = Moravex::matrix<double>(vectors.nrows(), vectors.ncols());
    for (std::size_t k = 0; k < vectors.nrows(); ++k)
        for (std::size_t j = 0; j < vectors.ncols(); ++j) {
            const double y = vectors(k, j) / scale[j];
            if (!std::isfinite(y) || y * scale[j] != vectors(k, j))
                return false;
            out(k, j) = y;
        }
    return true;
}

// The checks, on the rows of s and the answer in its coordinates.
std::optional<std::string> check_answer(const cone_system& system, const checked_system& s,
                                        const cone_solution& solution, const checked_answer& a,
                                        double eps, unsigned threads, bool& proven_complete)
{
    const Moravex::matrix<double>& rays = *a.rays;
    const Moravex::matrix<double>& lines = *a.lineality;
    const std::size_t n = s.ncols;
    if (auto fault = check_lineality(s, lines))
        return fault;

    // An extreme ray of a cone with lineality space L is a face of dimension
    // dim L + 1, cut out by tight rows of rank n - dim L - 1.
    const std::size_t needed_rank = n - lines.nrows() - 1;
    // Without all values the solution holds x0 >= 0's alone (cone_solution),
    // whose verdict is still checked.
    const Moravex::matrix<double>& values = solution.ray_values;
    const std::size_t held =
        solution.all_values ? s.ineqs.nrows() : vertex_test_rows(system.homogenising_row).size();
    const bool has_values = values.nrows() == rays.nrows() && values.ncols() == held;
    struct scratch {
        std::vector<const double*> tight_rows;
        rank_scratch rank;
    };
    // The fault of ray k, if any.
    auto check_ray = [&](std::size_t k, scratch& work) -> std::optional<std::string> {
        const double* ray = rays.row_data(k);
        std::vector<const double*>& tight_rows = work.tight_rows;
        tight_rows.clear();
        double residual = 0.0;  // of the tight rows, relative to |row|_1 |ray|_max
        bool is_zero = true;
        for (std::size_t j = 0; j < n && is_zero; ++j)
            is_zero = ray[j] == 0.0;
        if (is_zero)
            return refusal("ray " + std::to_string(k + 1) + " is zero");
        for (std::size_t i = 0; i < s.ineqs.nrows(); ++i) {
            const product p = s.ineq(i, ray);
            if (!(p.value >= -p.allowance))
                return off_row("ray", k, "inequality", i, p);
            const bool is_tight = p.value <= p.allowance;
            if (is_tight) {
                tight_rows.push_back(s.unit_ineqs.row_data(i));
                residual = std::fmax(residual, std::fabs(relative(p)));
            }
            if (!has_values || (!solution.all_values && i != system.homogenising_row))
                continue;
            const std::size_t column = solution.all_values ? i : 0;
            const double carried = values(k, column);
            if (!(std::fabs(carried * a.value_factor[column] - p.value) <=
                  value_tolerance * p.size))
                return refusal("the value of inequality " + std::to_string(i + 1) +
                               " carried with ray " + std::to_string(k + 1) +
                               " is not its product with the ray");
            if (i == system.homogenising_row && (carried > eps) == is_tight)
                return refusal("ray " + std::to_string(k + 1) + " was taken for a " +
                               (is_tight ? "vertex" : "ray") +
                               " by the solver's tolerance, but its x0 is " +
                               (is_tight ? "zero" : "nonzero") + " relative to its size");
        }
        for (std::size_t i = 0; i < s.eqs.nrows(); ++i) {
            const product p = s.eq(i, ray);
            if (!(std::fabs(p.value) <= p.allowance))
                return off_row("ray", k, "equation", i, p);
            tight_rows.push_back(s.unit_eqs.row_data(i));
            residual = std::fmax(residual, std::fabs(relative(p)));
        }
        if (!(residual * magnification(ray, a.column_scale) <= check_tolerance))
            return refusal("ray " + std::to_string(k + 1) + " is not known to enough digits: " +
                           "the scaling of the columns magnifies the error of its small entries " +
                           "beyond its largest");
        const std::size_t rank = rank_of(tight_rows, n, work.rank);
        if (rank != needed_rank)
            return refusal("ray " + std::to_string(k + 1) + " is not extreme: its tight rows " +
                           "have rank " + std::to_string(rank) + ", an extreme ray's have " +
                           std::to_string(needed_rank));
        return std::nullopt;
    };
    // Blocks of rays on the worker threads; the fault reported is that of
    // the first faulty ray, as on one thread. Blocks after a faulty one are
    // not looked at.
    constexpr std::size_t block = 256;
    const std::size_t blocks = (rays.nrows() + block - 1) / block;
    std::vector<std::optional<std::string>> faults(blocks);
    std::atomic<std::size_t> first_faulty{blocks};
    detail::run_blocks(
        blocks, threads, [] { return scratch(); },
        [&](scratch& work, std::size_t b) {
            if (b > first_faulty.load())
                return;
            for (std::size_t k = b * block; k < std::min(rays.nrows(), (b + 1) * block); ++k) {
                faults[b] = check_ray(k, work);
                if (!faults[b])
                    continue;
                std::size_t seen = first_faulty.load();
                while (b < seen && !first_faulty.compare_exchange_weak(seen, b)) {
                }
                return;
            }
        },
        [](std::size_t) {}, [] {});
    for (std::optional<std::string>& fault : faults)
        if (fault)
            return fault;
    if (rays.nrows() == 0)
        return find_ray_of_empty_answer(s);
    if (lines.nrows() == 0)
        return find_missing_ray(s, rays, has_values ? values : Moravex::matrix<double>(), threads,
                                proven_complete);
    return std::nullopt;
}

// The solved system's rows, balanced by powers of two as the default scaling
// balances them (columns centred, rows of tiny or huge entries brought near
// 1). Whatever scaling the solve had, the check then works where a product's
// tolerance relative to its terms means the same in every column: rows
// (1, 1e-300 v) let a line through the first column pass as rounding noise.
cone_system balance(const cone_system& system)
{
    const std::size_t n = system.ineqs.ncols();
    io::problem ineqs;
    ineqs.ncols = n;
    ineqs.nrows = system.ineqs.nrows();
    ineqs.entries.assign(system.ineqs.data(), system.ineqs.data() + ineqs.nrows * n);
    io::problem eqs;
    eqs.ncols = n;
    eqs.nrows = system.eqs.nrows();
    if (eqs.nrows != 0)
        eqs.entries.assign(system.eqs.data(), system.eqs.data() + eqs.nrows * n);
    cone_layout layout;
    for (std::size_t i = 0; i < ineqs.nrows; ++i) {
        layout.ineqs.push_back({system_row::origin::input, i});
        layout.ineq_source.push_back(i);
    }
    for (std::size_t i = 0; i < eqs.nrows; ++i)
        layout.eqs.push_back({system_row::origin::equations, i});
    return make_cone_system(ineqs, &eqs, layout, row_scaling::equilibrate);
}

}  // namespace

std::optional<std::string> find_fault(const cone_system& system, const cone_solution& solution,
                                      double eps, unsigned threads, bool* proven_complete)
{
    bool complete = false;
    if (proven_complete != nullptr)
        *proven_complete = false;
    const Moravex::matrix<double>& rays = solution.rays;
    const Moravex::matrix<double>& lines = solution.lineality;
    const std::size_t n = system.ineqs.ncols();
    if ((rays.ncols() != n && rays.nrows() != 0) || (lines.ncols() != n && lines.nrows() != 0))
        return refusal("the answer has " + std::to_string(rays.ncols()) + " columns, the system " +
                       std::to_string(n));
    for (std::size_t k = 0; k < rays.nrows() + lines.nrows(); ++k) {
        const bool is_ray = k < rays.nrows();
        const double* x = is_ray ? rays.row_data(k) : lines.row_data(k - rays.nrows());
        for (std::size_t j = 0; j < n; ++j)
            if (!std::isfinite(x[j]))
                return refusal(std::string(is_ray ? "ray " : "lineality vector ") +
                               std::to_string(is_ray ? k + 1 : k - rays.nrows() + 1) +
                               " is not finite");
    }

    const cone_system balanced = balance(system);
    checked_answer answer{&rays, &lines, {}, system.column_scale};
    Moravex::matrix<double> balanced_rays;
    Moravex::matrix<double> balanced_lines;
    if (!balanced.column_scale.empty()) {
        if (!divided_by_columns(rays, balanced.column_scale, balanced_rays) ||
            !divided_by_columns(lines, balanced.column_scale, balanced_lines))
            return refusal("the answer's entries span more than doubles hold once its columns "
                           "are balanced, so it cannot be checked");
        answer.rays = &balanced_rays;
        answer.lineality = &balanced_lines;
        answer.column_scale = balanced.column_scale;
        if (!system.column_scale.empty())
            for (std::size_t j = 0; j < n; ++j)
                answer.column_scale[j] *= system.column_scale[j];
    }
    if (solution.all_values) {
        answer.value_factor = balanced.ineq_scale;
    } else {
        for (const std::size_t i : vertex_test_rows(system.homogenising_row))
            answer.value_factor.push_back(balanced.ineq_scale[i]);
    }
    const checked_system s(balanced.ineqs, balanced.eqs, n);
    auto fault = check_answer(system, s, solution, answer, eps, threads, complete);
    if (proven_complete != nullptr)
        *proven_complete = !fault && complete;
    return fault;
}

}  // namespace vorlith::cli
