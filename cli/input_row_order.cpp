#include "cli/input_row_order.hpp"

#include "solver/inner_point_filter.hpp"

#include <gmpxx.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The order of count rows of n integers of Int each.
template <class Int>
std::vector<std::size_t> order_of_rows(const std::vector<Int>& rows, std::size_t count,
                                       std::size_t n)
{
    return sorted_rows(count, [&](std::size_t a, std::size_t b) {
        const Int* x = rows.data() + a * n;
        const Int* y = rows.data() + b * n;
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
    return order_of_rows(words, rows.rows, n);
}

// The same for rows in the solver's integers.
std::vector<std::size_t> primitive_row_order(const Moravex::matrix<Moravex::exact_integer>& rows)
{
    const std::size_t n = rows.ncols();
    const Moravex::exact_integer* entries = rows.data();
    std::vector<std::int64_t> words;
    words.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (!entries[k].fits_long())
            return sorted_rows(rows.nrows(), [&](std::size_t a, std::size_t b) {
                const Moravex::exact_integer* u = rows.row_data(a);
                const Moravex::exact_integer* v = rows.row_data(b);
                return std::lexicographical_compare(u, u + n, v, v + n);
            });
        words.push_back(entries[k].to_long());
    }
    return order_of_rows(words, rows.nrows(), n);
}

std::uint64_t magnitude(std::int64_t x)
{
    return x < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
}

__extension__ typedef __int128 wide;

// A nonzero finite double as odd * 2^exponent, read from its bits: exactly
// what frexp and ldexp give, without a call each.
struct odd_part {
    std::int64_t odd = 0;  // 0 for 0
    int exponent = 0;
};

odd_part odd_part_of(double x)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (field != 0)
        mantissa |= std::uint64_t{1} << 52;
    if (mantissa == 0)
        return {};
    const int zeros = __builtin_ctzll(mantissa);
    const auto odd = static_cast<std::int64_t>(mantissa >> zeros);
    return {bits >> 63 != 0 ? -odd : odd, (field == 0 ? -1074 : field - 1075) + zeros};
}

// Entry (i, j) of the system as it was before scaling: dividing by powers of two
// is exact, and both factors at once, since one division after the other
// can pass the range of doubles (1e300 times a row factor of 2^-1000, before
// the column's 2^1000), and an infinity has no integer row.
double unscaled_entry(const cone_system& system, const std::vector<int>& column_exp, std::size_t i,
                      std::size_t j)
{
    return std::ldexp(system.ineqs(i, j), -(std::ilogb(system.ineq_scale[i]) + column_exp[j]));
}

std::vector<int> column_exponents(const cone_system& system)
{
    std::vector<int> exponents(system.ineqs.ncols(), 0);
    if (!system.column_scale.empty())
        for (std::size_t j = 0; j < exponents.size(); ++j)
            exponents[j] = std::ilogb(system.column_scale[j]);
    return exponents;
}

// Unscaled row i as a primitive integer row: its odd parts divided by their
// gcd (in words) into odd, with the powers of two of the entries over the
// row's least one into shift (0 for a zero entry). Returns the most bits,
// sign not counted, that an entry of the row needs.
int primitive_parts_of(const cone_system& system, const std::vector<int>& column_exp, std::size_t i,
                       std::int64_t* odd, int* shift)
{
    const std::size_t n = system.ineqs.ncols();
    int least = INT_MAX;
    std::uint64_t divisor = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const odd_part part = odd_part_of(unscaled_entry(system, column_exp, i, j));
        odd[j] = part.odd;
        shift[j] = part.exponent;
        if (part.odd != 0) {
            least = std::min(least, part.exponent);
            // The binary gcd of 53-bit odd parts takes about a step per
            // bit, even against 1: once the divisor is 1 it stays.
            if (divisor != 1)
                divisor = std::gcd(divisor, magnitude(part.odd));
        }
    }
    int bits = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (odd[j] == 0) {
            shift[j] = 0;
            continue;
        }
        odd[j] /= static_cast<std::int64_t>(divisor);
        shift[j] -= least;
        bits = std::max(bits, shift[j] + 64 - __builtin_clzll(magnitude(odd[j])));
    }
    return bits;
}

// The primitive rows of the system in integers of Int, made row by row
// without a copy of the unscaled rows; false when an entry needs more than
// max_bits bits.
template <class Int>
bool primitive_rows_in(const cone_system& system, const std::vector<int>& column_exp, int max_bits,
                       std::vector<Int>& rows)
{
    const std::size_t m = system.ineqs.nrows();
    const std::size_t n = system.ineqs.ncols();
    std::vector<std::int64_t> odd(n);
    std::vector<int> shift(n);
    rows.resize(m * n);
    for (std::size_t i = 0; i < m; ++i) {
        if (primitive_parts_of(system, column_exp, i, odd.data(), shift.data()) > max_bits)
            return false;
        for (std::size_t j = 0; j < n; ++j)
            rows[i * n + j] = static_cast<Int>(odd[j]) * (Int{1} << shift[j]);
    }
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
    const std::vector<int> column_exp = column_exponents(system);
    // Doubles of a few decimal digits and magnitudes from 1/1000 to 1 give
    // primitive rows of up to about 64 + 10 bits: 128 bits hold them all.
    std::vector<std::int64_t> words;
    if (primitive_rows_in(system, column_exp, 63, words))
        return order_of_rows(words, m, n);
    std::vector<std::int64_t>().swap(words);
    std::vector<wide> wide_words;
    if (primitive_rows_in(system, column_exp, 127, wide_words))
        return order_of_rows(wide_words, m, n);
    std::vector<wide>().swap(wide_words);
    Moravex::matrix<double> unscaled(m, n);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j)
            unscaled(i, j) = unscaled_entry(system, column_exp, i, j);
    return primitive_row_order(primitive_rows(unscaled));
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
    return in_file_order ? file_rows(system.ineqs.nrows()) : input_row_order(system);
}

}  // namespace vorlith::cli
