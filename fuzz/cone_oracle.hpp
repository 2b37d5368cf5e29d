// A slow, independent answer for small cones, to check the solver against:
// ranks and kernels by Gaussian elimination with full pivoting, and the
// extreme rays found by trying every small set of tight rows. Meant for
// systems of at most 32 inequalities whose entries are small integers and
// halves, where a relative threshold separates zero from nonzero safely.
#ifndef VORLITH_FUZZ_CONE_ORACLE_HPP
#define VORLITH_FUZZ_CONE_ORACLE_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith::fuzz {

using dense_row = std::vector<double>;
using dense_rows = std::vector<dense_row>;

/// Below this, relative to the scale of the numbers involved, a value is zero.
constexpr double oracle_zero = 1e-7;

/// Numerical rank of rows (each of n entries).
std::size_t rank_of(const dense_rows& rows, std::size_t n);

/// A basis of {x : rows x = 0}.
dense_rows kernel_of(const dense_rows& rows, std::size_t n);

/// Bit i set when inequality i vanishes at x (relative to |a_i| and |x|).
std::uint32_t zero_set(const dense_rows& ineqs, const dense_row& x);

/// The rows of ineqs in the bit set, followed by all of eqs.
dense_rows tight_rows(const dense_rows& ineqs, std::uint32_t set, const dense_rows& eqs);

/// The cone {x : ineqs x >= 0, eqs x = 0}, described by the zero sets of its
/// extreme rays (which determine the rays up to the lineality space) and the
/// dimension of its lineality space.
struct cone_facts {
    std::size_t lineality_dim = 0;
    std::vector<std::uint32_t> ray_zero_sets;  ///< sorted
};

cone_facts brute_force_cone(const dense_rows& ineqs, const dense_rows& eqs, std::size_t n);

/// Two extreme rays with the zero sets a and b are adjacent when the face
/// that both lie on, whose tight rows are a & b, has dimension two above the
/// lineality space.
bool adjacent(const dense_rows& ineqs, const dense_rows& eqs, std::size_t n,
              std::size_t lineality_dim, std::uint32_t a, std::uint32_t b);

}  // namespace vorlith::fuzz

#endif  // VORLITH_FUZZ_CONE_ORACLE_HPP
