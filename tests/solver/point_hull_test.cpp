// The insertion order for hulls of many points and the filter that sets aside
// the points strictly inside the hull of a probe.
#include "solver/hull_point_order.hpp"
#include "solver/inner_point_filter.hpp"

#include <gtest/gtest.h>
#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using vorlith::integer_matrix;

// The first row fixes the column count, so the other rows must be at least as long; no rows at all
// give a 0 x 0 matrix.
Moravex::matrix<double> matrix_of(const std::vector<std::vector<double>>& rows)
{
    Moravex::matrix<double> m(rows.size(), rows.empty() ? 0 : rows[0].size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            m(i, j) = rows[i][j];
    return m;
}

// The identity order 0 .. count-1. The tests use it as an insertion order, as a tie order and as
// the list of rows to convert.
std::vector<std::size_t> all_rows(std::size_t count)
{
    std::vector<std::size_t> rows(count);
    for (std::size_t k = 0; k < count; ++k)
        rows[k] = k;
    return rows;
}

TEST(ExactRowsOf, EachRowIsItsDoublesTimesOnePowerOfTwo)
{
    // The second row is the hard one: -3 * 2^-1070 becomes an integer only with a factor of at
    // least 2^1070, which turns the 2^1000 beside it into an integer of more than 2000 bits. The
    // last row has no nonzero entry and so determines no factor.
    const std::vector<std::vector<double>> rows{
        {0.5, -3.0, 0.0, 0.1},
        {std::ldexp(1.0, -1000), std::ldexp(1.0, 1000), -std::ldexp(3.0, -1070), 1.0},
        {0.0, 0.0, 0.0, 0.0}};
    const integer_matrix exact = vorlith::exact_rows_of(matrix_of(rows), all_rows(rows.size()));
    ASSERT_EQ(exact.rows, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        mpq_class factor = 0;  // entry / double, the same power of two along the row
        for (std::size_t j = 0; j < rows[i].size(); ++j) {
            // A zero entry would divide by zero below and says nothing about the factor, so it is
            // checked by itself.
            if (rows[i][j] == 0.0) {
                EXPECT_EQ(exact(i, j), 0);
                continue;
            }
            const mpq_class ratio = mpq_class(exact(i, j)) / mpq_class(rows[i][j]);
            // The first nonzero entry sets the factor and the later ones must repeat it. The
            // conversion from double to mpq_class is exact, so the ratios can be compared for
            // equality.
            if (factor == 0)
                factor = ratio;
            EXPECT_EQ(ratio, factor) << "row " << i << " entry " << j;
        }
        if (factor != 0) {
            EXPECT_GT(factor, 0);
            // In lowest terms a power of two is 2^k/1 or 1/2^k, with one bit set above and one
            // below, which makes 2. A factor of 3 would give 2 + 1 = 3.
            EXPECT_EQ(mpz_popcount(factor.get_num_mpz_t()) + mpz_popcount(factor.get_den_mpz_t()),
                      2u);
        }
    }
}

// Each row divided by 2^(its largest entry's bit length): exact for entries
// of up to 53 bits (the rows of words and those that hold a larger entry
// alike), the others within rounding toward zero.
TEST(ApproximateRowsOf, DividesEachRowByThePowerOfTwoOfItsLargestEntry)
{
    // Decimal strings, because -2^65 fits no 64-bit integer literal.
    const std::vector<std::vector<const char*>> rows{
        {"1", "-257", "0", "500"},                                   // 9 bits
        {"0", "0", "0", "0"},                                        // stays 0
        {"9007199254740991", "-1", "3", "0"},                        // 2^53 - 1: 53 bits
        {"9007199254740993", "1", "-2", "7"},                        // 2^53 + 1: 54 bits, rounded
        {"-36893488147419103232", "12345678901234567", "1", "-1"}};  // -2^65, beyond a word
    integer_matrix m(rows.size(), 4);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < 4; ++j)
            m(i, j) = mpz_class(rows[i][j]);
    const Moravex::matrix<double> approximate = vorlith::approximate_rows_of(m);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // mpz_sizeinbase ignores the sign and gives 1 for zero, so a row of zeros ends with 1 bit.
        // The first row ends with 9, from 500, and the last with 66, from -2^65.
        std::size_t bits = 1;
        for (std::size_t j = 0; j < 4; ++j)
            bits = std::max(bits, mpz_sizeinbase(m(i, j).get_mpz_t(), 2));
        for (std::size_t j = 0; j < 4; ++j) {
            mpq_class expected(m(i, j), 1);
            // Shifting the denominator from 1 to 2^bits divides the entry exactly. GMP compares
            // rationals correctly only in lowest terms, hence canonicalize: 500/512 becomes
            // 125/128.
            mpz_mul_2exp(expected.get_den_mpz_t(), expected.get_den_mpz_t(), bits);
            expected.canonicalize();
            const mpq_class got(approximate(i, j));
            // The entry's own length decides here, not the row's: the 1 beside 2^53 + 1 must still
            // come out exact. Of 2^53 + 1 itself, 54 bits long, a double keeps 2^53 when rounding
            // toward zero, a relative error near 2^-53 and so within the bound.
            if (mpz_sizeinbase(m(i, j).get_mpz_t(), 2) <= 53)
                EXPECT_EQ(got, expected) << "row " << i << " entry " << j;
            else
                EXPECT_LT(abs(got - expected), abs(expected) / (mpz_class(1) << 52))
                    << "row " << i << " entry " << j;
        }
    }
}

// The probe is the square [-1, 1]^2 as rows (1, x, y).
TEST(RowsOutsideProbe, SetsAsideOnlyWhatIsStrictlyInside)
{
    const std::vector<std::vector<double>> rows{{1, -1, -1},
                                                {1, 1, -1},
                                                {1, -1, 1},
                                                {1, 1, 1},                  // the probe
                                                {1, 0, 0},                  // inside
                                                {4, 1, -1},                 // (1/4, -1/4): inside
                                                {1, 1, 0},                  // on an edge
                                                {1, 1, 1},                  // a probe point again
                                                {1, 2, 0},                  // outside
                                                {0, 1, 0},                  // a ray
                                                {1, 0.999999, -0.999999}};  // inside, near a corner
    const Moravex::matrix<double> m = matrix_of(rows);
    const std::vector<std::size_t> order = all_rows(rows.size());
    // The exact probe must hold the same rows as the first 4 entries of order, since the filter is
    // given both.
    const integer_matrix probe = vorlith::exact_rows_of(m, {0, 1, 2, 3});
    const std::vector<std::size_t> kept =
        vorlith::rows_outside_probe(m, order, 4, probe, integer_matrix(0, 3), 1);
    // Rows 4, 5 and 10 are gone. Row 10 misses a corner by only 1e-6 in each coordinate and still
    // counts as inside, while row 7, equal to a corner, lies on the boundary and stays.
    EXPECT_EQ(kept, (std::vector<std::size_t>{0, 1, 2, 3, 6, 7, 8, 9}));
}

TEST(RowsOutsideProbe, DecidesNothingForAProbeOfLowerDimension)
{
    // Two points: the probe's cone has lineality, and every row stays.
    const std::vector<std::vector<double>> rows{{1, 0, 0}, {1, 1, 1}, {2, 1, 1}, {1, 5, -3}};
    const Moravex::matrix<double> m = matrix_of(rows);
    // Deliberately not ascending, so that the comparison below also shows that the rows come back
    // in the order given. Row 2 is the point (1/2, 1/2), midway between the two probe points, and
    // stays even so.
    const std::vector<std::size_t> order{1, 0, 3, 2};
    const std::vector<std::size_t> kept = vorlith::rows_outside_probe(
        m, order, 2, vorlith::exact_rows_of(m, {1, 0}), integer_matrix(0, 3), 1);
    EXPECT_EQ(kept, order);
}

TEST(HullPointOrder, TakesRaysFirstAndEveryRowOnce)
{
    // The seed fixes the engine's sequence, but the standard leaves the distribution's algorithm
    // to the library, so the checks below use properties and bounds instead of particular points.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coordinate(-100, 100);
    std::vector<std::vector<double>> rows;
    for (int k = 0; k < 200; ++k)
        rows.push_back(
            {1.0, double(coordinate(rng)), double(coordinate(rng)), double(coordinate(rng))});
    // A first entry of 0 makes this row a ray. In the tie order it stands 58th, so finding it
    // first below shows that rays are moved ahead.
    rows[57] = {0.0, 1.0, 2.0, 3.0};
    const std::vector<std::size_t> tie_order = all_rows(rows.size());
    std::size_t extreme_count = 0;
    const std::vector<std::size_t> order =
        vorlith::hull_point_order(matrix_of(rows), tie_order, &extreme_count);
    ASSERT_EQ(order.size(), rows.size());
    EXPECT_EQ(order[0], 57u);
    // Rows of four columns need at least four independent ones to span the space.
    EXPECT_GT(extreme_count, 3u);
    std::vector<std::size_t> sorted = order;
    // Sorted, a permutation of the rows equals 0 .. 199 again, which a lost or repeated row would
    // spoil.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, tie_order);
}

TEST(HullPointOrder, LeavesPointsOnTheBoundaryAndFewPointsToTheSortedOrder)
{
    std::vector<std::vector<double>> cube;  // the 64 vertices of [-1, 1]^6
    for (int mask = 0; mask < 64; ++mask) {
        std::vector<double> row{1.0};
        // Bit j of mask gives the sign of coordinate j: mask 5 sets coordinates 0 and 2 to 1 and
        // the other four to -1.
        for (int j = 0; j < 6; ++j)
            row.push_back((mask >> j & 1) != 0 ? 1.0 : -1.0);
        cube.push_back(row);
    }
    EXPECT_TRUE(vorlith::hull_point_order(matrix_of(cube), all_rows(cube.size())).empty());
    // The last point lies strictly inside the triangle of the other three, since 0.2 + 0.2 < 1, so
    // this is not a second case of points that are all on the boundary.
    const std::vector<std::vector<double>> few{{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 0.2, 0.2}};
    EXPECT_TRUE(vorlith::hull_point_order(matrix_of(few), all_rows(few.size())).empty());
}

// What the probe tells of the rest decides the order: a cube's corners have
// four on each facet (points of a lattice or an orbit, as mit's), a
// simplex's corners are in general position; rows after the probe are inside,
// on a facet or outside.
TEST(ProbeShape, TellsGeneralPositionAndTheRowsNotOutside)
{
    struct shape_case {
        const char* name;
        std::vector<std::vector<double>> rows;  // the probe first
        std::size_t probe_count;
        bool general_position;
        // Counts the rows after the probe that are inside it or on a facet, not the probe's own
        // rows.
        std::size_t covered;
        bool hull_order_pays;
    };
    // Covered rows against rows after the probe are 1 of 4, 2 of 3 and 0 of 2. The two cubes
    // differ in the verdict only through that share, as neither is in general position; the
    // simplex gets its true with nothing covered.
    const std::vector<shape_case> cases{
        {"cube, points outside",
         {{1, -1, -1, -1},
          {1, 1, -1, -1},
          {1, -1, 1, -1},
          {1, 1, 1, -1},
          {1, -1, -1, 1},
          {1, 1, -1, 1},
          {1, -1, 1, 1},
          {1, 1, 1, 1},
          {1, 0, 0, 0},
          {1, 2, 0, 0},
          {1, 0, 3, 0},
          {1, 0, 0, -2}},
         8,
         false,
         1,
         false},
        {"cube, points on facets",
         {{1, -1, -1, -1},
          {1, 1, -1, -1},
          {1, -1, 1, -1},
          {1, 1, 1, -1},
          {1, -1, -1, 1},
          {1, 1, -1, 1},
          {1, -1, 1, 1},
          {1, 1, 1, 1},
          {1, 1, 0, 0},
          {1, 0, 1, 0.5},
          {1, 2, 0, 0}},
         8,
         false,
         2,
         true},
        {"simplex, points outside",
         {{1, 0, 0, 0}, {1, 4, 0, 0}, {1, 0, 4, 0}, {1, 0, 0, 4}, {1, 5, 5, 5}, {1, -1, 0, 0}},
         4,
         true,
         0,
         true},
    };
    for (const shape_case& c : cases) {
        const Moravex::matrix<double> m = matrix_of(c.rows);
        std::vector<std::size_t> probe_rows(c.probe_count);
        for (std::size_t k = 0; k < c.probe_count; ++k)
            probe_rows[k] = k;
        vorlith::probe_shape shape;
        // Only the shape is wanted here, so the returned rows are dropped. The probe's rows come
        // first in each case, which lets the identity order serve.
        vorlith::rows_outside_probe(m, all_rows(c.rows.size()), c.probe_count,
                                    vorlith::exact_rows_of(m, probe_rows), integer_matrix(0, 4), 1,
                                    &shape);
        EXPECT_EQ(shape.general_position, c.general_position) << c.name;
        EXPECT_EQ(shape.covered, c.covered) << c.name;
        EXPECT_EQ(vorlith::hull_order_pays(shape, c.rows.size() - c.probe_count), c.hull_order_pays)
            << c.name;
    }
}

// Random lattice points in a cube: each stage sets aside more of the points
// inside, and none of the points on the hull's boundary, which are inside no
// hull of the others.
TEST(StagedRowsOutside, SetsAsideMoreButNothingOnTheBoundary)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coordinate(-100, 100);
    std::vector<std::vector<double>> rows;
    for (int k = 0; k < 1500; ++k)
        rows.push_back(
            {1.0, double(coordinate(rng)), double(coordinate(rng)), double(coordinate(rng))});
    const Moravex::matrix<double> m = matrix_of(rows);
    std::size_t extreme_count = 0;
    const std::vector<std::size_t> order =
        vorlith::hull_point_order(m, all_rows(rows.size()), &extreme_count);
    // An empty order means that the function leaves the points to the sorted order; the stages
    // below would then have nothing to work on.
    ASSERT_FALSE(order.empty());
    // Converts just the rows asked for. It holds m by reference, so m must outlive it.
    const vorlith::exact_rows_source exact_rows = [&](const std::vector<std::size_t>& picked) {
        return vorlith::exact_rows_of(m, picked);
    };
    const integer_matrix none(0, 4);
    // The first stage. Its outside rows begin with the probe, and both they and probe_count are
    // handed on to the later stages.
    const vorlith::probed_order probed =
        vorlith::probe_hull_order(m, order, extreme_count, exact_rows, none, 1);
    const std::vector<std::size_t> staged =
        vorlith::staged_rows_outside(m, probed.outside, probed.probe_count, exact_rows, none, 1);
    EXPECT_LT(staged.size(), probed.outside.size());
    // A subsequence of what the first probe kept, its probe first.
    EXPECT_TRUE(std::includes(probed.outside.begin(), probed.outside.end(), staged.begin(),
                              staged.end(), [&](std::size_t a, std::size_t b) {
                                  // std::includes needs both ranges sorted by its comparator, and
                                  // these follow the insertion order, so rows are ranked by their
                                  // position in order and not by their number.
                                  return std::find(order.begin(), order.end(), a) <
                                         std::find(order.begin(), order.end(), b);
                              }));
    EXPECT_TRUE(std::equal(order.begin(),
                           order.begin() + static_cast<std::ptrdiff_t>(probed.probe_count),
                           staged.begin()));

    // An independent check by the whole hull, with no filter: taking the points as inequalities,
    // each ray of the cone is a facet of their hull, with a product of zero for the points on it
    // and a positive one for the others.
    const integer_matrix all = vorlith::exact_rows_of(m, all_rows(rows.size()));
    const vorlith::exact_cone hull = vorlith::solve_cone_exact(all, none, vorlith::exact_options());
    std::vector<bool> kept(rows.size(), false);
    for (const std::size_t row : staged)
        kept[row] = true;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t f = 0; f < hull.rays.rows; ++f) {
            mpz_class value = 0;
            for (std::size_t j = 0; j < 4; ++j)
                value += all(i, j) * hull.rays(f, j);
            // The products are exact integers, and a row's power-of-two scale cannot change
            // whether one is zero, so no tolerance is needed. One facet is enough to put the point
            // on the boundary, hence the break.
            if (value == 0) {
                EXPECT_TRUE(kept[i]) << "row " << i << " lies on facet " << f;
                break;
            }
        }
}

}  // namespace
