// Asking for the values of a few rows: the rays, edges and counters are
// those of a run that returns all values, and each column asked for is
// that row's column of the full matrix, in both arithmetics and engines,
// with and without equations and under an order the pairing engine hands
// to the edge-keeping one.
#include "solver/order_rules.hpp"
#include "solver/solve_cone_exact.hpp"

#include "tests/solver/exact_problems.hpp"
#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vorlith_test;
using vorlith::cone_engine;

// One run to check: a problem file under problems/, the engine asked for and the order code, where
// the engine asked for need not be the one that solves.
struct value_rows_case {
    const char* file;
    cone_engine engine;
    int order;
};

std::string describe(const value_rows_case& c)
{
    // The file name becomes a std::string first because two C strings cannot be joined with +.
    return std::string(c.file) + (c.engine == cone_engine::pairs ? ", pairs" : ", edges") +
           ", order " + std::to_string(c.order);
}

const value_rows_case value_rows_cases[] = {
    {"lrs-mp5.ine", cone_engine::pairs, vorlith::lexicographic_rows},  // with equations
    {"lrs-mp5.ine", cone_engine::edges, 0},
    {"cdd-ccc5.ext", cone_engine::pairs, 0},
    {"cdd-ccc5.ext", cone_engine::pairs, 4},  // a dynamic order: the edge-keeping engine solves
    {"cdd-ccc5.ext", cone_engine::edges, vorlith::lexicographic_rows},
};

// Rows out of order, and none at all.
std::vector<std::vector<std::size_t>> asked_rows(std::size_t w) { return {{w - 1, 0, w / 2}, {}}; }

// A flat copy that EXPECT_EQ can compare and print. The shape is lost, so a 2 x 3 and a 3 x 2
// matrix with the same entries compare equal; a matrix without entries gives an empty vector.
template <class T>
std::vector<T> entries_of(const Moravex::matrix<T>& m)
{
    return std::vector<T>(m.data(), m.data() + m.nrows() * m.ncols());
}

// Copies by flat position, which relies on both matrix types storing their entries in the same
// order. An integer needing more than 53 bits can lose its low bits here.
dmatrix to_doubles(const vorlith::integer_matrix& m)
{
    dmatrix out(m.rows, m.cols);
    for (std::size_t k = 0; k < m.entries.size(); ++k)
        out.mutable_data()[k] = m.entries[k].get_d();
    return out;
}

TEST(ValueRows, FewColumnsLeaveTheRaysAndGiveTheSameValues)
{
    for (const value_rows_case& c : value_rows_cases) {
        SCOPED_TRACE(describe(c));
        const exact_system s = read_exact_problem(data_path(std::string("problems/") + c.file));
        const std::size_t w = s.ineqs.rows;

        vorlith::exact_options exact;
        exact.want_edges = true;
        exact.order = c.order;
        exact.engine = c.engine;
        // Solved while value_rows is still unset, so this reference run has a value column for
        // each inequality row.
        const vorlith::exact_cone all_exact = vorlith::solve_cone_exact(s.ineqs, s.eqs, exact);

        // Edges are on by default in these options, matching want_edges in the exact run.
        options o;
        o.order = c.order;
        o.engine = c.engine;
        const dmatrix a = to_doubles(s.ineqs);
        const dmatrix e = to_doubles(s.eqs);
        const result all_double = solve(a, e, o);
        // Without any rays the value loops below would have nothing to compare and would pass.
        ASSERT_GT(all_double.rays.nrows(), 0u);

        // For w = 10 the lists are {9, 0, 5} and {}. The first needs w >= 3 to name distinct rows:
        // w = 2 would give {1, 0, 1}, a repeat the solver refuses.
        for (const std::vector<std::size_t>& rows : asked_rows(w)) {
            SCOPED_TRACE(std::to_string(rows.size()) + " rows asked for");
            // Only the address is handed over, so the list must outlive the solve; each pass
            // points it at the next list.
            exact.value_rows = &rows;
            const vorlith::exact_cone few_exact = vorlith::solve_cone_exact(s.ineqs, s.eqs, exact);
            EXPECT_EQ(few_exact.rays.entries, all_exact.rays.entries);
            EXPECT_EQ(few_exact.lineality.entries, all_exact.lineality.entries);
            EXPECT_EQ(entries_of(few_exact.edges), entries_of(all_exact.edges));
            EXPECT_EQ(few_exact.rays_constructed, all_exact.rays_constructed);
            EXPECT_EQ(few_exact.edges_constructed, all_exact.edges_constructed);
            // With no rows asked for, the values must still have one row per ray, and zero
            // columns. These two are assertions because the loops below index by these sizes.
            ASSERT_EQ(few_exact.ray_values.rows, all_exact.rays.rows);
            ASSERT_EQ(few_exact.ray_values.cols, rows.size());
            // Column q follows the order of the request, not the row order: for {9, 0, 5}, column
            // 2 is compared with column 5 of the full matrix.
            for (std::size_t k = 0; k < few_exact.ray_values.rows; ++k)
                for (std::size_t q = 0; q < rows.size(); ++q)
                    EXPECT_EQ(few_exact.ray_values(k, q), all_exact.ray_values(k, rows[q]))
                        << "ray " << k << ", row " << rows[q];

            result few_double;
            // The solve helper has no way to pass value_rows, so the parameters are built by hand.
            // They refer to a, e, o and few_double, which must live until solve_cone returns.
            vorlith::solver_params params = params_for(a, e, few_double, o, std::cerr);
            params.value_rows = &rows;
            vorlith::solve_cone(params);
            // Doubles are compared without a tolerance: asking for fewer values must not change
            // the arithmetic that makes the rays.
            EXPECT_EQ(entries_of(few_double.rays), entries_of(all_double.rays));
            EXPECT_EQ(entries_of(few_double.lineality), entries_of(all_double.lineality));
            EXPECT_EQ(entries_of(few_double.edges), entries_of(all_double.edges));
            EXPECT_EQ(few_double.rays_constructed, all_double.rays_constructed);
            ASSERT_EQ(few_double.ray_values.nrows(), all_double.rays.nrows());
            ASSERT_EQ(few_double.ray_values.ncols(), rows.size());
            for (std::size_t k = 0; k < few_double.ray_values.nrows(); ++k)
                for (std::size_t q = 0; q < rows.size(); ++q)
                    EXPECT_EQ(few_double.ray_values(k, q), all_double.ray_values(k, rows[q]))
                        << "ray " << k << ", row " << rows[q];
        }
    }
}

TEST(ValueRows, RowsNamedTwiceOrMissingAreRefusedBeforeTheSolve)
{
    const exact_system s = read_exact_problem(data_path("problems/cdd-ccc5.ext"));
    const std::size_t w = s.ineqs.rows;
    const dmatrix a = to_doubles(s.ineqs);
    // The first list repeats row 0; the second names row w, one past the last valid index w - 1.
    for (const std::vector<std::size_t>& rows :
         std::vector<std::vector<std::size_t>>{{0, 2, 0}, {w}}) {
        vorlith::exact_options exact;
        exact.value_rows = &rows;
        EXPECT_THROW(vorlith::solve_cone_exact(s.ineqs, s.eqs, exact), std::invalid_argument);
        // A fresh result for each list, so its ray matrix starts with no rows and the last check
        // can tell whether the refused call filled it.
        result r;
        const dmatrix no_equations(0, a.ncols());  // params refers to it
        const options defaults;                    // and to these
        vorlith::solver_params params = params_for(a, no_equations, r, defaults, std::cerr);
        params.value_rows = &rows;
        EXPECT_THROW(vorlith::solve_cone(params), std::invalid_argument);
        EXPECT_EQ(r.rays.nrows(), 0u);  // the outputs as they were
    }
}

}  // namespace
