// The error that every reader throws for malformed input.
#ifndef VORLITH_IO_INPUT_ERROR_HPP
#define VORLITH_IO_INPUT_ERROR_HPP

#include <cstddef>
#include <stdexcept>
#include <string>

namespace vorlith::io {

/// Malformed input; what() is "SOURCE:LINE: message", the form compilers use,
/// so that editors can jump to the line.
class input_error : public std::runtime_error {
public:
    input_error(const std::string& source, std::size_t line, const std::string& message);

    std::size_t line() const { return line_; }
    /// The message without the "SOURCE:LINE: " prefix.
    const std::string& message() const { return message_; }

private:
    std::size_t line_;
    std::string message_;
};

}  // namespace vorlith::io

#endif  // VORLITH_IO_INPUT_ERROR_HPP
