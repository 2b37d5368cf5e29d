// The error that every reader throws for malformed input.
#include "io/input_error.hpp"

namespace vorlith::io {

input_error::input_error(const std::string& source, std::size_t line, const std::string& message)
    : std::runtime_error(source + ":" + std::to_string(line) + ": " + message), line_(line),
      message_(message)
{
}

}  // namespace vorlith::io
