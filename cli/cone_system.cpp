// The homogeneous system that the solver gets for a problem.
#include "cli/cone_system.hpp"

#include "cli/cone_output.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace vorlith::cli {
namespace {

// Scale factors stay within 2^-1000 .. 2^1000, so that they and their
// inverses are finite doubles whatever the entries (a subnormal row would
// otherwise ask for 2^1029).
constexpr int exponent_limit = 1000;

// Rows whose largest entry reaches 2^64 are scaled down under equilibrate.
constexpr long huge_exponent = 64;

// x times 2^e. A normal double that stays normal (nearly every entry) only
// changes its exponent bits, exactly as std::ldexp gives; the rest go to it.
double times_power_of_two(double x, int e)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    if (field == 0 || field == 0x7ff || field + e < 1 || field + e > 0x7fe)
        return std::ldexp(x, e);
    // Two's complement: adding e * 2^52 modulo 2^64 adds e to the field.
    bits += static_cast<std::uint64_t>(static_cast<std::int64_t>(e)) << 52;
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

// std::ilogb of a nonzero x, from its exponent bits where x is normal.
int binary_exponent(double x)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    return field == 0 || field == 0x7ff ? std::ilogb(x) : field - 1023;
}

int clamp_exponent(long e)
{
    return static_cast<int>(std::clamp<long>(e, -exponent_limit, exponent_limit));
}

// The exponent that scales a row into (1/2, 1] under up and all; 0 when the
// row stays as it is.
int row_exponent(const double* row, std::size_t n, row_scaling scaling)
{
    double largest = 0.0;
    for (std::size_t j = 0; j < n; ++j)
        largest = std::fmax(largest, std::fabs(row[j]));
    if (largest == 0.0 || (scaling == row_scaling::up && largest > 0.5))
        return 0;
    int exponent = 0;
    const double fraction = std::frexp(largest, &exponent);  // largest = fraction * 2^exponent
    return clamp_exponent(fraction == 0.5 ? 1 - exponent : -exponent);
}

// The power of two that puts the nonzero exponents lo..hi (of a row or a
// column, already scaled) as far above 0 as below.
int centring_exponent(long lo, long hi)
{
    const long sum = lo + hi;
    return clamp_exponent(-(sum >= 0 ? sum / 2 : -((-sum + 1) / 2)));
}

// Alternate row and column passes, on the binary exponents of the entries
// only; each pass centres every row, then every column, on 2^0. Such passes
// settle within a few rounds; the cap only bounds pathological inputs.
void equilibrate(const std::vector<double>& entries, std::size_t n, std::vector<int>& row_exp,
                 std::vector<int>& col_exp)
{
    const std::size_t m = n == 0 ? 0 : entries.size() / n;
    std::vector<int> exps(entries.size(), INT_MIN);  // INT_MIN: a zero entry
    for (std::size_t k = 0; k < entries.size(); ++k)
        if (entries[k] != 0.0)
            exps[k] = binary_exponent(entries[k]);
    row_exp.assign(m, 0);
    col_exp.assign(n, 0);
    constexpr int max_rounds = 32;
    for (int round = 0; round < max_rounds; ++round) {
        bool changed = false;
        for (std::size_t i = 0; i < m; ++i) {
            long lo = LONG_MAX, hi = LONG_MIN;
            for (std::size_t j = 0; j < n; ++j)
                if (exps[i * n + j] != INT_MIN) {
                    const long e = static_cast<long>(exps[i * n + j]) + col_exp[j];
                    lo = std::min(lo, e);
                    hi = std::max(hi, e);
                }
            if (lo == LONG_MAX)
                continue;
            const int r = centring_exponent(lo, hi);
            changed = changed || r != row_exp[i];
            row_exp[i] = r;
        }
        for (std::size_t j = 0; j < n; ++j) {
            long lo = LONG_MAX, hi = LONG_MIN;
            for (std::size_t i = 0; i < m; ++i)
                if (exps[i * n + j] != INT_MIN) {
                    const long e = static_cast<long>(exps[i * n + j]) + row_exp[i];
                    lo = std::min(lo, e);
                    hi = std::max(hi, e);
                }
            if (lo == LONG_MAX)
                continue;
            const int c = centring_exponent(lo, hi);
            changed = changed || c != col_exp[j];
            col_exp[j] = c;
        }
        if (!changed)
            break;
    }
}

struct row_builder {
    std::vector<double> entries;
    std::vector<bool> scalable;  // false: a row the tool adds, which up and all leave alone
    std::size_t nrows = 0;

    // Room for rows of n entries, so that the entries are not copied to
    // fresh pages as they grow.
    void reserve(std::size_t rows, std::size_t n)
    {
        entries.reserve(rows * n);
        scalable.reserve(rows);
    }

    void add(const double* row, std::size_t n, bool may_scale)
    {
        entries.insert(entries.end(), row, row + n);
        scalable.push_back(may_scale);
        ++nrows;
    }

    // The rows as a matrix, which takes the entries over.
    Moravex::matrix<double> take_matrix(std::size_t n)
    {
        Moravex::matrix<double> result;
        result.assign_elements(nrows, n, std::move(entries));
        return result;
    }
};

// Whether every entry scaled by its row's and column's power of two comes
// back unchanged, that is, neither overflows nor loses bits below the
// normal range.
bool scaling_is_exact(const std::vector<double>& entries, std::size_t n,
                      const std::vector<int>& row_exp, const std::vector<int>& col_exp)
{
    for (std::size_t k = 0; k < entries.size(); k += n)
        for (std::size_t j = 0; j < n; ++j) {
            const double entry = entries[k + j];
            const int e = row_exp[k / n] + col_exp[j];
            // Most rows keep their size (points, rows near 1): no call then.
            const double scaled = e == 0 ? entry : times_power_of_two(entry, e);
            if (!std::isfinite(scaled) || (e != 0 && times_power_of_two(scaled, -e) != entry))
                return false;
        }
    return true;
}

// Scales the rows of both builders (inequalities first, then equations, as
// one matrix) and returns the column exponents.
std::vector<int> scale_rows(row_builder& ineqs, row_builder& eqs, std::size_t n,
                            row_scaling scaling, std::vector<double>& ineq_scale)
{
    // All rows as one matrix; without equations (the hull of points) the
    // inequalities themselves, which are only read until the last loop.
    std::vector<double> joined;
    if (!eqs.entries.empty()) {
        joined.reserve(ineqs.entries.size() + eqs.entries.size());
        joined.insert(joined.end(), ineqs.entries.begin(), ineqs.entries.end());
        joined.insert(joined.end(), eqs.entries.begin(), eqs.entries.end());
    }
    const std::vector<double>& all = eqs.entries.empty() ? ineqs.entries : joined;
    const std::size_t m = ineqs.nrows + eqs.nrows;
    std::vector<int> row_exp(m, 0);
    std::vector<int> col_exp(n, 0);
    if ((scaling == row_scaling::equilibrate || scaling == row_scaling::equilibrate_rows) &&
        n != 0) {
        equilibrate(all, n, row_exp, col_exp);
        // Under equilibrate rows keep their size unless it is small or huge:
        // shrinking a row of large entries brings its values at the rays
        // towards the absolute tolerance as well (kkd18_4 loses vertices).
        // Rows whose largest entry is below 1/2 are scaled up, those beyond
        // 2^64, whose products would soon overflow, down, into [1/2, 1).
        if (scaling == row_scaling::equilibrate)
            row_exp.assign(m, 0);
        for (std::size_t i = 0; i < m; ++i) {
            long largest = LONG_MIN;
            for (std::size_t j = 0; j < n; ++j)
                if (all[i * n + j] != 0.0)
                    largest = std::max(largest, static_cast<long>(binary_exponent(all[i * n + j])) +
                                                    col_exp[j] + row_exp[i]);
            if (largest != LONG_MIN && (largest < -1 || largest >= huge_exponent))
                row_exp[i] = clamp_exponent(row_exp[i] - 1 - largest);
        }
    } else if (scaling != row_scaling::none) {
        for (std::size_t i = 0; i < m; ++i) {
            const bool may_scale =
                i < ineqs.nrows ? ineqs.scalable[i] : eqs.scalable[i - ineqs.nrows];
            if (may_scale)
                row_exp[i] = row_exponent(all.data() + i * n, n, scaling);
        }
    }
    if (n != 0 && !scaling_is_exact(all, n, row_exp, col_exp)) {
        // Magnitudes too far apart within a row or column for any scaling
        // to keep every digit: solve the rows as they were read.
        row_exp.assign(m, 0);
        col_exp.assign(n, 0);
    }
    for (std::size_t k = 0; k < all.size(); k += n)
        for (std::size_t j = 0; j < n; ++j) {
            const int e = row_exp[k / n] + col_exp[j];
            if (e == 0)
                continue;
            double& target = k < ineqs.entries.size() ? ineqs.entries[k + j]
                                                      : eqs.entries[k + j - ineqs.entries.size()];
            target = times_power_of_two(target, e);
        }
    ineq_scale.resize(ineqs.nrows);
    for (std::size_t i = 0; i < ineqs.nrows; ++i)
        ineq_scale[i] = times_power_of_two(1.0, row_exp[i]);
    return col_exp;
}

}  // namespace

cone_system make_cone_system(const io::problem& input, const io::problem* equations,
                             row_scaling scaling)
{
    return make_cone_system(input, equations, lay_out_cone(input, equations), scaling);
}

cone_system make_cone_system(const io::problem& input, const io::problem* equations,
                             const cone_layout& layout, row_scaling scaling)
{
    const std::size_t n = input.ncols != 0 || equations == nullptr ? input.ncols : equations->ncols;
    std::vector<double> unit;
    // The rows the tool adds are unit rows, which up and all leave as they are.
    const auto add = [&](row_builder& builder, const system_row& row) {
        switch (row.from) {
        case system_row::origin::input:
            builder.add(input.entries.data() + row.index * n, n, true);
            return;
        case system_row::origin::equations:
            builder.add(equations->entries.data() + row.index * n, n, true);
            return;
        case system_row::origin::unit: break;
        }
        unit.assign(n, 0.0);
        unit[row.index] = 1.0;
        builder.add(unit.data(), n, false);
    };

    cone_system system;
    row_builder ineqs;
    row_builder eqs;
    ineqs.reserve(layout.ineqs.size(), n);
    eqs.reserve(layout.eqs.size(), n);
    for (const system_row& row : layout.ineqs)
        add(ineqs, row);
    for (const system_row& row : layout.eqs)
        add(eqs, row);
    system.ineq_source = layout.ineq_source;
    system.homogenising_row = layout.homogenising_row;
    const std::vector<int> col_exp = scale_rows(ineqs, eqs, n, scaling, system.ineq_scale);
    if (std::any_of(col_exp.begin(), col_exp.end(), [](int e) { return e != 0; })) {
        system.column_scale.resize(n);
        for (std::size_t j = 0; j < n; ++j)
            system.column_scale[j] = std::ldexp(1.0, col_exp[j]);
    }
    system.ineqs = ineqs.take_matrix(n);
    system.eqs = eqs.take_matrix(n);
    return system;
}

void map_to_input_coordinates(const cone_system& system, cone_solution& solution)
{
    // The values need no change: the value of row i of the solved system at
    // y is the factor of row i times the value of the input's row at x = C y.
    if (system.column_scale.empty())
        return;
    const std::size_t n = system.column_scale.size();
    for (Moravex::matrix<double>* vectors : {&solution.rays, &solution.lineality}) {
        if (vectors->nrows() == 0)
            continue;
        double* entries = vectors->mutable_data();
        for (std::size_t k = 0; k < vectors->nrows() * n; ++k)
            entries[k] *= system.column_scale[k % n];
    }
}

}  // namespace vorlith::cli
