// The pairing engine of the double description method, over either
// arithmetic: at each iteration every ray strictly inside the new half-space
// is paired with every adjacent ray strictly outside it, found from the
// edges it keeps while that is cheaper and by a search of the adjacent pairs
// from then on (request.pairing may fix either). It gives the same rays as double_description (the
// edge-keeping engine that the module and solve_cone use by default), in an
// order of its own, and takes the same request and results.
#ifndef VORLITH_SOLVER_PAIRING_DESCRIPTION_HPP
#define VORLITH_SOLVER_PAIRING_DESCRIPTION_HPP

#include "numeric/matrix.hpp"
#include "solver/double_description.hpp"

namespace vorlith {

/// What the pairing engine throws when request.stop_unless_simple stops it.
struct pairing_stopped {};

/// Solves ineqs (w x d) as asked, every output of out overwritten. The
/// dynamic orders choose from every ray's count of values on either side,
/// which this engine does not keep: under them the request goes to
/// double_description. filter_by_next, edge_test_per_ray and filter_edges
/// concern the edge lists that this engine does not have and are not read.
/// rays_constructed counts the starting rays and every ray made from a
/// pair; edges_constructed the adjacent pairs that made them, and the
/// final edges when they are asked for.
template <class Arithmetic>
void pairing_description(const Moravex::matrix<typename Arithmetic::number>& ineqs,
                         const cone_request<Arithmetic>& request,
                         cone_generators<typename Arithmetic::number>& out);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_PAIRING_DESCRIPTION_HPP
