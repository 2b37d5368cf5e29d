// Readers of problem files: H- and V-representations in the format that the
// polyhedral tools of the field share, and plain matrices of numbers.
#ifndef VORLITH_IO_READ_PROBLEM_HPP
#define VORLITH_IO_READ_PROBLEM_HPP

#include "io/problem.hpp"

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace vorlith::io {

/// The largest column count any reader accepts; the solver's working matrices
/// grow with its square, so a larger declared size is taken for a broken file.
constexpr std::size_t max_columns = 100000;

/// Reads text as choice says; detect takes a file with a representation keyword,
/// `begin`, `end` or `linearity` line for a representation (H unless it says V)
/// and anything else for a plain matrix. Throws input_error naming source and line.
problem read_problem(std::string_view text, const std::string& source, format_choice choice);

/// Reads all of in first; a failing stream is reported as input_error at line 0.
/// expected_size, the size of the file where it is known, is the room the
/// text is read into (a file that grows meanwhile is still read whole).
problem read_problem(std::istream& in, const std::string& source, format_choice choice,
                     std::size_t expected_size = 0);

/// An H- or V-representation; kind forces the representation (representation::plain:
/// as the file's keyword says, H without one).
problem read_representation(std::string_view text, const std::string& source, representation kind);

/// One row per line, all lines with the same count of numbers.
problem read_plain_matrix(std::string_view text, const std::string& source);

/// Whether detect would read text as a representation.
bool looks_like_representation(std::string_view text);

}  // namespace vorlith::io

#endif  // VORLITH_IO_READ_PROBLEM_HPP
