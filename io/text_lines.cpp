// Walking the lines of an input text and splitting them into tokens.
#include "io/text_lines.hpp"

namespace vorlith::io {
namespace {

// Counting '\r' as space keeps it off the last token of a line that ends in "\r\n".
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool line_cursor::next(text_line& line)
{
    // A final newline starts no extra line: "a\n" gives one line, then pos_ is 2, the size of the
    // text.
    if (pos_ >= text_.size())
        return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos)
        end = text_.size();
    line.number = ++number_;
    line.text = text_.substr(pos_, end - pos_);
    pos_ = end < text_.size() ? end + 1 : end;
    return true;
}

void split_tokens(std::string_view line, std::vector<std::string_view>& tokens)
{
    tokens.clear();
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && is_space(line[pos]))
            ++pos;
        // A comment starts only where a token could: "1 #2" gives just "1", while "1 2#3" gives
        // "1" and "2#3".
        if (pos >= line.size() || line[pos] == '*' || line[pos] == '#')
            return;
        const std::size_t start = pos;
        while (pos < line.size() && !is_space(line[pos]))
            ++pos;
        tokens.push_back(line.substr(start, pos - start));
    }
}

// Only A to Z are folded, so other bytes must match exactly.
bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

}  // namespace vorlith::io
