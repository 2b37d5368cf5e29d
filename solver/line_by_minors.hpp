// The line that d - 1 integer rows of d entries cut out, from their minors
// modulo word primes.
//
// For rows A of rank d - 1, the signed maximal minors m_j = (-1)^j det(A
// less column j) span the nullspace of A: each row's product with m is the
// determinant of A with that row twice. Modulo a prime p, an elimination of
// A gives a nullspace vector u with u_f = 1 at its free column f and the
// minor m_f, hence m = m_f u mod p. Hadamard's bound on the minors says how
// many primes fix m by the Chinese remainder theorem, and m over its content
// is the line's primitive vector. An elimination on machine words per prime
// costs a fraction of a fraction-free one on multi-word integers.
//
// Given the line's direction in doubles, one prime often does where the
// bound asks for more: the minors' residues modulo the first prime and their
// size from a determinant in doubles name one integer vector, which is taken
// where its products with the rows are exactly zero (the elimination modulo
// the prime having shown the rows' rank d - 1, it then spans their
// nullspace). A wrong guess costs the other primes' eliminations, never a
// wrong line.
//
// A prime that divides every minor (so the elimination loses rank although
// the rows' rank is d - 1) is not told from rows of lower rank: the caller
// decides those rays another way.
#ifndef VORLITH_SOLVER_LINE_BY_MINORS_HPP
#define VORLITH_SOLVER_LINE_BY_MINORS_HPP

#include "numeric/exact_integer.hpp"
#include "numeric/matrix.hpp"

#include <flint/flint.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith {

/// The lines cut out by some of the inequalities ineqs (w x d) together
/// with all of the equations eqs (k x d; k may be 0).
class line_by_minors {
public:
    __extension__ typedef __int128 wide_integer;

    /// Scratch space of one thread.
    struct workspace {
        std::vector<mp_limb_t> rows;     ///< the system modulo a prime, (d - 1) x d
        std::vector<mp_limb_t> line;     ///< m modulo each prime
        std::vector<mp_limb_t> inverse;  ///< products of the pivots, for their inverses
        std::vector<std::size_t> pivot;  ///< each row's pivot column
        std::vector<double> dense;       ///< the rows in doubles less one column
        /// The guessed minors, as words of twice the width.
        std::vector<wide_integer> guess;
    };

    line_by_minors(const Moravex::matrix<Moravex::exact_integer>& ineqs,
                   const Moravex::matrix<Moravex::exact_integer>& eqs);

    /// Whether line() can decide anything: false where the rows are so large
    /// that the primes, or their residues, would cost more than they save.
    bool usable() const { return !primes_.empty(); }

    /// The primitive vector v (d entries, its sign the minors') spanning the
    /// nullspace of the count inequalities of rows (ascending) and all the
    /// equations, where count + k = d - 1 and the elimination modulo each
    /// prime keeps rank d - 1. False otherwise, with v unspecified.
    /// direction, when given (d doubles, not all zero), is the line's
    /// direction as far as doubles tell it, which may spare primes; the
    /// answer does not depend on it, but its sign may then be the minors'
    /// opposite.
    bool line(const std::uint32_t* rows, std::size_t count, Moravex::exact_integer* v,
              workspace& space, const double* direction = nullptr) const;

private:
    // v from the minors modulo the first primes (primes rows of d residues).
    void combine_residues(const mp_limb_t* residues, std::size_t primes,
                          Moravex::exact_integer* v) const;

    // v from the residues of the minors modulo the first prime (d entries)
    // and the direction, where its products with the rows are zero.
    bool guess_from_direction(const std::uint32_t* rows, std::size_t count,
                              const mp_limb_t* residues, const double* direction,
                              Moravex::exact_integer* v, workspace& space) const;

    std::size_t d_ = 0;
    std::size_t w_ = 0;
    std::size_t k_ = 0;
    std::vector<double> row_bits_;     // bound on log2 of each inequality's 2-norm
    double equation_bits_ = 0.0;       // the same summed over the equations
    std::vector<mp_limb_t> primes_;    // each above 2^62
    std::vector<mp_limb_t> residues_;  // per prime: the inequalities then the equations
    mp_limb_t inverse_of_first_ = 0;   // 1 / primes_[0] modulo primes_[1]
    // For the guess: each row (inequalities, then equations) as scaled
    // doubles, its power of two, and its entries in words where they all fit.
    std::vector<double> scaled_;
    std::vector<int> scale_bits_;
    std::vector<std::int64_t> words_;
    std::vector<unsigned> word_bits_;  // bit count of the row's largest entry; 64: not in words
};

}  // namespace vorlith

#endif  // VORLITH_SOLVER_LINE_BY_MINORS_HPP
