// The tool ended by a signal while it writes an output file: the new file it
// writes beside the target goes, the target keeps its old contents, and the
// process ends by the signal itself, as its parent expects.
#include "tests/hardening/child_process.hpp"
#include "tests/hardening/sphere_problem.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using hardening::child_request;
using hardening::child_result;
using hardening::scratch_folder;

namespace fs = std::filesystem;

// Whether the tool has begun writing: its new file ".out.ine.XXXXXX" exists.
bool writing_has_begun(const fs::path& folder)
{
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().filename().string().rfind(".out.ine.", 0) == 0)
            return true;
    return false;
}

void expect_only_the_old_output(const fs::path& folder, const std::string& old_output)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"out.ine", "sphere.ext"}))
        << "the partial new file was left";
    EXPECT_EQ(hardening::read_text(folder / "out.ine"), old_output);
}

TEST(ToolInterruptedOutput, SignalRemovesTheNewFileAndKeepsTheOldOne)
{
    const std::string sphere = hardening::sphere_points(1500);
    const std::string old_output = "old output\n";
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal_number));
        const scratch_folder work;
        hardening::write_text(work.path() / "sphere.ext", sphere);
        hardening::write_text(work.path() / "out.ine", old_output);

        child_request request;
        request.args = {VORLITH_TOOL_PATH, "-q",        "--double", "--values", "-o",
                        "out.ine",         "sphere.ext"};
        request.working_dir = work.path();
        const hardening::running_child child = hardening::start_child(request);
        // The solve takes a good part of a second and writing the 85 MB of
        // the answer about as long again; the signal falls into the writing.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!writing_has_begun(work.path()) && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(child.pid, signal_number);
        const child_result result = hardening::finish_child(child);

        ASSERT_EQ(result.signal, signal_number)
            << "not ended by the signal; exit status " << result.exit_code
            << " (finished writing before the signal?) " << result.err;
        expect_only_the_old_output(work.path(), old_output);
    }
}

// A file size limit stops the write with SIGXFSZ, which ends the process
// unless it is ignored; the new file goes as for the signals above.
TEST(ToolInterruptedOutput, FileSizeLimitRemovesTheNewFile)
{
    const scratch_folder work;
    hardening::write_text(work.path() / "sphere.ext", hardening::sphere_points(1500));
    const std::string old_output = "old output\n";
    hardening::write_text(work.path() / "out.ine", old_output);
    child_request request;
    request.args = {VORLITH_TOOL_PATH, "-q", "--double", "--values", "-o", "out.ine", "sphere.ext"};
    request.working_dir = work.path();
    request.file_size = 1 << 20;
    request.ignore_sigxfsz = false;
    const child_result result = hardening::run_child(request);
    EXPECT_EQ(result.signal, SIGXFSZ) << "exit status " << result.exit_code << " " << result.err;
    expect_only_the_old_output(work.path(), old_output);
}

}  // namespace
