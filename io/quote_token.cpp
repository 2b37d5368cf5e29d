// Quoting bytes of an input file for an error message.
#include "io/quote_token.hpp"

namespace vorlith::io {

// Builds the quoted text byte by byte, escaping what is unprintable and marking a cut with dots.
std::string quote_token(std::string_view token)
{
    constexpr std::size_t shown = 40;
    static const char hex[] = "0123456789abcdef";
    std::string text = "'";
    for (std::size_t i = 0; i < token.size() && i < shown; ++i) {
        // Unsigned, so bytes from 0x80 up cannot give a negative hex index.
        const auto byte = static_cast<unsigned char>(token[i]);
        // A backslash becomes \x5c, keeping escapes unambiguous.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 0xfu];
        }
    }
    if (token.size() > shown)
        text += "...";
    text += "'";
    return text;
}

}  // namespace vorlith::io
