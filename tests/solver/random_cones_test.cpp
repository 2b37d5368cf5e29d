// Seeded random cones checked against an independent enumeration: every
// extreme ray found by brute force over the tight subsystems, adjacency by
// the rank of the common zero set, and the invariants of every output.
#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace vorlith_test;

// Builds small random cones from a seed, solves them and checks the answers without relying on the
// solver's own method. One test first checks what must hold for any output, then compares the rays
// and edges with a brute-force enumeration. That order matters: the enumeration works modulo the
// lineality space the solver returned, so this has to be verified beforehand. The other test takes
// the answer under default options as reference and requires the same cone from the other option
// settings.
struct cone_system {
    row_vectors a, e;
    std::size_t n;
};

// Three kinds: homogenised polytopes around the origin, unstructured small
// integer cones (with lineality, or only the origin, now and then), and the
// latter under one or two equations.
cone_system random_system(std::uint64_t seed)
{
    // A system depends on nothing but its seed and the order of the draws below; adding or moving
    // a draw changes the systems that later seeds stand for.
    rng g(seed);
    cone_system s;
    // Seeds 3, 6, 9 give polytopes, 1, 4, 7 plain integer cones, and 2, 5, 8 cones with equations.
    const int kind = static_cast<int>(seed % 3);
    s.n = static_cast<std::size_t>(g.uniform(2, 5));
    if (kind == 0) {
        s.n = std::max<std::size_t>(s.n, 3);
        const int m = g.uniform(static_cast<int>(s.n), static_cast<int>(s.n) + 7);
        for (int i = 0; i < m; ++i) {
            // The first coefficient is positive, so the point (1, 0, ..., 0) satisfies the row
            // strictly and the cone has an interior.
            std::vector<double> row{double(g.uniform(1, 4))};
            for (std::size_t j = 1; j < s.n; ++j)
                row.push_back(g.uniform(-3, 3));
            s.a.push_back(row);
        }
        // The row x0 >= 0 completes the homogenised system.
        std::vector<double> x0(s.n, 0.0);
        x0[0] = 1.0;
        s.a.push_back(x0);
        return s;
    }
    const int m = g.uniform(1, 8);
    for (int i = 0; i < m; ++i) {
        std::vector<double> row;
        for (std::size_t j = 0; j < s.n; ++j)
            row.push_back(g.uniform(-2, 2));
        s.a.push_back(row);
    }
    if (kind == 2) {
        const int k = g.uniform(1, 2);
        for (int i = 0; i < k; ++i) {
            std::vector<double> row;
            for (std::size_t j = 0; j < s.n; ++j)
                row.push_back(g.uniform(-2, 2));
            s.e.push_back(row);
        }
    }
    return s;
}

double dot(const std::vector<double>& x, const std::vector<double>& y)
{
    double v = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
        v += x[i] * y[i];
    return v;
}

double norm(const std::vector<double>& x) { return std::sqrt(dot(x, x)); }

bool tight(const std::vector<double>& row, const std::vector<double>& x)
{
    // The bound grows with both lengths, so scaling a row or a ray hardly changes the verdict:
    // norms 5 and 2 allow 1e-9 * 11. The added 1 keeps it above zero for a zero row, which counts
    // as tight everywhere.
    return std::fabs(dot(row, x)) <= 1e-9 * (1.0 + norm(row) * norm(x));
}

// A basis of {x : rows x = 0} by elimination with partial pivoting.
row_vectors null_space(row_vectors rows, std::size_t n)
{
    std::vector<std::size_t> pivot_col;
    std::size_t r = 0;
    for (std::size_t col = 0; col < n && r < rows.size(); ++col) {
        std::size_t best = r;
        for (std::size_t i = r + 1; i < rows.size(); ++i)
            if (std::fabs(rows[i][col]) > std::fabs(rows[best][col]))
                best = i;
        // No usable pivot in this column: it becomes a free variable and r stays, so the same row
        // is tried on the next column.
        if (std::fabs(rows[best][col]) <= 1e-9)
            continue;
        std::swap(rows[r], rows[best]);
        const double p = rows[r][col];
        for (double& v : rows[r])
            v /= p;
        // Clears the column above the pivot as well as below it. The basis is read straight off
        // the rows afterwards, which works only in this fully reduced form.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (i != r && rows[i][col] != 0.0) {
                const double f = rows[i][col];
                for (std::size_t j = 0; j < n; ++j)
                    rows[i][j] -= f * rows[r][j];
            }
        pivot_col.push_back(col);
        ++r;
    }
    row_vectors basis;
    // Each free column gives one basis vector: 1 there, 0 at the other free columns, and the pivot
    // entries solved from the rows. The single row (2, 2, 0) reduces to (1, 1, 0) and gives (-1,
    // 1, 0) and (0, 0, 1).
    for (std::size_t free = 0; free < n; ++free) {
        if (std::find(pivot_col.begin(), pivot_col.end(), free) != pivot_col.end())
            continue;
        std::vector<double> v(n, 0.0);
        v[free] = 1.0;
        for (std::size_t k = 0; k < r; ++k)
            v[pivot_col[k]] = -rows[k][free];
        basis.push_back(v);
    }
    return basis;
}

// Every extreme ray of the cone modulo its lineality, by brute force: the
// one-dimensional solution sets of k tight inequalities together with the
// equations and the lineality directions, kept when one direction is feasible.
row_vectors enumerate_rays(const cone_system& s, const row_vectors& lineality)
{
    row_vectors fixed = s.e;
    // Treating the lineality directions as equations keeps the search orthogonal to them, which
    // leaves one representative for each ray.
    fixed.insert(fixed.end(), lineality.begin(), lineality.end());
    const std::size_t base = rank_of(fixed);
    row_vectors found;
    // Equations and lineality already fill the space, so no direction is left for a ray; this also
    // keeps the subtraction below from wrapping.
    if (base >= s.n)
        return found;
    // Tight inequalities still needed to cut the space down to a line: for n = 3 without equations
    // or lineality, 2. It can be 0, as for a half-plane; the loop then runs once with an empty
    // pick and tests the one line left.
    const std::size_t k = s.n - 1 - base;
    const std::size_t m = s.a.size();
    if (k > m)
        return found;
    std::vector<std::size_t> pick(k);
    for (std::size_t i = 0; i < k; ++i)
        pick[i] = i;
    while (true) {
        row_vectors rows = fixed;
        for (std::size_t i : pick)
            rows.push_back(s.a[i]);
        const row_vectors ns = null_space(rows, s.n);
        // Dependent picks leave more than one dimension and are passed over; a ray on that face
        // also turns up from an independent pick.
        if (ns.size() == 1) {
            // The sign of a null vector is arbitrary, so both directions are tried.
            for (double sign : {1.0, -1.0}) {
                std::vector<double> v = ns[0];
                for (double& x : v)
                    x *= sign;
                bool feasible = true;
                for (const auto& row : s.a)
                    feasible = feasible && (dot(row, v) >= 0.0 || tight(row, v));
                if (feasible) {
                    const row_vectors c = canonical_rays({v}, lineality);
                    // A ray where more than k inequalities are tight is found by several subsets
                    // and must be stored once.
                    bool known = false;
                    for (const auto& f : found)
                        known = known || match_rays({c[0]}, {f}).ok;
                    if (!known)
                        found.push_back(c[0]);
                }
            }
        }
        // Next k-subset in lexicographic order.
        std::size_t i = k;
        // Skips the trailing positions already at their largest value. With m = 4 and k = 2, (0,
        // 3) goes to (1, 2), and after (2, 3) i reaches 0 and the search ends.
        while (i > 0 && pick[i - 1] == m - k + i - 1)
            --i;
        if (i == 0)
            break;
        ++pick[i - 1];
        for (std::size_t j = i; j < k; ++j)
            pick[j] = pick[j - 1] + 1;
    }
    return found;
}

// Rays i and j are adjacent when the face spanned by the two, cut out by the
// inequalities tight at both, has dimension lineality + 2.
edge_set algebraic_edges(const cone_system& s, const row_vectors& rays, std::size_t lineality_dim)
{
    return pairs_where(rays.size(), [&](std::size_t i, std::size_t j) {
        row_vectors zero = s.e;
        for (const auto& row : s.a)
            if (tight(row, rays[i]) && tight(row, rays[j]))
                zero.push_back(row);
        // On the square cone, neighbouring corners share one tight row, 3 - 1 = 2, and are
        // adjacent; opposite corners share none, 3 - 0 = 3, and are not.
        return s.n - rank_of(zero) == lineality_dim + 2;
    });
}

void check_invariants(const cone_system& s, const result& got)
{
    const row_vectors rays = to_rows(got.rays);
    const row_vectors lin = to_rows(got.lineality);
    const std::size_t m = s.a.size();
    // The sizes are asserted first because the loops below index by them. A failed ASSERT leaves
    // just this function, so the caller has to look for failures itself.
    ASSERT_EQ(got.rays.ncols(), s.n);
    ASSERT_EQ(got.ray_values.nrows(), rays.size());
    ASSERT_EQ(got.ray_values.ncols(), m);
    for (std::size_t k = 0; k < rays.size(); ++k) {
        for (std::size_t i = 0; i < m; ++i) {
            const double v = dot(s.a[i], rays[k]);
            const double scale = 1.0 + norm(s.a[i]) * norm(rays[k]);
            EXPECT_GE(v, -1e-9 * scale) << "ray " << k << " violates inequality " << i;
            // Values below the tolerance are stored as exact zeros.
            EXPECT_NEAR(got.ray_values(k, i), v, 1e-8 + 1e-10 * scale)
                << "value (" << k << ", " << i << ")";
        }
        for (const auto& row : s.e)
            EXPECT_TRUE(tight(row, rays[k])) << "ray " << k << " leaves an equation";
        // Normalised: the first coordinate above the tolerance is +-1 exactly
        // (on the equation path only in the solver's own coordinates).
        for (double x : rays[k])
            if (s.e.empty() && std::fabs(x) > 1e-8) {
                EXPECT_EQ(std::fabs(x), 1.0) << "ray " << k << " not normalised";
                break;
            }
    }
    for (std::size_t k = 0; k < lin.size(); ++k) {
        for (const auto& row : s.a)
            EXPECT_TRUE(tight(row, lin[k])) << "lineality row " << k << " not in the kernel";
        for (const auto& row : s.e)
            EXPECT_TRUE(tight(row, lin[k])) << "lineality row " << k << " leaves an equation";
    }
    row_vectors all = s.a;
    all.insert(all.end(), s.e.begin(), s.e.end());
    // Together with the kernel checks above and the independence check below, the right number of
    // rows makes them a basis of the whole lineality space.
    EXPECT_EQ(lin.size(), s.n - rank_of(all)) << "lineality of the wrong dimension";
    EXPECT_EQ(rank_of(lin), lin.size()) << "lineality rows are dependent";

    // Brought to canonical form modulo lineality first, since two rays that differ by a lineality
    // direction are the same ray without looking parallel.
    const row_vectors canon = canonical_rays(rays, lin);
    for (std::size_t i = 0; i < canon.size(); ++i)
        for (std::size_t j = i + 1; j < canon.size(); ++j)
            EXPECT_FALSE(match_rays({canon[i]}, {canon[j]}).ok)
                << "rays " << i << " and " << j << " are parallel";
    for (std::size_t e = 0; e < got.edges.nrows(); ++e) {
        EXPECT_LT(got.edges(e, 0), rays.size());
        EXPECT_LT(got.edges(e, 1), rays.size());
        EXPECT_NE(got.edges(e, 0), got.edges(e, 1));
    }
}

TEST(RandomCones, InvariantsAndIndependentEnumeration)
{
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const cone_system s = random_system(seed);
        const dmatrix a = to_matrix(s.a, s.n);
        const dmatrix e = to_matrix(s.e, s.n);
        const result got = solve(a, e, options());
        check_invariants(s, got);
        // Stops at the first bad seed, before a wrong lineality space can mislead the enumeration.
        if (::testing::Test::HasFailure())
            return;

        cone_answer want;
        want.lineality = to_rows(got.lineality);
        want.rays = enumerate_rays(s, want.lineality);
        // These edges index want.rays in the order of the enumeration, not the solver's rays.
        want.edges = algebraic_edges(s, want.rays, want.lineality.size());
        ASSERT_TRUE(same_cone(got, want)) << "first of the failing seeds: " << seed;
    }
}

TEST(RandomCones, AnswerIndependentOfOptions)
{
    // 24 seeds give eight systems of each kind.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const cone_system s = random_system(seed);
        const dmatrix a = to_matrix(s.a, s.n);
        const dmatrix e = to_matrix(s.e, s.n);
        const cone_answer reference = answer_of(solve(a, e, options()));
        std::vector<options> grid = option_grid();
        const std::vector<options> pairing = pairing_grid();
        grid.insert(grid.end(), pairing.begin(), pairing.end());
        for (const options& opt : grid) {
            SCOPED_TRACE(describe(opt));
            const result got = solve(a, e, opt);
            ASSERT_TRUE(same_cone(got, reference));
        }
    }
}

}  // namespace
