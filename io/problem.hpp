// A problem as read from a file: the rows of an H- or V-representation or of a
// plain matrix, with the rows marked as equations (H) or lines (V).
#ifndef VORLITH_IO_PROBLEM_HPP
#define VORLITH_IO_PROBLEM_HPP

#include "io/exact_entries.hpp"

#include <gmpxx.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vorlith::io {

struct parsed_entry;

/// What the rows of a file stand for.
enum class representation {
    h,     ///< rows (b, -a) of inequalities b - a.x >= 0
    v,     ///< rows (1, v) of points and (0, r) of rays
    plain  ///< rows a of the cone a.x >= 0 itself
};

/// How the reader decides the representation.
enum class format_choice { detect, hrep, vrep, plain };

/// The contents of one input file.
struct problem {
    representation kind = representation::plain;
    std::string source;  ///< file name used in messages
    std::string name;    ///< first line without keyword, if any
    std::size_t nrows = 0;
    std::size_t ncols = 0;
    exact_entries exact;          ///< nrows x ncols, row by row: the values as written
    std::vector<double> entries;  ///< the nearest doubles of exact; +-infinity beyond range
    std::vector<std::size_t>
        linearity;             ///< 0-based rows that are equations or lines; sorted, unique
    bool nonnegative = false;  ///< the file asks for x >= 0 besides its rows (H only)
    std::vector<std::string> warnings;  ///< things read but not acted on
    /// Why the first entry beyond the range of double has no double, and its
    /// line; empty when every entry has one. Only the double arithmetic fails on it.
    std::string double_error;
    std::size_t double_error_line = 0;

    double at(std::size_t i, std::size_t j) const { return entries[i * ncols + j]; }
    mpq_class exact_at(std::size_t i, std::size_t j) const { return exact.value(i * ncols + j); }
    /// Keeps a number read on line (1-based) of the source; large is the
    /// value parse_entry left there, taken when the number is not small.
    void add_entry(const parsed_entry& number, mpq_class& large, std::size_t line);
    bool is_linearity(std::size_t i) const;
};

/// The keyword line that names a representation in a file.
const char* representation_keyword(representation kind);

}  // namespace vorlith::io

#endif  // VORLITH_IO_PROBLEM_HPP
