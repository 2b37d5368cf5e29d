// The cone solver in exact integer arithmetic: the same method as solve_cone,
// with every sign decided exactly, so that no tolerance plays a part.
#ifndef VORLITH_SOLVER_SOLVE_CONE_EXACT_HPP
#define VORLITH_SOLVER_SOLVE_CONE_EXACT_HPP

#include "numeric/matrix.hpp"
#include "solver/solve_cone.hpp"

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace vorlith {

/// A dense row-major matrix of arbitrary-precision integers.
struct integer_matrix {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<mpz_class> entries;  ///< rows * cols entries, row after row

    integer_matrix() = default;
    integer_matrix(std::size_t row_count, std::size_t col_count)
        : rows(row_count), cols(col_count), entries(row_count * col_count)
    {
    }

    mpz_class& operator()(std::size_t i, std::size_t j) { return entries[i * cols + j]; }
    const mpz_class& operator()(std::size_t i, std::size_t j) const
    {
        return entries[i * cols + j];
    }
};

/// The options of solve_cone that apply to exact arithmetic (there is no
/// tolerance); defaults as in the module.
struct exact_options {
    bool want_edges = false;
    int order = 0;                  ///< order_rule code 0..8; others act as 0
    bool filter_by_next = true;
    bool edge_test_per_ray = true;
    bool filter_edges = true;
    int threads = 1;                ///< results do not depend on it
    std::ostream* log = nullptr;    ///< the progress log, when wanted
    progress_callback progress = nullptr;
    /// The random order's generator state, carried from call to call by its
    /// owner; nullptr: a state of this call alone, starting at 0.
    std::uint32_t* random_state = nullptr;
};

/// The generators of {x : A x >= 0, E x = 0} in exact arithmetic. Rays and
/// lineality vectors are primitive integer rows (entries with gcd 1, direction
/// kept); ray_values(k, i) = A_i . rays_k exactly.
struct exact_cone {
    integer_matrix rays;
    integer_matrix lineality;
    integer_matrix ray_values;
    Moravex::matrix<std::size_t> edges;  ///< e x 2, 0-based rows of adjacent rays
    std::int64_t rays_constructed = 0;
    std::int64_t edges_constructed = 0;
};

/// Solves the cone of ineqs (m x n) and eqs (k x n; k may be 0). Throws
/// std::invalid_argument when the column counts differ.
exact_cone solve_cone_exact(const integer_matrix& ineqs, const integer_matrix& eqs,
                            const exact_options& options = {});

}  // namespace vorlith

#endif  // VORLITH_SOLVER_SOLVE_CONE_EXACT_HPP
