// Plain matrices: one row per line, '#' or '*' starts a comment.
#include "io/input_error.hpp"
#include "io/parse_number.hpp"
#include "io/read_problem.hpp"
#include "io/text_lines.hpp"

#include <utility>
#include <vector>

namespace vorlith::io {

// The first line that holds tokens fixes the column count, and each later row must match it.
// Entries go into the result row by row, and the first bad token or wrong count ends the read with
// an input_error naming its line.
problem read_plain_matrix(std::string_view text, const std::string& source)
{
    problem result;
    result.kind = representation::plain;
    result.source = source;
    line_cursor lines(text);
    text_line line;
    std::vector<std::string_view> tokens;
    std::size_t first_line = 0;
    mpq_class large;
    while (lines.next(line)) {
        split_tokens(line.text, tokens);
        // Blank and comment-only lines are not rows, but the cursor has still counted them, so
        // reported line numbers match the text.
        if (tokens.empty())
            continue;
        if (result.nrows == 0) {
            if (tokens.size() > max_columns)
                throw input_error(source, line.number,
                                  "more than " + std::to_string(max_columns) + " columns");
            result.ncols = tokens.size();
            first_line = line.number;
        } else if (tokens.size() != result.ncols) {
            // nrows counts finished rows, so the current one is nrows + 1: a short second row is
            // reported as row 2.
            throw input_error(source, line.number,
                              "row " + std::to_string(result.nrows + 1) + " has " +
                                  std::to_string(tokens.size()) + " numbers, expected " +
                                  std::to_string(result.ncols) + " as on line " +
                                  std::to_string(first_line));
        }
        for (std::string_view token : tokens) {
            // One large serves all tokens, so add_entry must run before the next parse.
            const parsed_entry number = parse_entry(token, large);
            if (!number.ok)
                throw input_error(source, line.number, number.error);
            result.add_entry(number, large, line.number);
        }
        ++result.nrows;
    }
    return result;
}

}  // namespace vorlith::io
