// Running a program in a child process with limits on its memory, its output
// file sizes and its time, for the tests of how the tool fails.
#ifndef VORLITH_TESTS_HARDENING_CHILD_PROCESS_HPP
#define VORLITH_TESTS_HARDENING_CHILD_PROCESS_HPP

#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hardening {

struct child_request {
    std::vector<std::string> args;        ///< args[0] is the program's path
    std::filesystem::path working_dir;    ///< the child starts here
    std::string stdout_path;              ///< where standard output goes; empty: captured
    rlim_t address_space = RLIM_INFINITY; ///< RLIMIT_AS of the child
    rlim_t file_size = RLIM_INFINITY;     ///< RLIMIT_FSIZE, with SIGXFSZ ignored so writes fail
    unsigned timeout_seconds = 120;       ///< SIGALRM ends a child that hangs
};

struct child_result {
    int exit_code = -1;  ///< -1 when ended by a signal
    int signal = 0;
    std::string out;     ///< captured standard output
    std::string err;     ///< captured standard error
};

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

/// Writes text to path, replacing it.
void write_text(const std::filesystem::path& path, const std::string& text);

}  // namespace hardening

#endif  // VORLITH_TESTS_HARDENING_CHILD_PROCESS_HPP
