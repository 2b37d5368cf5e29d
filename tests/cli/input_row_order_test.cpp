// The default order of the rows: primitive integer rows sorted
// lexicographically, compared in machine words where every entry fits one
// and in GMP's integers otherwise, in the same order either way.
#include "cli/input_row_order.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using vorlith::cli::input_row_order;

vorlith::cli::cone_system double_system(const std::vector<std::vector<double>>& rows,
                                        const std::vector<double>& scales)
{
    vorlith::cli::cone_system system;
    system.ineqs = Moravex::matrix<double>(rows.size(), 3);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < 3; ++j)
            system.ineqs(i, j) = rows[i][j] * scales[i];
    system.ineq_scale = scales;
    return system;
}

vorlith::cli::exact_cone_system exact_system(const std::vector<std::vector<const char*>>& rows)
{
    vorlith::cli::exact_cone_system system;
    system.ineqs = Moravex::matrix<Moravex::exact_integer>(rows.size(), 3);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < 3; ++j)
            system.ineqs(i, j) = Moravex::exact_integer(mpz_class(rows[i][j]));
    return system;
}

TEST(InputRowOrder, DoublesSortAsTheirPrimitiveRowsInWordsAndBeyond)
{
    const std::vector<std::vector<double>> rows = {
        {2, 4, 6},                             // 1 2 3
        {0.5, 1, 1.5},                         // 1 2 3 as well: after the row before it
        {1, 2, 2.5},                           // 2 4 5
        {-1, 0.1, 0},                          // -2^55 and 0.1's 55-bit odd mantissa
        {0, 0, 0},     {1, -3, 0}, {3, 0, 0},  // 1 0 0
        {3, 9, 0},                             // 1 3 0
    };
    // The solver's rows are the input's times powers of two, which the order ignores.
    const std::vector<double> scales = {1, 4, 0.5, 1, 1, 2, 1, 1};
    const std::vector<std::size_t> expected = {3, 4, 5, 6, 0, 1, 7, 2};
    EXPECT_EQ(input_row_order(double_system(rows, scales)), expected);

    // Rows whose primitive rows leave 63 bits: 1e-5's odd mantissa beside 1
    // or -1 times 2^69 (within 128 bits), and 2^999 beside 1 (beyond them),
    // sort the others alike.
    std::vector<std::vector<double>> wider = rows;
    wider.push_back({1, 1e-5, 0});
    wider.push_back({-1, 1e-5, 0});
    wider.push_back({1, -1e-5, 0});
    std::vector<double> wider_scales = scales;
    wider_scales.insert(wider_scales.end(), {1, 8, 1});
    std::vector<std::size_t> wider_expected = {9};
    wider_expected.insert(wider_expected.end(), expected.begin(), expected.end());
    wider_expected.insert(wider_expected.end(), {10, 8});
    EXPECT_EQ(input_row_order(double_system(wider, wider_scales)), wider_expected);
    wider.push_back({1, 1e-300, 0});
    wider_scales.push_back(1);
    wider_expected.push_back(11);
    EXPECT_EQ(input_row_order(double_system(wider, wider_scales)), wider_expected);
}

TEST(InputRowOrder, ExactRowsSortAlikeInWordsAndBeyond)
{
    const std::vector<std::vector<const char*>> rows = {
        {"1", "2", "3"},  {"-9223372036854775807", "1", "0"},
        {"1", "2", "3"},  {"9223372036854775807", "-1", "0"},
        {"0", "0", "-1"},
    };
    const std::vector<std::size_t> expected = {1, 4, 0, 2, 3};
    EXPECT_EQ(input_row_order(exact_system(rows)), expected);

    std::vector<std::vector<const char*>> wider = rows;
    wider.push_back({"-9223372036854775809", "0", "1"});  // below -2^63
    wider.push_back({"9223372036854775808", "0", "1"});   // 2^63
    const std::vector<std::size_t> wider_expected = {5, 1, 4, 0, 2, 3, 6};
    EXPECT_EQ(input_row_order(exact_system(wider)), wider_expected);
}

}  // namespace
