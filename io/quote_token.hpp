// Quoting bytes of an input file for an error message.
#ifndef VORLITH_IO_QUOTE_TOKEN_HPP
#define VORLITH_IO_QUOTE_TOKEN_HPP

#include <string>
#include <string_view>

namespace vorlith::io {

/// The token in single quotes, cut after 40 bytes and with bytes that are not
/// printable ASCII shown as \xNN, so that no message carries raw binary input.
std::string quote_token(std::string_view token);

}  // namespace vorlith::io

#endif  // VORLITH_IO_QUOTE_TOKEN_HPP
