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

    /// 0 x 0.
    integer_matrix() = default;
    /// row_count x col_count zeros.
    integer_matrix(std::size_t row_count, std::size_t col_count)
        : rows(row_count), cols(col_count), entries(row_count * col_count)
    {
    }

    /// Entry (i, j), unchecked.
    mpz_class& operator()(std::size_t i, std::size_t j) { return entries[i * cols + j]; }
    /// Entry (i, j), unchecked.
    const mpz_class& operator()(std::size_t i, std::size_t j) const
    {
        return entries[i * cols + j];
    }
};

/// Which way the exact entry reached its answer: the double attempt proven
/// by the certificate of simple rays (some of them perhaps degenerate), or
/// the exact engine, and then why the attempt did not answer. The tool's
/// --stats reports it; the answer itself does not depend on it.
struct exact_path {
    /// The double attempt's rays, proven by the certificate, are the answer.
    bool certified = false;
    /// How many of those rays are degenerate (when certified).
    std::size_t degenerate_rays = 0;
    /// Why the exact engine solved, in a word (when not certified): "edges",
    /// "log", "order" or "engine" (the attempt does not take the request),
    /// "off" (the caller asked for no attempt),
    /// "empty" (no rows or columns), "stopped" (the double engine met more
    /// rays on hyperplanes than the certificate carries), "lineality",
    /// "unproven" (a ray was not proven extreme) or "incomplete" (the rays
    /// were extreme but not closed under adjacency).
    const char* declined = "";
};

/// The options of solve_cone that apply to exact arithmetic (there is no
/// tolerance); defaults as in the module.
struct exact_options {
    bool want_edges = false;        ///< construct and return the edges
    int order = 0;                  ///< order_rule code 0..8; others act as 0
    bool filter_by_next = true;     ///< pair filter looks at the first later violation only
    bool edge_test_per_ray = true;  ///< per-ray adjacency test; false: all pairs
    bool filter_edges = true;       ///< skip pairs no later inequality separates
    int threads = 1;                ///< threads of the iterations; results do not depend on it
    std::ostream* log = nullptr;    ///< the progress log goes here when set (never to std::cout)
    /// Called at the start of every iteration and within its long parts, as for solve_cone.
    progress_callback progress = nullptr;
    /// Called within the long parts of an iteration, as for solve_cone.
    step_callback step_progress = nullptr;
    /// The random order's generator state, carried from call to call by its
    /// owner; nullptr: a state of this call alone, starting at 0.
    std::uint32_t* random_state = nullptr;
    /// Under order lexicographic_rows (solver/order_rules.hpp: the best
    /// choice for most callers), the order in which to take the inequalities,
    /// a permutation of 0 .. m-1; nullptr: ineqs' rows sorted lexicographically.
    const std::vector<std::size_t>* row_order = nullptr;
    /// The engine that solves (solver/solve_cone.hpp).
    cone_engine engine = cone_engine::pairs;
    /// The inequalities whose values to return, one column of ray_values
    /// each in this order (distinct rows of ineqs), for a caller that reads
    /// only a few; nullptr: all of them.
    const std::vector<std::size_t>* value_rows = nullptr;
    /// Under the pairing engine and order lexicographic_rows, without edges
    /// or a log: first solve in doubles and keep that answer where a proof
    /// holds that its rays, recomputed exactly, are every extreme ray
    /// (solver/certified_double_solve.hpp). The same rays and values; their
    /// order is the double solve's, which differs from the exact one's only
    /// where rounding changed a sign on the way, and the counters are the
    /// double solve's.
    bool certified_doubles_first = false;
    /// When set, told which way the answer came (exact_path above).
    exact_path* path = nullptr;
    /// How the pairing engine goes about it; the default chooses by cost.
    pairing_mode pairing = pairing_mode::automatic;
};

/// The generators of {x : A x >= 0, E x = 0} in exact arithmetic. Rays and
/// lineality vectors are primitive integer rows (entries with gcd 1, direction
/// kept); ray_values(k, i) = A_i . rays_k exactly.
struct exact_cone {
    integer_matrix rays;        ///< p x n, one extreme ray per row
    integer_matrix lineality;   ///< l x n, a basis of the lineality space
    integer_matrix ray_values;  ///< p x m, entry (k, i) = A_i . rays_k (columns: value_rows)
    Moravex::matrix<std::size_t>
        edges;  ///< e x 2, 0-based rows of adjacent rays; 0 x 0 unless wanted
    std::int64_t rays_constructed = 0;   ///< rays made during the run
    std::int64_t edges_constructed = 0;  ///< edges made during the run
};

/// Solves the cone of ineqs (m x n) and eqs (k x n; k may be 0) with the
/// same method, order and counters as solve_cone, every sign decided
/// exactly. Throws std::invalid_argument when the column counts differ, a
/// matrix's entries do not number rows times columns or value_rows names a
/// row twice or one that is not there, and std::bad_alloc
/// when the solver's tables or the digits of its integers do not fit in
/// memory: the first call installs allocation functions in GMP and FLINT
/// (wrapping those in place; numeric/exact_memory.hpp) that keep a reserve
/// of some tens of MiB for them to finish with, so that a caller's process
/// survives exhausted memory as long as the reserve lasts.
exact_cone solve_cone_exact(const integer_matrix& ineqs, const integer_matrix& eqs,
                            const exact_options& options = {});

}  // namespace vorlith

#endif  // VORLITH_SOLVER_SOLVE_CONE_EXACT_HPP
