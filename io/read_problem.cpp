// Choosing the reader for a problem file.
#include "io/read_problem.hpp"

#include "io/input_error.hpp"
#include "io/text_lines.hpp"

#include <istream>
#include <string>
#include <vector>

namespace vorlith::io {

bool looks_like_representation(std::string_view text)
{
    line_cursor lines(text);
    text_line line;
    std::vector<std::string_view> tokens;
    while (lines.next(line)) {
        split_tokens(line.text, tokens);
        if (tokens.empty())
            continue;
        const std::string_view word = tokens.front();
        if (word == "H-representation" || word == "V-representation" || word == "begin" ||
            word == "end" || word == "linearity")
            return true;
    }
    return false;
}

problem read_problem(std::string_view text, const std::string& source, format_choice choice)
{
    // Editors on some systems open a UTF-8 file with a byte-order mark, which
    // would otherwise hide the keyword of the first line.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.substr(0, byte_order_mark.size()) == byte_order_mark)
        text.remove_prefix(byte_order_mark.size());
    switch (choice) {
    case format_choice::hrep: return read_representation(text, source, representation::h);
    case format_choice::vrep: return read_representation(text, source, representation::v);
    case format_choice::plain: return read_plain_matrix(text, source);
    case format_choice::detect: break;
    }
    if (looks_like_representation(text))
        return read_representation(text, source, representation::plain);
    return read_plain_matrix(text, source);
}

problem read_problem(std::istream& in, const std::string& source, format_choice choice,
                     std::size_t expected_size)
{
    // Whole blocks at a time: a character iterator costs more than the rest
    // of reading a medium file. Into room for the whole file where its size
    // is known: a text that grows block by block is copied to fresh pages at
    // every doubling, and on the hull of 3,000 points in 3-D those page
    // faults cost more than splitting the text into numbers.
    std::string text;
    text.reserve(expected_size);
    char block[1 << 14];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        text.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        throw input_error(source, 0, "read error");
    return read_problem(text, source, choice);
}

}  // namespace vorlith::io
