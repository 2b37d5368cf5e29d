// Rank, null-space basis, pivot order and starting rays of a matrix by
// Gauss-Jordan elimination of its transpose with column exchanges, in double
// arithmetic and in exact integer arithmetic.
#ifndef VORLITH_SOLVER_INITIAL_BASIS_HPP
#define VORLITH_SOLVER_INITIAL_BASIS_HPP

#include "numeric/matrix.hpp"
#include "numeric/vector.hpp"

#include <cstddef>

namespace Moravex {
class exact_integer;
}

namespace vorlith {

/// src (m x n) is read only. On return: rank r; start_rays r x n with
/// src[index[q]] . start_rays[k] = (q == k) for q, k < r; null_basis
/// (n - r) x n spanning {x : src x = 0}; reduced(k, q) = src[index[q]] .
/// start_rays[k] (rows past r exactly 0); index permuted so that its first r
/// entries are the pivot rows. index must hold at least m entries 0, 1, ...
/// keep_order: the pivot rows are the rows independent of the rows before
/// them, and index lists them and then the others in increasing order. In
/// double arithmetic, when those rows are ill-conditioned as a basis, the
/// pivot rows are chosen by magnitude instead and only the others are listed
/// in increasing order.
void initial_basis(const Moravex::matrix<double>& src, Moravex::matrix<double>& start_rays,
                   Moravex::matrix<double>& null_basis, Moravex::matrix<double>& reduced,
                   std::size_t& rank, Moravex::vector<std::size_t>& index, const double& eps,
                   bool keep_order = false);

/// The same elimination over the integers, fraction-free: the same pivot
/// rule (largest magnitude along the row, the lowest column of equal ones),
/// so that the pivots, index and rays come in the double version's order
/// wherever doubles hold the values exactly. On return: start_rays r x n,
/// primitive integer rows with src[index[q]] . start_rays[k] zero for q != k
/// (q < r) and positive for q == k; null_basis (n - r) x n primitive integer
/// rows spanning {x : src x = 0}; reduced, rank and index as above, exactly.
void initial_basis(const Moravex::matrix<Moravex::exact_integer>& src,
                   Moravex::matrix<Moravex::exact_integer>& start_rays,
                   Moravex::matrix<Moravex::exact_integer>& null_basis,
                   Moravex::matrix<Moravex::exact_integer>& reduced, std::size_t& rank,
                   Moravex::vector<std::size_t>& index, bool keep_order = false);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_INITIAL_BASIS_HPP
