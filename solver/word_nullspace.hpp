// The line that a few integer rows cut out, in checked machine words: a
// fraction-free elimination whose entries are minors of the rows, so that
// Hadamard's bound on those from the entries' sizes, checked up front,
// keeps every step within 128-bit words. Rows too large for the bound are
// left to the caller's exact arithmetic.
#ifndef VORLITH_SOLVER_WORD_NULLSPACE_HPP
#define VORLITH_SOLVER_WORD_NULLSPACE_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith {

/// What word_nullspace_line found.
enum class word_line {
    line,        ///< the nullspace is one line, its primitive vector given
    not_a_line,  ///< the nullspace is 0 or more than a line
    too_large,   ///< the entries are too large for the bound: nothing decided
};

/// The nullspace of rows (count x d, row after row) where every minor of
/// d - 1 of them fits a word by Hadamard's bound; line receives its
/// primitive vector (d entries, either sign) where it is one line. scratch
/// is reused between calls.
word_line word_nullspace_line(const std::int64_t* rows, std::size_t count, std::size_t d,
                              std::int64_t* line, std::vector<std::int64_t>& scratch);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_WORD_NULLSPACE_HPP
