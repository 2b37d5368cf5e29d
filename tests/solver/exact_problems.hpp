// Problem files and the peers' answers read exactly, for the exact entry's
// tests: the same homogenisation as real_problems_test.cpp and
// regen_fixtures.py, numbers as exact rationals, rows scaled to integers.
#ifndef VORLITH_TESTS_SOLVER_EXACT_PROBLEMS_HPP
#define VORLITH_TESTS_SOLVER_EXACT_PROBLEMS_HPP

#include "numeric/matrix.hpp"
#include "solver/solve_cone_exact.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorlith_test {

using rational_rows = std::vector<std::vector<mpq_class>>;
using integer_row = std::vector<mpz_class>;

/// An integer, a fraction p/q or a decimal with optional exponent, exactly.
mpq_class parse_rational(const std::string& token);

/// Each row times the lcm of its denominators: the same half-spaces and hyperplanes.
vorlith::integer_matrix integer_rows(const rational_rows& rows, std::size_t ncols);

struct exact_system {
    vorlith::integer_matrix ineqs;
    vorlith::integer_matrix eqs;
};

/// The cone of a problem file, as real_problems_test.cpp builds it.
exact_system read_exact_problem(const std::string& path);

/// Rays reduced modulo a lineality span to one primitive integer row per direction.
class canonical_form {
public:
    explicit canonical_form(const rational_rows& lineality);
    integer_row of(const rational_rows::value_type& ray) const;
    /// The rank of the lineality rows.
    std::size_t rank() const { return basis_.size(); }

private:
    std::vector<std::pair<std::vector<mpq_class>, std::size_t>> basis_;  // reduced rows, pivots
};

/// A peer's answer: rays, lineality and the adjacent pairs (in the rays' order).
struct exact_answer {
    rational_rows rays;
    rational_rows lineality;
    std::set<std::pair<std::size_t, std::size_t>> edges;
};
exact_answer read_exact_answer(const std::string& path);

rational_rows to_rational_rows(const vorlith::integer_matrix& m);

/// Whether cone is expected exactly: every ray primitive and its values
/// those of ineqs, the rays equal to expected's after canonical scaling, the
/// same lineality span and, when edges were asked for, the same edges.
::testing::AssertionResult same_exact_cone(const vorlith::exact_cone& cone,
                                           const vorlith::integer_matrix& ineqs,
                                           const exact_answer& expected, bool with_edges);

}  // namespace vorlith_test

#endif  // VORLITH_TESTS_SOLVER_EXACT_PROBLEMS_HPP
