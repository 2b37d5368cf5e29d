// The cone solver's entry: extreme rays, lineality basis, values of the
// inequalities at the rays, edges and statistics of {x : A x >= 0, E x = 0}.
#ifndef VORLITH_SOLVER_SOLVE_CONE_HPP
#define VORLITH_SOLVER_SOLVE_CONE_HPP

#include "numeric/matrix.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace vorlith {

/// The generator state of the random order shared by callers that keep none
/// of their own (solver/order_rules.hpp): 0 at load, never reset.
extern std::uint32_t order_random_state;

/// Called at the start of every iteration with the iteration's 1-based
/// number, the number of inequalities and the number of rays at that start;
/// and again with the same numbers within the long parts of an iteration:
/// every few thousand edges of the edge scan and every block of rays of the
/// edge construction (the final one after the last iteration too), so that
/// a caller hears from the solver at least a few times a second. It is
/// called on the calling thread only. It may throw to stop the solve: every
/// ray and edge made is freed and the exception reaches the caller.
using progress_callback =
    std::function<void(std::size_t iteration, std::size_t inequalities, std::size_t rays)>;

/// The long parts of an iteration that a step_callback reports on.
enum class solver_phase {
    edge_scan,          ///< new rays from the edges that cross the hyperplane; done of total edges
    edge_construction,  ///< the edges among the rays on the hyperplane; done of total rays
    final_edges         ///< all edges of the finished cone, when asked for; done of total rays
};

/// Called within the long parts, right after the progress_callback's call
/// there, with how much of the part is done; for displays. Called on the
/// calling thread only; it may throw as a progress_callback may.
using step_callback = std::function<void(solver_phase phase, std::size_t done, std::size_t total)>;

/// The two engines of the double description method. Both give the same
/// rays, lineality and values, in their own orders.
enum class cone_engine {
    /// Keeps every edge of the cone between iterations and makes the new rays
    /// from the edges that cross the hyperplane: the module's method, with its
    /// order of rays, counters and log.
    edges,
    /// Keeps the rays in lean records and pairs, at every iteration, the rays
    /// strictly inside with the adjacent rays strictly outside, found from
    /// the edges it keeps as id pairs while that costs less than searching
    /// the pairs; faster and smaller on most problems. Its counters count the rays it makes and
    /// the adjacent pairs that made them; the dynamic orders run on edges.
    pairs
};

/// How the pairing engine finds the new rays of an iteration; the same rays
/// either way, in orders of their own.
enum class pairing_mode {
    automatic,   ///< keeps the edges while that costs less than the pair search
    kept_edges,  ///< keeps the edges between iterations throughout
    pair_search  ///< searches the adjacent pairs at every iteration
};

/// The solver's parameter list, in the order in which callers supply it.
/// C++ callers outside the module are best served by order
/// lexicographic_rows: usually far fewer intermediate rays than the nine
/// codes, the same rays in another order than minindex gives.
/// Output fields refer to caller-owned objects and are overwritten; `edges`
/// is left untouched when `want_edges` is 0. Flags: 0 off, anything else on.
struct solver_params {
    const Moravex::matrix<double>& ineqs;  ///< m x n, row i: a_i . x >= 0
    const Moravex::matrix<double>& eqs;    ///< k x n, row j: e_j . x = 0; k may be 0
    Moravex::matrix<double>& rays;         ///< out: p x n, one extreme ray per row
    Moravex::matrix<double>& lineality;    ///< out: l x n, a basis of the lineality space
    Moravex::matrix<double>& ray_values;   ///< out: p x m, entry (k, i) = a_i . rays_k
    Moravex::matrix<std::size_t>& edges;   ///< out: e x 2, 0-based rows of adjacent rays
    std::int64_t& rays_constructed;        ///< out: rays made during the run
    std::int64_t& edges_constructed;       ///< out: edges made during the run
    int want_edges;                        ///< construct and return the edges
    int order;                             ///< order_rule code 0..8; others act as 0
    int filter_by_next;                    ///< pair filter looks at the first later violation only
    int edge_test_per_ray;                 ///< per-ray adjacency test; 0: all pairs
    int filter_edges;                      ///< skip pairs no later inequality separates
    const double& eps;                     ///< absolute tolerance
    int log_console;                       ///< progress log to std::cout
    int log_to_stream;                     ///< progress log to log_stream
    std::ostream& log_stream;              ///< flushed every iteration, even when unused
    /// Threads for the classification, the edge scan and the edge
    /// construction; results do not depend on it.
    int threads = 1;
    /// Optional progress report for front ends; does not change any result.
    progress_callback progress = nullptr;
    /// The random order's generator state, read and advanced by the call: a
    /// caller that solves on several threads at once gives each its own.
    /// nullptr: a state of this call alone, starting at 0.
    std::uint32_t* random_state = &order_random_state;
    /// Optional report of the long parts of an iteration; changes no result.
    step_callback step_progress = nullptr;
    /// Under order lexicographic_rows (solver/order_rules.hpp), the order in
    /// which to take the inequalities, a permutation of 0 .. m-1; nullptr:
    /// ineqs' rows sorted lexicographically. The values keep ineqs' rows.
    const std::vector<std::size_t>* row_order = nullptr;
    /// The engine that solves; the module's is edges.
    cone_engine engine = cone_engine::edges;
    /// The inequalities whose values to return, one column of ray_values
    /// each in this order (distinct rows of ineqs), for a caller that reads
    /// only a few; nullptr: all of them, p x m as above.
    const std::vector<std::size_t>* value_rows = nullptr;
    /// For a caller that proves a double answer of simple rays (and a few
    /// degenerate ones) and solves exactly otherwise: the pairing engine
    /// under a fixed order then throws pairing_stopped
    /// (solver/pairing_description.hpp) as soon as the cone has a lineality
    /// space or more than a few rays lie on new hyperplanes, where the proof
    /// would not apply or would cost more than it saves. Off, nothing changes.
    bool stop_unless_simple = false;
};

/// Solves the cone of params; all results go through the output fields.
/// Throws std::invalid_argument, leaving the outputs as they were, when
/// equations are given (k > 0) with another number of columns than the
/// inequalities, when an entry is NaN or infinite, when eps is NaN,
/// negative, or 1 or more, or when value_rows names a row twice or one
/// that is not there.
void solve_cone(const solver_params& params);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_SOLVE_CONE_HPP
