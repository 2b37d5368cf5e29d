// A proof that a set of approximate rays is, once recomputed exactly, every
// extreme ray of {x : A x >= 0, E x = 0}, cheap where the rays are simple.
//
// Each approximate ray names its tight rows: the rank(C) - 1 - rank(E)
// inequalities smallest at it, where C = [A; E]. The exact ray is the
// nullspace of those rows and E; it must be one line, and every other
// inequality must be strictly positive on it. Such a ray is an extreme ray
// whose tight rows are independent (a simple ray), and it proves the cone
// pointed: the lineality space lies in that line, which some row leaves.
//
// Completeness is then combinatorial. At a simple ray v with tight set Z,
// dropping one row i of Z leaves the 2-face {x in C : A_j x = 0, j in
// Z - i}: near v it fills its plane, so it is a pointed 2-dimensional cone
// and holds exactly one extreme ray besides v, whose tight set contains
// Z - i. Every edge at v is one of these 2-faces. So when, for every ray
// and every dropped row, exactly one other ray of the set contains Z - i,
// the set is closed under adjacency, and since the graph of a pointed cone
// is connected, it is every extreme ray.
#ifndef VORLITH_SOLVER_SIMPLE_RAY_CERTIFICATE_HPP
#define VORLITH_SOLVER_SIMPLE_RAY_CERTIFICATE_HPP

#include "numeric/exact_integer.hpp"
#include "numeric/matrix.hpp"

#include <string>
#include <vector>

namespace vorlith {

/// What certify_simple_rays found.
struct simple_ray_certificate {
    /// Every ray was recomputed exactly as a simple extreme ray, so the
    /// completeness test applies.
    bool every_ray_simple = false;
    /// every_ray_simple, the rays are distinct and none is missing: the
    /// rays are the cone's extreme rays, and the cone is pointed.
    bool complete = false;
    /// Why the rays are not certified (empty when complete). A ray or row
    /// is named by its 1-based row.
    std::string reason;
    /// When every_ray_simple: the exact rays, one primitive integer row for
    /// each approximate ray, in their order.
    Moravex::matrix<Moravex::exact_integer> rays;
};

/// Recomputes the approximate rays (p x d, in the coordinates of the rows)
/// exactly from ineqs (w x d) and eqs (k x d; k may be 0) and tests the
/// result as above. A ray is taken in the direction in which the rows not
/// tight at it are positive. threads share the rays; the verdict does not
/// depend on them, but which of several faults the reason names may.
///
/// values, when given, choose each ray's tight rows instead of fresh
/// products: approximate products of the rays with the inequalities as the
/// caller holds them (each row scaled by a positive factor of its own, such
/// as the double solve's rows), and the 1-norms of those rows. They serve
/// only as a guess; the proof does not depend on them.
struct approximate_values {
    const Moravex::matrix<double>& values;  ///< p x w
    std::vector<double> row_sizes;          ///< w
};
simple_ray_certificate certify_simple_rays(const Moravex::matrix<Moravex::exact_integer>& ineqs,
                                           const Moravex::matrix<Moravex::exact_integer>& eqs,
                                           const Moravex::matrix<double>& rays,
                                           unsigned threads = 1,
                                           const approximate_values* values = nullptr);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_SIMPLE_RAY_CERTIFICATE_HPP
