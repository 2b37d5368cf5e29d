// The values of the inequalities at the exact answer's rays, taken as the
// output is written. Made by the solver and held for the whole answer they
// were a rays x inequalities matrix of integers beside the rays
// (rand01-12x64-V: 325,359 x 64, twice the rays' own room); the rays are
// primitive integer rows, so a dot product with the row gives the same value.
#ifndef VORLITH_CLI_EXACT_ROW_VALUES_HPP
#define VORLITH_CLI_EXACT_ROW_VALUES_HPP

#include "numeric/exact_integer.hpp"
#include "numeric/matrix.hpp"
#include "solver/solve_cone_exact.hpp"

#include <cstddef>

namespace vorlith::cli {

/// The rows of a system's inequalities, for the values at its rays.
class exact_row_values {
public:
    explicit exact_row_values(const Moravex::matrix<Moravex::exact_integer>& ineqs) : rows_(ineqs)
    {
    }

    /// The value of inequality i at ray (one entry per column).
    Moravex::exact_integer at(std::size_t i, const Moravex::exact_integer* ray) const
    {
        return Moravex::dot(rows_.row_data(i), ray, rows_.ncols());
    }

private:
    Moravex::matrix<Moravex::exact_integer> rows_;
};

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_EXACT_ROW_VALUES_HPP
