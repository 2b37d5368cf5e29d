// User errors at the double entry: each raises std::invalid_argument with its
// message and leaves the outputs alone, where it used to reach an assertion
// that ends the host program (or, for NaN and Inf, returned meaningless rays).
#include "solver/solve_cone.hpp"

#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace vorlith_test;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const char* const columns = "The numbers of columns in matrices are different";
const char* const not_finite = "The matrices must not contain NaN or Inf";
const char* const tolerance = "The tolerance must be a non-negative number below 1";

struct call {
    const char* name;
    dmatrix ineqs;
    dmatrix eqs;
    double eps;
    const char* message;  ///< nullptr: the call is valid
};

// Runs the call with outputs that hold a marker, and returns the message
// thrown (empty if none); the outputs must be untouched on a throw.
std::string message_of(const call& c)
{
    result r;
    r.rays = to_matrix({{7, 7}});
    options opt;
    opt.eps = c.eps;
    std::ostringstream log;
    try {
        vorlith::solve_cone(params_for(c.ineqs, c.eqs, r, opt, log));
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(r.rays.nrows(), 1u) << c.name;
        EXPECT_EQ(r.rays_constructed, -1) << c.name;
        return e.what();
    }
    return "";
}

TEST(BadCalls, RefusedWithTheirMessage)
{
    const dmatrix square = to_matrix({{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}});
    const call calls[] = {
        {"equations one column short", square, to_matrix({{1, 0}}), 1e-8, columns},
        {"equations one column more", square, to_matrix({{1, 0, 0, 0}}), 1e-8, columns},
        {"no inequality columns, equations of 3", dmatrix(0, 0), to_matrix({{1, 0, 0}}), 1e-8,
         columns},
        {"NaN inequality", to_matrix({{1, nan, 0}}), dmatrix(0, 3), 1e-8, not_finite},
        {"infinite inequality", to_matrix({{1, 0, -inf}}), dmatrix(0, 3), 1e-8, not_finite},
        {"infinite equation", square, to_matrix({{inf, 0, 0}}), 1e-8, not_finite},
        {"NaN equation", square, to_matrix({{0, 0, nan}}), 1e-8, not_finite},
        {"negative tolerance", square, dmatrix(0, 3), -1e-8, tolerance},
        {"NaN tolerance", square, dmatrix(0, 3), nan, tolerance},
        {"tolerance 1", square, dmatrix(0, 3), 1.0, tolerance},
        {"infinite tolerance", square, dmatrix(0, 3), inf, tolerance},
        // The edges of the rules, and what callers have always been allowed.
        {"tolerance 0", square, dmatrix(0, 3), 0.0, nullptr},
        {"tolerance just below 1", square, dmatrix(0, 3), 0.5, nullptr},
        {"no equation rows of another width", square, dmatrix(0, 5), 1e-8, nullptr},
        {"no inequalities", dmatrix(0, 3), to_matrix({{1, 0, 0}}), 1e-8, nullptr},
    };
    for (const call& c : calls)
        EXPECT_EQ(message_of(c), c.message ? c.message : "") << c.name;
}

}  // namespace
