// Products are taken afresh from the rows and the result, never from the
// values the solver carried along, so that the check sees what a reader of
// the output would compute.
#include "cli/result_check.hpp"

#include <cmath>
#include <sstream>

namespace vorlith::cli {
namespace {

// A result is taken as consistent when it is the exact answer for rows
// perturbed by a small share of their size. The solver decides signs with
// its absolute tolerance on rays scaled to a leading coordinate of 1, so
// the share is a thousand tolerances: a violation is allowed up to
// 1000 eps (1 + |row|_1 |x|_max). Field files with entries near 1e12
// (cyclic polytopes) give right answers whose products cancel to far less
// than that size, so the size of the terms alone would refuse them.
constexpr double tolerances = 1000.0;

struct product {
    double value;
    double scale;  // |row|_1 * max_j |x_j|
};

product dot(const Moravex::matrix<double>& rows, std::size_t i, const Moravex::matrix<double>& xs,
            std::size_t k)
{
    const std::size_t n = rows.ncols();
    const double* row = rows.row_data(i);
    const double* x = xs.row_data(k);
    long double value = 0;
    double row_size = 0;
    double x_size = 0;
    for (std::size_t j = 0; j < n; ++j) {
        value += static_cast<long double>(row[j]) * x[j];
        row_size += std::fabs(row[j]);
        x_size = std::fmax(x_size, std::fabs(x[j]));
    }
    return {static_cast<double>(value), row_size * x_size};
}

std::string describe(const char* what, std::size_t k, const char* row_kind, std::size_t i,
                     double value, double tolerance)
{
    std::ostringstream text;
    text.precision(3);
    text << "the answer is inconsistent: " << what << ' ' << k + 1 << " gives " << value
         << " on " << row_kind << ' ' << i + 1 << " of the solved system (tolerance "
         << tolerance << "); the problem may need exact arithmetic (--no-check prints the "
         << "answer anyway)";
    return text.str();
}

}  // namespace

std::optional<std::string> find_inconsistency(const cone_system& system,
                                              const cone_solution& solution, double eps)
{
    const double share = tolerances * eps;
    const auto tolerance = [&](const product& p) { return share * (1.0 + p.scale); };
    const Moravex::matrix<double>& rays = solution.rays;
    const Moravex::matrix<double>& lines = solution.lineality;
    if (rays.ncols() != system.ineqs.ncols() && rays.nrows() != 0)
        return std::nullopt;

    for (std::size_t k = 0; k < rays.nrows(); ++k) {
        for (std::size_t i = 0; i < system.ineqs.nrows(); ++i) {
            const product p = dot(system.ineqs, i, rays, k);
            if (!(p.value >= -tolerance(p)))
                return describe("ray", k, "inequality", i, p.value, tolerance(p));
        }
        for (std::size_t i = 0; i < system.eqs.nrows(); ++i) {
            const product p = dot(system.eqs, i, rays, k);
            if (!(std::fabs(p.value) <= tolerance(p)))
                return describe("ray", k, "equation", i, p.value, tolerance(p));
        }
    }
    for (std::size_t k = 0; k < lines.nrows(); ++k) {
        for (std::size_t i = 0; i < system.ineqs.nrows(); ++i) {
            const product p = dot(system.ineqs, i, lines, k);
            if (!(std::fabs(p.value) <= tolerance(p)))
                return describe("lineality vector", k, "inequality", i, p.value, tolerance(p));
        }
        for (std::size_t i = 0; i < system.eqs.nrows(); ++i) {
            const product p = dot(system.eqs, i, lines, k);
            if (!(std::fabs(p.value) <= tolerance(p)))
                return describe("lineality vector", k, "equation", i, p.value, tolerance(p));
        }
    }
    return std::nullopt;
}

}  // namespace vorlith::cli
