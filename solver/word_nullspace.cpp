#include "solver/word_nullspace.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorlith {
namespace {

__extension__ typedef __int128 wide;

std::uint64_t magnitude(std::int64_t x)
{
    return x < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
}

// Fraction-free elimination of the m x n words a (row-major, in place) to
// row echelon form, pivots taken column by column: every entry stays a minor
// of the rows, which the caller's bound keeps below 2^62, so each product
// of two fits 128 bits and each quotient is exact. order follows the rows'
// swaps. Returns the rank, or -1 where a value left a word after all.
int eliminate(std::int64_t* a, std::size_t m, std::size_t n, std::size_t* order, bool& odd_swaps)
{
    std::int64_t previous = 1;
    std::size_t r = 0;
    odd_swaps = false;
    for (std::size_t c = 0; c < n && r < m; ++c) {
        std::size_t p = r;
        while (p < m && a[p * n + c] == 0)
            ++p;
        if (p == m)
            continue;
        if (p != r) {
            std::swap_ranges(a + p * n, a + p * n + n, a + r * n);
            std::swap(order[p], order[r]);
            odd_swaps = !odd_swaps;
        }
        const std::int64_t pivot = a[r * n + c];
        for (std::size_t i = r + 1; i < m; ++i) {
            const std::int64_t f = a[i * n + c];
            for (std::size_t j = c + 1; j < n; ++j) {
                const wide value = (static_cast<wide>(pivot) * a[i * n + j] -
                                    static_cast<wide>(f) * a[r * n + j]) /
                                   previous;
                if (value > INT64_MAX / 2 || value < -(INT64_MAX / 2))
                    return -1;
                a[i * n + j] = static_cast<std::int64_t>(value);
            }
            a[i * n + c] = 0;
        }
        previous = pivot;
        ++r;
    }
    return static_cast<int>(r);
}

}  // namespace

word_line word_nullspace_line(const std::int64_t* rows, std::size_t count, std::size_t d,
                              std::int64_t* line, std::vector<std::int64_t>& scratch)
{
    if (d < 2)
        return word_line::too_large;
    std::uint64_t largest = 0;
    for (std::size_t k = 0; k < count * d; ++k)
        largest = std::max(largest, magnitude(rows[k]));
    const int bits = largest == 0 ? 0 : 64 - __builtin_clzll(largest);
    // Each minor of up to d - 1 rows is at most the product of their 2-norms,
    // each below sqrt(d) 2^bits.
    const double n = static_cast<double>(d);
    if ((n - 1.0) * (bits + 0.5 * std::log2(n)) > 61.0)
        return word_line::too_large;

    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    scratch.assign(rows, rows + count * d);
    bool odd_swaps = false;
    const int rank = eliminate(scratch.data(), count, d, order.data(), odd_swaps);
    if (rank < 0)
        return word_line::too_large;
    if (static_cast<std::size_t>(rank) != d - 1)
        return word_line::not_a_line;

    // The first d - 1 rows of order are independent, and their nullspace is
    // that of all rows: it is spanned by their signed maximal minors
    // m_j = (-1)^j det(rows less column j).
    const std::size_t r = d - 1;
    std::vector<std::int64_t> minor(r * r);
    std::vector<std::size_t> minor_order(r);
    for (std::size_t j = 0; j < d; ++j) {
        for (std::size_t t = 0; t < r; ++t) {
            const std::int64_t* from = rows + order[t] * d;
            std::int64_t* to = minor.data() + t * r;
            to = std::copy(from, from + j, to);
            std::copy(from + j + 1, from + d, to);
        }
        std::iota(minor_order.begin(), minor_order.end(), std::size_t{0});
        bool minor_swaps = false;
        const int minor_rank = eliminate(minor.data(), r, r, minor_order.data(), minor_swaps);
        if (minor_rank < 0)
            return word_line::too_large;
        std::int64_t det = static_cast<std::size_t>(minor_rank) == r ? minor[r * r - 1] : 0;
        if (minor_swaps != (j % 2 == 1))
            det = -det;
        line[j] = det;
    }
    std::uint64_t g = 0;
    for (std::size_t j = 0; j < d; ++j)
        g = std::gcd(g, magnitude(line[j]));
    if (g == 0)
        return word_line::not_a_line;  // cannot be: the rows have rank d - 1
    for (std::size_t j = 0; j < d; ++j)
        line[j] /= static_cast<std::int64_t>(g);
    return word_line::line;
}

}  // namespace vorlith
