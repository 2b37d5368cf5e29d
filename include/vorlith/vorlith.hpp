// vorlith: the extreme rays, lineality space, values and edges of the cone
// {x : A x >= 0, E x = 0} by the double description method.
//
//   #include <vorlith/vorlith.hpp>
//
// gives the two entries: vorlith::solve_cone (double precision with an
// absolute tolerance) and vorlith::solve_cone_exact (exact integers), with
// the matrix class Moravex::matrix that carries the double entry's data.
#ifndef VORLITH_VORLITH_HPP
#define VORLITH_VORLITH_HPP

#include "solver/solve_cone.hpp"
#include "solver/solve_cone_exact.hpp"

#endif  // VORLITH_VORLITH_HPP
