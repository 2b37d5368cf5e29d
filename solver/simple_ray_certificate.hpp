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
// A few degenerate rays are carried too: where the tightest rows leave more
// rows at zero, or are dependent and the rows near zero cut out the line,
// the ray is still extreme (its tight rows have rank rank(C) - 1 - rank(E)
// with E, and every other row is positive), with a larger tight set, found
// exactly.
//
// Completeness is then combinatorial. At a simple ray v with tight set Z,
// dropping one row i of Z leaves the 2-face {x in C : A_j x = 0, j in
// Z - i}: near v it fills its plane, so it is a pointed 2-dimensional cone
// and holds exactly one extreme ray besides v, whose tight set contains
// Z - i. Every edge at v is one of these 2-faces. At a degenerate ray the
// 2-faces are those of its tangent cone {x : A_Z x >= 0, E x = 0}, whose
// rays an exact solve of those few rows gives, each with the set S of rows
// of Z tight at it; the 2-face is then {x in C : A_S x = 0}. Any extreme
// ray of C in a 2-face at v is v or the face's other ray. So when, for
// every ray and every 2-face at it, another ray of the set lies in that
// face, the set is closed under adjacency, and since the graph of a
// pointed cone is connected, it is every extreme ray.
#ifndef VORLITH_SOLVER_SIMPLE_RAY_CERTIFICATE_HPP
#define VORLITH_SOLVER_SIMPLE_RAY_CERTIFICATE_HPP

#include "numeric/exact_integer.hpp"
#include "numeric/matrix.hpp"

#include <string>
#include <vector>

namespace vorlith {

/// What certify_simple_rays found.
struct simple_ray_certificate {
    /// Every ray was recomputed exactly as an extreme ray, simple or one of
    /// few degenerate ones, so the completeness test applies.
    bool every_ray_extreme = false;
    /// every_ray_extreme, the rays are distinct and none is missing: the
    /// rays are the cone's extreme rays, and the cone is pointed.
    bool complete = false;
    /// How many of the rays are degenerate (when every_ray_extreme).
    std::size_t degenerate_rays = 0;
    /// Why the rays are not certified (empty when complete). A ray or row
    /// is named by its 1-based row.
    std::string reason;
    /// When every_ray_extreme: the exact rays, one primitive integer row for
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
