// Delivering the output text, to a file or to standard output, as it is written.
#ifndef VORLITH_CLI_DELIVER_OUTPUT_HPP
#define VORLITH_CLI_DELIVER_OUTPUT_HPP

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace vorlith::cli {

/// The output could not be written; the tool exits with status 1.
class output_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Puts the whole output into the stream it is given. The stream throws on
/// every failure (badbit and failbit are in its exceptions()), so the writer
/// need not check it; the text goes to its destination in blocks as it is
/// written and is never held whole in memory.
using output_writer = std::function<void(std::ostream&)>;

/// Writes the output to a new file beside path and renames that onto path,
/// so that path holds either its old contents or the whole output, never a
/// part: also when writing fails, memory runs out or SIGTERM, SIGINT, SIGHUP or
/// SIGXFSZ end the process, which removes the new file. An existing file's permission
/// bits are kept, and its owner and group as far as the process may set them;
/// a new file gets the permissions a new file of the process would get. A
/// symbolic link stays and its file is replaced; other hard links of path keep
/// the old contents, since the rename gives the name a new file. A device or a
/// pipe (/dev/null, a FIFO) is written to directly, since renaming onto it
/// would replace the device itself. Throws output_error.
/// while_syncing, when given, runs on a thread of its own once the text is
/// written, while the new file is synced to the disk and renamed, and has
/// ended when this returns or throws; it must not throw. A run lets go of
/// its answer there, in the time the disk takes.
void write_file_atomically(const std::string& path, const output_writer& write,
                           const std::function<void()>& while_syncing = {});

/// Writes the output to standard output; throws output_error.
void write_standard_output(const output_writer& write);

/// Whether writing to output would replace the regular file that input names
/// ("-": the file standard input reads from), through whatever links.
bool output_replaces_input(const std::string& output, const std::string& input);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_DELIVER_OUTPUT_HPP
