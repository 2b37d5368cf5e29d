// The incremental double description method on A x >= 0, over either
// arithmetic.
//
// The core is one template, double_description(ineqs, request, out), over
// an arithmetic (solver/double_arithmetic.hpp describes what one gives):
//   - double_arithmetic: doubles with one absolute tolerance; solve_cone
//     reaches it through double_description(ineqs, params), which fills the
//     request from solver_params and writes the results back into them;
//   - exact_arithmetic (solver/exact_arithmetic.hpp): exact integers, where
//     every sign is exact and every ray a primitive integer vector.
// An exact caller fills a cone_request<exact_arithmetic> (the same options
// as solver_params, no tolerance), passes the integer inequality matrix
// (w x d, no equations: eliminate them first) and reads the rays, the
// lineality basis, the values and the edges from a
// cone_generators<Moravex::exact_integer>. Both instantiations are built
// into the library.
#ifndef VORLITH_SOLVER_DOUBLE_DESCRIPTION_HPP
#define VORLITH_SOLVER_DOUBLE_DESCRIPTION_HPP

#include "numeric/matrix.hpp"
#include "numeric/vector.hpp"
#include "solver/double_arithmetic.hpp"
#include "solver/progress_log.hpp"
#include "solver/solve_cone.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith {

/// What one run of the core is asked to do.
template <class Arithmetic>
struct cone_request {
    Arithmetic arithmetic;   ///< for doubles, the tolerance
    bool want_edges;         ///< construct and return the edges
    int order;               ///< order_rule code 0..8; others act as 0
    bool filter_by_next;     ///< pair filter looks at the first later violation only
    bool edge_test_per_ray;  ///< per-ray adjacency test; false: all pairs
    bool filter_edges;       ///< skip pairs no later inequality separates
    log_context log;         ///< its stream is flushed every iteration
    unsigned
        threads;  ///< threads of the classification, edge scan and edge construction, at least 1
    const progress_callback*
        progress;  ///< called at every iteration and within long parts when set
    /// The random order's generator state, advanced by the call; nullptr:
    /// a state of this call alone, starting at 0.
    std::uint32_t* random_state;
    const step_callback* step_progress = nullptr;  ///< called within long parts when set
    /// Under lexicographic_rows, the rows in the order to take them (a
    /// permutation of 0 .. w-1, such as the caller's rows sorted before it
    /// scaled them); nullptr: the rows of ineqs sorted lexicographically.
    const std::vector<std::size_t>* row_order = nullptr;
    /// The rows whose values to return, one column of ray_values each in
    /// this order (distinct rows of ineqs); nullptr: every row, column i for
    /// row i. The rays, edges and counters do not depend on it.
    const std::vector<std::size_t>* value_rows = nullptr;
    /// The pairing engine throws pairing_stopped when the cone has a
    /// lineality space or its iterations find more than a few rays on their
    /// hyperplanes: from there on the answer is likely to hold more
    /// degenerate rays than the certificate carries
    /// (solver/simple_ray_certificate.hpp).
    bool stop_unless_simple = false;
    /// Read by the pairing engine alone.
    pairing_mode pairing = pairing_mode::automatic;
};

/// The results of one run of the core.
template <class Number>
struct cone_generators {
    Moravex::matrix<Number> rays;        ///< p x d, one extreme ray per row
    Moravex::matrix<Number> lineality;   ///< l x d, a basis of the lineality space
    Moravex::matrix<Number> ray_values;  ///< p x w, entry (k, i) = a_i . rays_k; see value_rows
    Moravex::matrix<std::size_t> edges;  ///< e x 2 when edges are wanted, else 0 x 0
    std::int64_t rays_constructed = 0;   ///< rays made during the run
    std::int64_t edges_constructed = 0;  ///< edges made during the run
};

/// Solves ineqs (w x d) as asked; every output of out is overwritten.
template <class Arithmetic>
void double_description(const Moravex::matrix<typename Arithmetic::number>& ineqs,
                        const cone_request<Arithmetic>& request,
                        cone_generators<typename Arithmetic::number>& out);

/// Solves ineqs (w x d) with the options and output fields of params
/// (params.ineqs and params.eqs are not read).
void double_description(const Moravex::matrix<double>& ineqs, const solver_params& params);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_DOUBLE_DESCRIPTION_HPP
