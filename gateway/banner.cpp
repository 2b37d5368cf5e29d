// The banner: the product name in block letters and a few lines of credits,
// every line centred in exactly banner_width columns.
#include "gateway/banner.hpp"

#include <cstddef>
#include <iostream>
#include <string>

namespace vorlith::gateway {
namespace {

// Output is built row by row: print_banner asks letters_row for one horizontal slice of the whole
// name, passes it through centred, and writes it to std::cout. Credits and blank lines take the
// same path through centred, which alone fixes the line width. The glyph tables are constant, so
// nothing is kept between calls.
constexpr int letter_rows = 7;

// Each letter is letter_rows strings of equal width; '&' draws.
const char* const letter_v[letter_rows] = {"&     &", "&     &", "&     &", " &   & ",
                                           " &   & ", "  & &  ", "   &   "};
const char* const letter_o[letter_rows] = {" &&&&& ", "&     &", "&     &", "&     &",
                                           "&     &", "&     &", " &&&&& "};
const char* const letter_r[letter_rows] = {"&&&&&& ", "&     &", "&     &", "&&&&&& ",
                                           "&   &  ", "&    & ", "&     &"};
const char* const letter_l[letter_rows] = {"&      ", "&      ", "&      ", "&      ",
                                           "&      ", "&      ", "&&&&&&&"};
const char* const letter_i[letter_rows] = {"&&&&&", "  &  ", "  &  ", "  &  ",
                                           "  &  ", "  &  ", "&&&&&"};
const char* const letter_t[letter_rows] = {"&&&&&&&", "   &   ", "   &   ", "   &   ",
                                           "   &   ", "   &   ", "   &   "};
const char* const letter_h[letter_rows] = {"&     &", "&     &", "&     &", "&&&&&&&",
                                           "&     &", "&     &", "&     &"};

// Array order is print order. Six letters of 7 columns, one of 5 and six gaps of 2 make 59
// columns; a further 7-column letter gives 68, but two would give 77 and be cut at 73.
const char* const* const product_name[] = {letter_v, letter_o, letter_r, letter_l,
                                           letter_i, letter_t, letter_h};

const char* const letter_gap = "  ";

// Pads text with spaces to banner_width columns; an odd leftover space goes to the right.
std::string centred(const std::string& text)
{
    const auto width = static_cast<std::size_t>(banner_width);
    // This return also keeps the unsigned subtraction below from wrapping; overlong text loses its
    // tail without notice.
    if (text.size() >= width)
        return text.substr(0, width);
    // For 48 characters in 73 columns, 25 are spare: 12 go left and 13 right.
    const std::size_t left = (width - text.size()) / 2;
    const std::size_t right = width - text.size() - left;
    return std::string(left, ' ') + text + std::string(right, ' ');
}

// The row must lie in 0 to letter_rows - 1, as it indexes each glyph unchecked.
std::string letters_row(int row)
{
    std::string line;
    bool first = true;
    for (const char* const* letter : product_name) {
        if (!first)
            line += letter_gap;
        line += letter[row];
        first = false;
    }
    return line;
}

}  // namespace

// The 17 lines are one blank, seven letter rows, two blanks, then seven of credits and spacing.
void print_banner()
{
    const std::string blank = centred("");
    std::ostream& out = std::cout;
    out << blank << '\n';
    for (int row = 0; row < letter_rows; ++row)
        out << centred(letters_row(row)) << '\n';
    out << blank << '\n' << blank << '\n';
    out << centred("Written and maintained by the vorlith developers") << '\n';
    out << blank << '\n';
    out << centred("Thanks to everyone who tested it and suggested improvements") << '\n';
    out << blank << '\n';
    out << centred("Documentation: README.md and `help vorlithmx`") << '\n';
    out << centred("Also from the shell: the vorlith command-line tool") << '\n';
    out << blank << '\n';
    out.flush();
}

}  // namespace vorlith::gateway
