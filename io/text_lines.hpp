// Walking the lines of an input text and splitting them into tokens.
#ifndef VORLITH_IO_TEXT_LINES_HPP
#define VORLITH_IO_TEXT_LINES_HPP

#include <cstddef>
#include <string_view>
#include <vector>

namespace vorlith::io {

/// One line of the input without its line break; number counts from 1.
struct text_line {
    std::size_t number = 0;
    std::string_view text;
};

/// Hands out the lines of a text one by one; "\r\n" ends a line like "\n".
class line_cursor {
public:
    explicit line_cursor(std::string_view text) : text_(text) {}

    /// The next line, or false after the last one.
    bool next(text_line& line);
    /// The number of the line handed out last (0 before the first).
    std::size_t last_number() const { return number_; }
    /// The bytes not yet handed out.
    std::size_t remaining() const { return text_.size() - pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t number_ = 0;
};

/// The whitespace-separated tokens of line up to a comment: a token that starts
/// with '*' or '#' ends the line. tokens is cleared first.
void split_tokens(std::string_view line, std::vector<std::string_view>& tokens);

/// Whether a and b are the same letters, upper and lower case ASCII alike.
bool equals_ignoring_case(std::string_view a, std::string_view b);

}  // namespace vorlith::io

#endif  // VORLITH_IO_TEXT_LINES_HPP
