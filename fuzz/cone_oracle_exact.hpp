// The brute-force answer of cone_oracle.hpp in exact integer arithmetic, for
// checking the exact solver without any tolerance: ranks and kernels from
// FLINT's integer matrices, extreme rays found by trying every set of tight
// rows. Meant for systems of at most 32 inequalities.
#ifndef VORLITH_FUZZ_CONE_ORACLE_EXACT_HPP
#define VORLITH_FUZZ_CONE_ORACLE_EXACT_HPP

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith::fuzz {

using integer_row = std::vector<mpz_class>;
using integer_rows = std::vector<integer_row>;

/// The rank of rows (each of n entries).
std::size_t exact_rank(const integer_rows& rows, std::size_t n);

/// a . x.
mpz_class exact_dot(const integer_row& a, const integer_row& x);

/// Bit i set when inequality i is 0 at x.
std::uint32_t exact_zero_set(const integer_rows& ineqs, const integer_row& x);

/// The cone {x : ineqs x >= 0, eqs x = 0}: the dimension of its lineality
/// space and the zero sets of its extreme rays, sorted.
struct exact_cone_facts {
    std::size_t lineality_dim = 0;
    std::vector<std::uint32_t> ray_zero_sets;
};

exact_cone_facts brute_force_cone_exact(const integer_rows& ineqs, const integer_rows& eqs,
                                        std::size_t n);

/// Extreme rays with the zero sets a and b are adjacent when the rows tight
/// at both (a & b, with eqs) leave a face of dimension two above the lineality.
bool adjacent_exact(const integer_rows& ineqs, const integer_rows& eqs, std::size_t n,
                    std::size_t lineality_dim, std::uint32_t a, std::uint32_t b);

}  // namespace vorlith::fuzz

#endif  // VORLITH_FUZZ_CONE_ORACLE_EXACT_HPP
