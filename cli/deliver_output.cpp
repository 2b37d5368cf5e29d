// Delivering the finished output text, to a file or to standard output.
#include "cli/deliver_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vorlith::cli {
namespace {

std::string describe(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

bool write_all(int fd, std::string_view text, int& error)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

void write_in_place(const std::string& path, std::string_view text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw output_error(describe("cannot write '" + path + "'", errno));
    int error = 0;
    bool ok = write_all(fd, text, error);
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (!ok)
        throw output_error(describe("cannot write '" + path + "'", error));
}

// Writes a new file beside target and renames it to target; path names the
// output in messages.
void replace_file(const std::string& path, const std::string& target, std::string_view text)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty())
        throw output_error("cannot write '" + path + "': not a file name");
    const std::string pattern = folder + "." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw output_error(describe("cannot write '" + path + "'", errno));
    int error = 0;
    bool ok = write_all(fd, text, error);
    if (ok && ::fchmod(fd, new_file_mode()) != 0) {
        error = errno;
        ok = false;
    }
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && std::rename(name.data(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(name.data());
        throw output_error(describe("cannot write '" + path + "'", error));
    }
}

}  // namespace

void write_file_atomically(const std::string& path, std::string_view text)
{
    struct stat status {};
    std::string target = path;
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            throw output_error("cannot write '" + path + "': it is a folder");
        if (!S_ISREG(status.st_mode)) {
            // A device or a pipe cannot be replaced, only written to.
            write_in_place(path, text);
            return;
        }
        // Through a symbolic link, replace the file it points to and keep the link.
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    replace_file(path, target, text);
}

void write_standard_output(std::string_view text)
{
    int error = 0;
    if (!write_all(STDOUT_FILENO, text, error))
        throw output_error(describe("cannot write standard output", error));
}

}  // namespace vorlith::cli
