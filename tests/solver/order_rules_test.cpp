// Static permutations of the non-pivot positions and the dynamic choice of
// the next inequality, on hand-made matrices and rays.
#include "solver/order_rules.hpp"

#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vorlith_test;

struct permutation_case {
    std::string name;
    int code;
    std::size_t r;
    row_vectors reduced;  // rows of the matrix whose columns are the positions
    std::vector<std::size_t> index;
};

void PrintTo(const permutation_case& c, std::ostream* os) { *os << c.name; }

class StaticOrderRule : public ::testing::TestWithParam<permutation_case> {};

TEST_P(StaticOrderRule, PermutesColumnsAndIndexTogether)
{
    const permutation_case& c = GetParam();
    const dmatrix before = to_matrix(c.reduced);
    dmatrix reduced = to_matrix(c.reduced);
    const std::size_t w = reduced.ncols();
    Moravex::vector<std::size_t> index(w);
    for (std::size_t i = 0; i < w; ++i)
        index[i] = i;
    vorlith::order_random_state = 0;

    vorlith::apply_order_rule(reduced, index, c.r, c.code);

    std::vector<std::size_t> got(index.data(), index.data() + index.size());
    EXPECT_EQ(got, c.index);
    ASSERT_EQ(reduced.nrows(), before.nrows());
    ASSERT_EQ(reduced.ncols(), w);
    for (std::size_t k = 0; k < reduced.nrows(); ++k)
        for (std::size_t q = 0; q < w; ++q)
            EXPECT_EQ(reduced(k, q), before(k, index[q])) << "column " << q;
}

// Columns numbered so that a misplaced one shows: column q holds q + 1 and 10 (q + 1).
const row_vectors numbered = {{1, 2, 3, 4, 5, 6, 7}, {10, 20, 30, 40, 50, 60, 70}};

const permutation_case permutation_cases[] = {
    {"MaxindexOddBlock", vorlith::maxindex, 2, numbered, {0, 1, 6, 5, 4, 3, 2}},
    {"MaxindexEvenBlock", vorlith::maxindex, 3, numbered, {0, 1, 2, 6, 5, 4, 3}},
    {"MaxindexNothingLeft", vorlith::maxindex, 7, numbered, {0, 1, 2, 3, 4, 5, 6}},
    // Y, Y', X with Y = Y' and X smaller: a selection, not a stable sort, so X, Y', Y.
    {"LexminSelectionNotStable", vorlith::lexmin, 1, {{-5, 1, 1, 1}, {-5, 2, 2, 0}}, {0, 3, 2, 1}},
    {"LexmaxSelectionNotStable", vorlith::lexmax, 1, {{9, 1, 1, 1}, {9, 2, 2, 5}}, {0, 3, 2, 1}},
    // Entries are compared exactly: 1e-12 is above 0 and -1e-12 below it.
    {"LexminExactComparison",
     vorlith::lexmin,
     0,
     {{1e-12, 0, 0, -1e-12, 0}, {0, 5, 3, 9, 3}},
     {3, 2, 4, 1, 0}},
    {"LexmaxExactComparison",
     vorlith::lexmax,
     0,
     {{1e-12, 0, 0, -1e-12, 0}, {0, 5, 3, 9, 3}},
     {0, 1, 2, 4, 3}},
    {"RandomFromStateZero", vorlith::random, 2, numbered, {0, 1, 6, 5, 3, 4, 2}},
    {"RandomFromStateZeroNoPivots", vorlith::random, 0, {{1, 2, 3, 4}}, {1, 2, 3, 0}},
    {"MinindexUnchanged", vorlith::minindex, 2, numbered, {0, 1, 2, 3, 4, 5, 6}},
    {"DynamicCodeUnchanged", vorlith::maxpairs, 2, numbered, {0, 1, 2, 3, 4, 5, 6}},
    {"NegativeCodeUnchanged", -1, 2, numbered, {0, 1, 2, 3, 4, 5, 6}},
    {"CodeAboveEightUnchanged", 9, 2, numbered, {0, 1, 2, 3, 4, 5, 6}},
};

INSTANTIATE_TEST_SUITE_P(Cases, StaticOrderRule, ::testing::ValuesIn(permutation_cases),
                         case_name());

std::vector<std::size_t> run_random(std::size_t r, std::size_t w)
{
    dmatrix reduced(1, w);
    Moravex::vector<std::size_t> index(w);
    for (std::size_t i = 0; i < w; ++i)
        index[i] = i;
    vorlith::apply_order_rule(reduced, index, r, vorlith::random);
    return std::vector<std::size_t>(index.data(), index.data() + w);
}

TEST(RandomOrderRule, StateAdvancesOncePerPositionAndCarriesOver)
{
    // state := state * 25173 + 13849 (mod 2^32), one step per position r .. w-1.
    vorlith::order_random_state = 0;
    EXPECT_EQ(run_random(2, 7), (std::vector<std::size_t>{0, 1, 6, 5, 3, 4, 2}));
    EXPECT_EQ(vorlith::order_random_state, 1788950117u);
    // A second call continues the sequence and so orders the same input differently.
    EXPECT_EQ(run_random(2, 7), (std::vector<std::size_t>{0, 1, 2, 6, 3, 4, 5}));
    EXPECT_EQ(vorlith::order_random_state, 3501672990u);

    // One position left: nothing to swap, but the state still moves.
    vorlith::order_random_state = 0;
    EXPECT_EQ(run_random(3, 4), (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(vorlith::order_random_state, 13849u);
    // No position left: the state stays.
    EXPECT_EQ(run_random(4, 4), (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(vorlith::order_random_state, 13849u);
    // Wrap-around modulo 2^32.
    vorlith::order_random_state = 0xFFFFFFFFu;
    run_random(3, 4);
    EXPECT_EQ(vorlith::order_random_state,
              static_cast<std::uint32_t>(0xFFFFFFFFull * 25173u + 13849u));
}

TEST(RandomOrderRule, OtherCodesLeaveTheStateAlone)
{
    for (int code : {0, 1, 2, 3, 4, 5, 7, 8, -1, 9}) {
        vorlith::order_random_state = 12345;
        dmatrix reduced = to_matrix(numbered);
        Moravex::vector<std::size_t> index(7);
        for (std::size_t i = 0; i < 7; ++i)
            index[i] = i;
        vorlith::apply_order_rule(reduced, index, 2, code);
        EXPECT_EQ(vorlith::order_random_state, 12345u) << "code " << code;
    }
}

TEST(OrderRuleCodes, OnlyFourFiveSevenEightAreDynamic)
{
    for (int code = -2; code <= 10; ++code)
        EXPECT_EQ(vorlith::is_dynamic_order(code), code == 4 || code == 5 || code == 7 || code == 8)
            << "code " << code;
}

struct choice_case {
    std::string name;
    int code;
    // values[j][k]: the value at position j on ray k; positions absent from remaining are ignored.
    row_vectors values_by_position;
    std::vector<std::size_t> remaining;
    std::size_t chosen;
};

void PrintTo(const choice_case& c, std::ostream* os) { *os << c.name; }

class DynamicChoice : public ::testing::TestWithParam<choice_case> {};

TEST_P(DynamicChoice, PicksByScoreWithTiesToTheFirst)
{
    const choice_case& c = GetParam();
    const std::size_t w = c.values_by_position.size();
    const std::size_t nrays = c.values_by_position.front().size();
    std::vector<std::unique_ptr<vorlith::ray>> owned;
    vorlith::ray_list current;
    for (std::size_t k = 0; k < nrays; ++k) {
        std::vector<double> values(w);
        for (std::size_t j = 0; j < w; ++j)
            values[j] = c.values_by_position[j][k];
        owned.push_back(make_ray({1.0}, values));
        current.push_back(owned.back().get());
    }
    vorlith::position_list remaining(c.remaining.begin(), c.remaining.end());

    const auto chosen = vorlith::choose_inequality(current, remaining, c.code);

    ASSERT_NE(chosen, remaining.end());
    EXPECT_EQ(*chosen, c.chosen);
    EXPECT_EQ(std::vector<std::size_t>(remaining.begin(), remaining.end()), c.remaining)
        << "the choice must not reorder remaining";
}

const choice_case choice_cases[] = {
    // Code 4 maximises the positive count; it is not "fewest negative" (that would be 3).
    {"MincutoffMostPositive",
     vorlith::mincutoff,
     {{0, 0, 0}, {1, -1, -1}, {1, 1, -1}, {1, 1, 0}},
     {1, 2, 3},
     2},
    {"MincutoffTinyValueIsPositive",
     vorlith::mincutoff,
     {{0, 0, 0}, {1, 0, 0}, {1, 1e-12, 0}},
     {1, 2},
     2},
    {"MincutoffTieFollowsRemainingOrder",
     vorlith::mincutoff,
     {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
     {3, 1, 2},
     3},
    {"MaxcutoffAllScoresZero",
     vorlith::maxcutoff,
     {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {2, 2, 2}},
     {3, 1, 2},
     3},
    {"MaxcutoffTinyValueIsNegative",
     vorlith::maxcutoff,
     {{0, 0, 0}, {-1, 1, 1}, {-1, -1e-12, 1}},
     {1, 2},
     2},
    {"MinpairsZeroBeatsPositive",
     vorlith::minpairs,
     {{0, 0, 0}, {-1, 1, 1}, {1, 1, 0}, {-1, -1, 0}},
     {1, 2, 3},
     2},
    // With a tolerance the first candidate would score 0 and win the tie.
    {"MinpairsTinyValueCounts",
     vorlith::minpairs,
     {{0, 0, 0}, {1e-12, -1, 0}, {1, 1, 0}},
     {1, 2},
     2},
    {"MaxpairsTieFollowsRemainingOrder",
     vorlith::maxpairs,
     {{0, 0, 0}, {1, -1, 0}, {1, 1, -1}, {-1, -1, 1}},
     {1, 3, 2},
     3},
    {"MaxpairsTinyValueCounts",
     vorlith::maxpairs,
     {{0, 0, 0}, {1, -1, 0}, {1, -1, 1e-12}},
     {1, 2},
     2},
};

INSTANTIATE_TEST_SUITE_P(Cases, DynamicChoice, ::testing::ValuesIn(choice_cases), case_name());

}  // namespace
