// fork and exec, so that the limits are set in the child alone; output is
// captured through pipes, so that a test can compare the child's working
// folder before and after the run.
#include "tests/hardening/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace hardening {
namespace {

namespace fs = std::filesystem;

// Runs a program in a forked child under optional limits, and provides scratch folders and text
// helpers for the tests around it. start_child returns without waiting and hands over the pid and
// the read ends of the pipes; finish_child must then be called once to empty them, reap the child
// and split its status into exit code or signal. Setup errors after the fork cannot be thrown to
// the parent, so child_fails writes them to standard error and exits with 127, which the caller
// sees as an ordinary result.
[[noreturn]] void child_fails(const char* what)
{
    // Only async-signal-safe calls between fork and exec.
    const char prefix[] = "child_process: ";
    ssize_t ignored = ::write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = ::write(STDERR_FILENO, what, std::strlen(what));
    ignored = ::write(STDERR_FILENO, "\n", 1);
    static_cast<void>(ignored);
    ::_exit(127);
}

// Reads both pipes until the child closes them; either may fill up first.
void drain(int out_fd, int err_fd, std::string& out, std::string& err)
{
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    // Standard error always has a pipe, while out_fd is -1 when standard output goes to a file.
    // poll skips negative descriptors, which is also how a finished pipe is retired below.
    int open_count = (out_fd >= 0 ? 1 : 0) + 1;
    if (out_fd < 0)
        fds[0].fd = -1;
    char buffer[65536];
    while (open_count > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        for (int k = 0; k < 2; ++k) {
            // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the
            // read must still run to see the end.
            if (fds[k].fd < 0 || fds[k].revents == 0)
                continue;
            const ssize_t got = ::read(fds[k].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[k]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[k].fd);
                fds[k].fd = -1;
                --open_count;
            }
        }
    }
}

}  // namespace

running_child start_child(const child_request& request)
{
    if (request.args.empty())
        throw std::invalid_argument("run_child: no program");
    const std::string dir = request.working_dir.string();
    // Built before the fork, because allocating memory in the child is not async-signal-safe. The
    // pointers refer to the strings in request.args.
    std::vector<char*> argv;
    for (const std::string& arg : request.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // Pipes rather than files: a file size limit must not cut the messages short.
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    // O_CLOEXEC keeps the original pipe descriptors out of the program; the copies made by dup2
    // lose the flag and stay open as its standard streams.
    if ((request.stdout_path.empty() && ::pipe2(out_pipe, O_CLOEXEC) != 0) ||
        ::pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = request.stdout_path.empty() ? out_pipe[1]
                                                    : ::open(request.stdout_path.c_str(),
                                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
            ::dup2(err_pipe[1], STDERR_FILENO) < 0)
            child_fails("cannot set up the standard streams");
        if (!dir.empty() && ::chdir(dir.c_str()) != 0)
            child_fails("cannot enter the working folder");
        if (request.file_size != RLIM_INFINITY) {
            // An ignored signal stays ignored across exec, so a write past the limit fails with
            // EFBIG instead of killing the program.
            if (request.ignore_sigxfsz)
                ::signal(SIGXFSZ, SIG_IGN);
            // Setting the hard limit along with the soft one keeps an unprivileged program from
            // raising it again.
            const rlimit limit{request.file_size, request.file_size};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                child_fails("cannot limit the file size");
        }
        if (request.address_space != RLIM_INFINITY) {
            const rlimit limit{request.address_space, request.address_space};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                child_fails("cannot limit the address space");
        }
        ::alarm(request.timeout_seconds);
        ::execv(argv[0], argv.data());
        // Reached only if execv failed. After a successful exec the alarm keeps running, and
        // SIGALRM ends the program unless it handles or blocks it.
        child_fails("cannot run the program");
    }

    // The parent must drop its write ends, or drain would never see the end of the pipes and would
    // wait forever.
    if (out_pipe[1] >= 0)
        ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    return running_child{pid, out_pipe[0], err_pipe[0]};
}

child_result finish_child(const running_child& child)
{
    child_result result;
    // Draining comes before waiting: a child blocked on a full pipe would never exit.
    drain(child.out_fd, child.err_fd, result.out, result.err);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "waitpid");
    if (WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

child_result run_child(const child_request& request) { return finish_child(start_child(request)); }

scratch_folder::scratch_folder()
{
    // mkdtemp replaces the X characters in place, so the path is taken from the string after the
    // call.
    std::string pattern = (fs::temp_directory_path() / "vorlith-hardening-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
}

scratch_folder::~scratch_folder()
{
    // Cleanup is best effort through error codes, since a destructor must not throw.
    std::error_code ignored;
    // A test may have taken the write permission away from folders inside.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // The iterator enters a folder only on increment, so each folder gets its permissions back
    // before it is opened.
    for (fs::recursive_directory_iterator it(path_, ignored), end; !ignored && it != end;
         it.increment(ignored))
        if (it->is_directory(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::map<std::string, std::string> folder_contents(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // Names relative to the folder make snapshots of different folders comparable, and folder
        // entries let an empty folder show up as a change.
        const std::string name = fs::relative(entry.path(), folder).string();
        contents[name] = entry.is_regular_file() ? read_text(entry.path()) : "(folder)";
    }
    return contents;
}

std::string read_text(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the test brings out errors still hidden by buffering, such as a full disk; a
    // failed open is caught here too.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace hardening
