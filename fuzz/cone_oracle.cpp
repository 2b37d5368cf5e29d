// Brute force over tight sets: an extreme ray x of the cone has tight rows Z
// with rank([A_Z; E]) = n - l - 1, l being the lineality dimension, and every
// such x is found from a subset S of Z of at most n - l - 1 rows as the one
// direction of ker([A_S; E]) orthogonal to the lineality space.
#include "fuzz/cone_oracle.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorlith::fuzz {
namespace {

double largest_magnitude(const dense_rows& rows)
{
    double largest = 0.0;
    for (const dense_row& row : rows)
        for (double x : row)
            largest = std::max(largest, std::fabs(x));
    return largest;
}

// Reduced row echelon form in place; returns the pivot column of each pivot row.
std::vector<std::size_t> reduce(dense_rows& rows, std::size_t n)
{
    // Fixed once from the input, so that rounding residue left by the elimination is not taken for
    // a pivot. With entries up to 4 it is 1e-7 * 4 * 1e-2 = 4e-9; the lower bound of 1 keeps it
    // positive for a zero matrix.
    const double threshold = oracle_zero * std::max(1.0, largest_magnitude(rows)) * 1e-2;
    std::vector<std::size_t> pivots;
    std::size_t top = 0;
    std::vector<bool> used(n, false);
    while (top < rows.size()) {
        // Full pivoting: the largest remaining entry in any unused column.
        double best = threshold;
        std::size_t best_row = 0;
        std::size_t best_col = n;
        for (std::size_t i = top; i < rows.size(); ++i)
            for (std::size_t j = 0; j < n; ++j)
                if (!used[j] && std::fabs(rows[i][j]) > best) {
                    best = std::fabs(rows[i][j]);
                    best_row = i;
                    best_col = j;
                }
        // No remaining entry exceeds the threshold, so the remaining rows count as zero and top is
        // the rank.
        if (best_col == n)
            break;
        std::swap(rows[top], rows[best_row]);
        const double pivot = rows[top][best_col];
        for (double& x : rows[top])
            x /= pivot;
        // Rows above the pivot are cleared as well as those below, which lets kernel_of() read its
        // solutions off without back substitution.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i == top)
                continue;
            const double factor = rows[i][best_col];
            if (factor == 0.0)
                continue;
            for (std::size_t j = 0; j < n; ++j)
                rows[i][j] -= factor * rows[top][j];
            // Set outright, since the subtraction may leave a rounding residue.
            rows[i][best_col] = 0.0;
        }
        used[best_col] = true;
        pivots.push_back(best_col);
        ++top;
    }
    // Drops the zero rows, so that row k belongs to pivots[k].
    rows.resize(top);
    return pivots;
}

double dot(const dense_row& a, const dense_row& x)
{
    double sum = 0.0;
    for (std::size_t j = 0; j < a.size(); ++j)
        sum += a[j] * x[j];
    return sum;
}

double norm1(const dense_row& a)
{
    double sum = 0.0;
    for (double x : a)
        sum += std::fabs(x);
    return sum;
}

double norm_inf(const dense_row& x)
{
    double largest = 0.0;
    for (double v : x)
        largest = std::max(largest, std::fabs(v));
    return largest;
}

}  // namespace

std::size_t rank_of(const dense_rows& rows, std::size_t n)
{
    // reduce() overwrites its argument.
    dense_rows copy = rows;
    return reduce(copy, n).size();
}

dense_rows kernel_of(const dense_rows& rows, std::size_t n)
{
    dense_rows reduced = rows;
    const std::vector<std::size_t> pivots = reduce(reduced, n);
    std::vector<bool> is_pivot(n, false);
    for (std::size_t col : pivots)
        is_pivot[col] = true;
    dense_rows basis;
    // Each column without a pivot gives one basis vector: that variable is 1, the other free ones
    // are 0, and each pivot row fixes its own variable. The row (1, 2) reduces to (0.5, 1) with
    // its pivot in column 1, so column 0 gives (1, -0.5). Without rows the result is the unit
    // basis.
    for (std::size_t free = 0; free < n; ++free) {
        if (is_pivot[free])
            continue;
        dense_row x(n, 0.0);
        x[free] = 1.0;
        for (std::size_t k = 0; k < pivots.size(); ++k)
            x[pivots[k]] = -reduced[k][free];
        basis.push_back(std::move(x));
    }
    return basis;
}

std::uint32_t zero_set(const dense_rows& ineqs, const dense_row& x)
{
    // The tolerance grows with x and the row: a largest entry of 2 and a row sum of 6 give 1e-7 *
    // 2 * 6 = 1.2e-6. For x = 0 every bit is set.
    const double scale = std::max(norm_inf(x), 1e-300);
    std::uint32_t set = 0;
    for (std::size_t i = 0; i < ineqs.size(); ++i)
        if (std::fabs(dot(ineqs[i], x)) <= oracle_zero * scale * std::max(1.0, norm1(ineqs[i])))
            set |= std::uint32_t{1} << i;
    return set;
}

dense_rows tight_rows(const dense_rows& ineqs, std::uint32_t set, const dense_rows& eqs)
{
    dense_rows rows;
    for (std::size_t i = 0; i < ineqs.size(); ++i)
        if ((set >> i) & 1u)
            rows.push_back(ineqs[i]);
    rows.insert(rows.end(), eqs.begin(), eqs.end());
    return rows;
}

cone_facts brute_force_cone(const dense_rows& ineqs, const dense_rows& eqs, std::size_t n)
{
    cone_facts facts;
    dense_rows all = ineqs;
    all.insert(all.end(), eqs.begin(), eqs.end());
    const dense_rows lineality = kernel_of(all, n);
    facts.lineality_dim = lineality.size();
    // Without a nonzero row the cone is the whole space and has no extreme rays. Returning here
    // also keeps the unsigned subtraction below from wrapping.
    if (rank_of(all, n) == 0)
        return facts;
    const std::size_t ray_rank = n - facts.lineality_dim - 1;
    const std::uint32_t subsets = std::uint32_t{1} << ineqs.size();
    for (std::uint32_t s = 0; s < subsets; ++s) {
        // Larger sets add nothing: a ray's tight rows contain a subset of at most ray_rank rows
        // that, with the equations, already reaches the rank.
        if (static_cast<std::size_t>(__builtin_popcount(s)) > ray_rank)
            continue;
        dense_rows rows = tight_rows(ineqs, s, eqs);
        if (rank_of(rows, n) != ray_rank)
            continue;
        // Orthogonal to the lineality space, the kernel of [A_S; E] is one direction.
        rows.insert(rows.end(), lineality.begin(), lineality.end());
        const dense_rows direction = kernel_of(rows, n);
        if (direction.size() != 1)
            continue;
        dense_row x = direction.front();
        const double scale = norm_inf(x);
        // The kernel fixes the direction only up to its sign, so both signs are tested in one
        // pass. If neither holds, the line leaves the cone both ways and gives no ray.
        bool nonnegative = true;
        bool nonpositive = true;
        for (const dense_row& a : ineqs) {
            const double v = dot(a, x);
            const double zero = oracle_zero * scale * std::max(1.0, norm1(a));
            nonnegative = nonnegative && v >= -zero;
            nonpositive = nonpositive && v <= zero;
        }
        if (!nonnegative && !nonpositive)
            continue;
        if (!nonnegative)
            for (double& v : x)
                v = -v;
        // Computed from all inequalities, because s may hold only some of the tight rows. Subsets
        // that lead to the same ray thus yield equal sets, which the sort brings together for
        // unique to remove.
        facts.ray_zero_sets.push_back(zero_set(ineqs, x));
    }
    std::sort(facts.ray_zero_sets.begin(), facts.ray_zero_sets.end());
    facts.ray_zero_sets.erase(std::unique(facts.ray_zero_sets.begin(), facts.ray_zero_sets.end()),
                              facts.ray_zero_sets.end());
    return facts;
}

bool adjacent(const dense_rows& ineqs, const dense_rows& eqs, std::size_t n,
              std::size_t lineality_dim, std::uint32_t a, std::uint32_t b)
{
    // Written as a sum so that a small n cannot wrap below zero. With n = 4 and no lineality,
    // common tight rows of rank 2 give 2 + 0 + 2 = 4: adjacent.
    return rank_of(tight_rows(ineqs, a & b, eqs), n) + lineality_dim + 2 == n;
}

}  // namespace vorlith::fuzz
