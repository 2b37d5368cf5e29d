// The new file that is written beside an output file and then renamed onto it.
#ifndef VORLITH_CLI_TEMPORARY_OUTPUT_FILE_HPP
#define VORLITH_CLI_TEMPORARY_OUTPUT_FILE_HPP

#include <signal.h>

#include <string>
#include <vector>

namespace vorlith::cli {

/// A file ".BASE.XXXXXX" in the folder of a target "FOLDER/BASE", open for
/// writing, that is removed unless rename_onto_target() succeeds: when the
/// object goes, and also when SIGTERM, SIGINT, SIGHUP or SIGXFSZ (a file
/// size limit) end the process while it lives, so that an interrupted run leaves the target as it was and no
/// partial file beside it. After removing the file such a signal ends the
/// process as it would have without the handler. A signal that the process
/// ignores (nohup) stays ignored. Only one may exist at a time.
class temporary_output_file {
public:
    /// Creates the file; throws output_error naming display_name.
    temporary_output_file(const std::string& target, const std::string& display_name);
    ~temporary_output_file();

    temporary_output_file(const temporary_output_file&) = delete;
    temporary_output_file& operator=(const temporary_output_file&) = delete;

    int fd() const { return fd_; }
    /// Closes the file after syncing it to the disk; throws output_error.
    void close();
    /// Renames the closed file onto the target; throws output_error.
    void rename_onto_target();

private:
    void restore_handlers();

    static constexpr int signal_count = 4;

    std::string target_;
    std::string display_name_;
    std::vector<char> path_;  // NUL-terminated, read by the signal handler
    int fd_ = -1;
    bool removed_ = false;  // renamed or unlinked: nothing left to clean up
    struct sigaction previous_[signal_count];
    bool handled_[signal_count] = {};
};

/// Removes the file of the temporary_output_file that exists, if any; safe in
/// a signal handler and in a process that ends at once (_exit) after it.
void remove_pending_output_file() noexcept;

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_TEMPORARY_OUTPUT_FILE_HPP
