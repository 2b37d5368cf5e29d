// Delivering the output text, to a file or to standard output, as it is written.
#include "cli/deliver_output.hpp"

#include "cli/fd_output_buffer.hpp"
#include "cli/temporary_output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

namespace vorlith::cli {
namespace {

std::string quoted(const std::string& path) { return "'" + path + "'"; }

std::string describe(const std::string& path, int error)
{
    return "cannot write " + quoted(path) + ": " + std::strerror(error);
}

mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// The mode, owner and group that the new file takes over from the one it
// replaces. Another user's file can only be given back to its owner by root;
// a set-id bit is dropped where its owner or group could not be kept, so that
// it never passes to a file of someone else.
void take_over_attributes(int fd, const struct stat& old, const std::string& path)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        throw output_error(describe(path, errno));
    mode_t mode = old.st_mode & 07777;
    if (now.st_uid != old.st_uid && ::fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0)
        mode &= ~static_cast<mode_t>(S_ISUID);
    if (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
        mode &= ~static_cast<mode_t>(S_ISGID);
    if (::fchmod(fd, mode) != 0)
        throw output_error(describe(path, errno));
}

void write_in_place(const std::string& path, const output_writer& write)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw output_error(describe(path, errno));
    try {
        write_to_fd(fd, quoted(path), write);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        throw output_error(describe(path, errno));
}

// Runs a job on a thread of its own until the object goes; nothing where
// there is no job or the system gives no thread.
class side_job {
public:
    explicit side_job(const std::function<void()>& job)
    {
        if (!job)
            return;
        // No thread (std::system_error) or no room for one (std::bad_alloc):
        // the job is left undone, to the end of the process.
        try {
            thread_ = std::thread(job);
        } catch (const std::exception&) {
        }
    }
    side_job(const side_job&) = delete;
    side_job& operator=(const side_job&) = delete;
    ~side_job()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
};

// Writes a new file beside target and renames it onto target; path names the
// output in messages, old is the file replaced (null: there is none).
void replace_file(const std::string& path, const std::string& target, const struct stat* old,
                  const output_writer& write, const std::function<void()>& while_syncing)
{
    temporary_output_file file(target, quoted(path));
    write_to_fd(file.fd(), quoted(path), write, true);
    const side_job beside(while_syncing);
    if (old != nullptr)
        take_over_attributes(file.fd(), *old, path);
    else if (::fchmod(file.fd(), new_file_mode()) != 0)
        throw output_error(describe(path, errno));
    file.close();
    file.rename_onto_target();
}

}  // namespace

void write_file_atomically(const std::string& path, const output_writer& write,
                           const std::function<void()>& while_syncing)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        replace_file(path, path, nullptr, write, while_syncing);
        return;
    }
    if (S_ISDIR(status.st_mode))
        throw output_error("cannot write " + quoted(path) + ": it is a folder");
    if (!S_ISREG(status.st_mode)) {
        // A device or a pipe cannot be replaced, only written to.
        write_in_place(path, write);
        return;
    }
    // Through a symbolic link, replace the file it points to and keep the link.
    std::string target = path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    replace_file(path, target, &status, write, while_syncing);
}

void write_standard_output(const output_writer& write)
{
    write_to_fd(STDOUT_FILENO, "standard output", write);
}

bool output_replaces_input(const std::string& output, const std::string& input)
{
    struct stat out {};
    if (::stat(output.c_str(), &out) != 0 || !S_ISREG(out.st_mode))
        return false;
    struct stat in {};
    const int got = input == "-" ? ::fstat(STDIN_FILENO, &in) : ::stat(input.c_str(), &in);
    return got == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

}  // namespace vorlith::cli
