// Running a program in a child process with limits on its memory, its output
// file sizes and its time, for the tests of how the tool fails.
#ifndef VORLITH_TESTS_HARDENING_CHILD_PROCESS_HPP
#define VORLITH_TESTS_HARDENING_CHILD_PROCESS_HPP

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hardening {

struct child_request {
    std::vector<std::string> args;         ///< args[0] is the program's path
    std::filesystem::path working_dir;     ///< the child starts here
    std::string stdout_path;               ///< where standard output goes; empty: captured
    rlim_t address_space = RLIM_INFINITY;  ///< RLIMIT_AS of the child
    rlim_t file_size = RLIM_INFINITY;      ///< RLIMIT_FSIZE, with SIGXFSZ ignored so writes fail
    bool ignore_sigxfsz = true;      ///< false: SIGXFSZ keeps its default action, ending the child
    unsigned timeout_seconds = 120;  ///< SIGALRM ends a child that hangs
};

struct child_result {
    int exit_code = -1;  ///< -1 when ended by a signal
    int signal = 0;
    std::string out;  ///< captured standard output
    std::string err;  ///< captured standard error
};

/// A child started by start_child and not yet waited for.
struct running_child {
    pid_t pid = -1;
    int out_fd = -1;  ///< read end of its standard output, -1 when it goes to a file
    int err_fd = -1;  ///< read end of its standard error
};

/// Starts the request with standard input from /dev/null.
running_child start_child(const child_request& request);

/// Reads the child's output until it ends and waits for it.
child_result finish_child(const running_child& child);

/// Runs the request with standard input from /dev/null and waits for it.
child_result run_child(const child_request& request);

/// A fresh, empty folder, removed with everything in it when the object goes.
class scratch_folder {
public:
    scratch_folder();
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Every regular file below folder, by relative path, with its contents.
std::map<std::string, std::string> folder_contents(const std::filesystem::path& folder);

/// The contents of the file at path; empty when it cannot be read.
std::string read_text(const std::filesystem::path& path);

/// Writes text to path, replacing it.
void write_text(const std::filesystem::path& path, const std::string& text);

}  // namespace hardening

#endif  // VORLITH_TESTS_HARDENING_CHILD_PROCESS_HPP
