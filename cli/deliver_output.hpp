// Delivering the finished output text, to a file or to standard output.
#ifndef VORLITH_CLI_DELIVER_OUTPUT_HPP
#define VORLITH_CLI_DELIVER_OUTPUT_HPP

#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlith::cli {

/// The output could not be written; the tool exits with status 1.
class output_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Writes text to a new file beside path and renames it to path, so that path
/// holds either its old contents or all of text, never a part. The file gets
/// the permissions a new file of the process would get. A symbolic link stays
/// and its file is replaced; a device or a pipe (/dev/null, a FIFO) is written
/// to directly, since renaming onto it would replace the device itself.
void write_file_atomically(const std::string& path, std::string_view text);

/// Writes text to standard output and flushes it.
void write_standard_output(std::string_view text);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_DELIVER_OUTPUT_HPP
