// The new file that is written beside an output file and then renamed onto it,
// and its removal when a signal ends the process before the rename.
#include "cli/temporary_output_file.hpp"

#include "cli/deliver_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vorlith::cli {
namespace {

// The signals that end a process while it writes: those of a user or a
// session that stops it, and SIGXFSZ of a file size limit.
constexpr int cleanup_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGXFSZ};

// The file the handler removes; null when there is none. A lock-free atomic
// pointer is safe to read in a signal handler.
std::atomic<const char*> file_to_remove{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void remove_file_and_end(int signal_number)
{
    remove_pending_output_file();
    // The signal is blocked while its handler runs; raised again with the
    // default action, it ends the process as soon as the handler returns, so
    // that the parent sees the usual status of a process ended by it.
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

sigset_t cleanup_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : cleanup_signals)
        sigaddset(&set, s);
    return set;
}

// Holds the cleanup signals back while the file and the name the handler
// reads are changed together, so that no signal sees one without the other.
class signals_held_back {
public:
    signals_held_back()
    {
        const sigset_t set = cleanup_signal_set();
        ::sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~signals_held_back() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    signals_held_back(const signals_held_back&) = delete;
    signals_held_back& operator=(const signals_held_back&) = delete;

private:
    sigset_t previous_;
};

std::string describe(const std::string& display_name, int error)
{
    return "cannot write " + display_name + ": " + std::strerror(error);
}

}  // namespace

temporary_output_file::temporary_output_file(const std::string& target,
                                             const std::string& display_name)
    : target_(target), display_name_(display_name)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty())
        throw output_error("cannot write " + display_name + ": not a file name");
    const std::string pattern = folder + "." + base + ".XXXXXX";
    path_.assign(pattern.begin(), pattern.end());
    path_.push_back('\0');

    static_assert(sizeof cleanup_signals / sizeof cleanup_signals[0] == signal_count);
    struct sigaction action {};
    action.sa_handler = remove_file_and_end;
    action.sa_mask = cleanup_signal_set();
    for (int k = 0; k < signal_count; ++k) {
        if (::sigaction(cleanup_signals[k], nullptr, &previous_[k]) != 0 ||
            previous_[k].sa_handler == SIG_IGN)
            continue;
        handled_[k] = ::sigaction(cleanup_signals[k], &action, nullptr) == 0;
    }

    const signals_held_back held;
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        restore_handlers();
        throw output_error(describe(display_name_, error));
    }
    file_to_remove.store(path_.data());
}

temporary_output_file::~temporary_output_file()
{
    if (fd_ >= 0)
        ::close(fd_);
    {
        const signals_held_back held;
        if (!removed_)
            ::unlink(path_.data());
        file_to_remove.store(nullptr);
    }
    restore_handlers();
}

void temporary_output_file::restore_handlers()
{
    for (int k = 0; k < signal_count; ++k)
        if (handled_[k])
            ::sigaction(cleanup_signals[k], &previous_[k], nullptr);
}

void temporary_output_file::close()
{
    int error = 0;
    if (::fsync(fd_) != 0)
        error = errno;
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    if (error != 0)
        throw output_error(describe(display_name_, error));
}

void temporary_output_file::rename_onto_target()
{
    const signals_held_back held;
    if (std::rename(path_.data(), target_.c_str()) != 0)
        throw output_error(describe(display_name_, errno));
    removed_ = true;
    file_to_remove.store(nullptr);
}

void remove_pending_output_file() noexcept
{
    if (const char* path = file_to_remove.load())
        ::unlink(path);
}

}  // namespace vorlith::cli
