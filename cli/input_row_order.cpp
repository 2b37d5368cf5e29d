#include "cli/input_row_order.hpp"

#include "solver/inner_point_filter.hpp"

#include <gmpxx.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace vorlith::cli {
namespace {

std::vector<std::size_t> file_rows(std::size_t count)
{
    std::vector<std::size_t> rows(count);
    for (std::size_t k = 0; k < count; ++k)
        rows[k] = k;
    return rows;
}

// The rows 0 .. count-1 sorted by row_less, stable.
template <class Less>
std::vector<std::size_t> sorted_rows(std::size_t count, Less row_less)
{
    std::vector<std::size_t> rows = file_rows(count);
    std::stable_sort(rows.begin(), rows.end(), row_less);
    return rows;
}

// The order of count rows of n integers each, given row after row in words.
std::vector<std::size_t> word_row_order(const std::vector<std::int64_t>& rows, std::size_t count,
                                        std::size_t n)
{
    return sorted_rows(count, [&](std::size_t a, std::size_t b) {
        const std::int64_t* x = rows.data() + a * n;
        const std::int64_t* y = rows.data() + b * n;
        return std::lexicographical_compare(x, x + n, y, y + n);
    });
}

// Rows of primitive integers (gcd 1) sorted lexicographically: a row and its
// multiples sort alike, so the factors the file wrote a row with (2 4 6 for
// 1 2 3) do not decide its place. On mit it cuts the rays made by a quarter.
// Compared in words where every entry fits one, which orders them alike.
std::vector<std::size_t> primitive_row_order(const integer_matrix& rows)
{
    const std::size_t n = rows.cols;
    std::vector<std::int64_t> words;
    words.reserve(rows.entries.size());
    for (const mpz_class& x : rows.entries) {
        if (!mpz_fits_slong_p(x.get_mpz_t()))
            return sorted_rows(rows.rows, [&](std::size_t a, std::size_t b) {
                const mpz_class* u = rows.entries.data() + a * n;
                const mpz_class* v = rows.entries.data() + b * n;
                return std::lexicographical_compare(u, u + n, v, v + n);
            });
        words.push_back(mpz_get_si(x.get_mpz_t()));
    }
    return word_row_order(words, rows.rows, n);
}

std::uint64_t magnitude(std::int64_t x)
{
    return x < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
}

// The primitive integer row of the exact values of the n doubles of row,
// written to out; false when an entry of it needs more than 63 bits. Each
// nonzero double is an odd integer below 2^53 times a power of two.
bool primitive_word_row(const double* row, std::size_t n, std::int64_t* out, int* exponents)
{
    int least = INT_MAX;
    for (std::size_t j = 0; j < n; ++j) {
        out[j] = 0;
        if (row[j] == 0.0)
            continue;
        int e = 0;
        const auto mantissa = static_cast<std::int64_t>(std::ldexp(std::frexp(row[j], &e), 53));
        const int zeros = __builtin_ctzll(magnitude(mantissa));
        out[j] = mantissa / (std::int64_t{1} << zeros);
        exponents[j] = e - 53 + zeros;
        least = std::min(least, exponents[j]);
    }
    std::uint64_t divisor = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (out[j] == 0)
            continue;
        const int shift = exponents[j] - least;
        const int bits = 64 - __builtin_clzll(magnitude(out[j]));
        if (shift + bits > 63)
            return false;
        out[j] = out[j] * (std::int64_t{1} << shift);
        divisor = std::gcd(divisor, magnitude(out[j]));
    }
    if (divisor > 1)
        for (std::size_t j = 0; j < n; ++j)
            out[j] /= static_cast<std::int64_t>(divisor);
    return true;
}

// The same rows in GMP's integers, for rows with entries beyond a word.
integer_matrix primitive_rows(const Moravex::matrix<double>& unscaled)
{
    const std::size_t m = unscaled.nrows();
    const std::size_t n = unscaled.ncols();
    integer_matrix rows = exact_rows_of(unscaled, file_rows(m));
    for (std::size_t i = 0; i < m; ++i) {
        mpz_class divisor;
        for (std::size_t j = 0; j < n; ++j)
            mpz_gcd(divisor.get_mpz_t(), divisor.get_mpz_t(), rows(i, j).get_mpz_t());
        if (divisor > 1)
            for (std::size_t j = 0; j < n; ++j)
                mpz_divexact(rows(i, j).get_mpz_t(), rows(i, j).get_mpz_t(), divisor.get_mpz_t());
    }
    return rows;
}

}  // namespace

std::vector<std::size_t> input_row_order(const cone_system& system)
{
    const std::size_t m = system.ineqs.nrows();
    const std::size_t n = system.ineqs.ncols();
    // Dividing by powers of two is exact: these are the rows before scaling,
    // then each made a primitive integer row from the doubles' exact values.
    Moravex::matrix<double> unscaled(m, n);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const double column = system.column_scale.empty() ? 1.0 : system.column_scale[j];
            unscaled(i, j) = system.ineqs(i, j) / system.ineq_scale[i] / column;
        }
    std::vector<std::int64_t> words(m * n);
    std::vector<int> exponents(n);
    for (std::size_t i = 0; i < m; ++i)
        if (!primitive_word_row(unscaled.row_data(i), n, words.data() + i * n, exponents.data()))
            return primitive_row_order(primitive_rows(unscaled));
    return word_row_order(words, m, n);
}

std::vector<std::size_t> input_row_order(const exact_cone_system& system)
{
    return primitive_row_order(system.ineqs);
}

std::vector<std::size_t> tool_row_order(const cone_system& system, bool in_file_order)
{
    return in_file_order ? file_rows(system.ineqs.nrows()) : input_row_order(system);
}

std::vector<std::size_t> tool_row_order(const exact_cone_system& system, bool in_file_order)
{
    return in_file_order ? file_rows(system.ineqs.rows) : input_row_order(system);
}

}  // namespace vorlith::cli
