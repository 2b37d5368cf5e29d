// Running out of memory in the tool: under a lowered address-space limit it
// ends with its own message and status and writes nothing.
#include "tests/hardening/child_process.hpp"
#include "tests/hardening/cube_problem.hpp"
#include "tests/hardening/huge_integer_points.hpp"
#include "tests/hardening/sphere_problem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using hardening::child_request;
using hardening::child_result;
using hardening::scratch_folder;

constexpr rlim_t megabyte = 1024 * 1024;

TEST(ToolOutOfMemory, EndsWithItsMessageAndWritesNothing)
{
    const scratch_folder work;
    hardening::write_text(work.path() / "cube.ine", hardening::cube_rows(22, true));
    hardening::write_text(work.path() / "small.ine", hardening::cube_rows(3, true));
    // Its integers, not the tables, run out of room: inside GMP, once the
    // values at the vertices are asked for (the vertices alone fit).
    hardening::write_text(work.path() / "huge.ine", hardening::huge_integer_cone_file());
    const auto before = hardening::folder_contents(work.path());
    const std::vector<std::vector<std::string>> runs = {
        {"cube.ine"},
        {"--edges", "cube.ine"},
        {"--maxpairs", "cube.ine"},
        {"--threads", "4", "--edges", "cube.ine"},
        {"--values", "huge.ine"},
    };
    for (const auto& options : runs) {
        std::string name;
        for (const std::string& option : options)
            name += option + " ";
        SCOPED_TRACE("arguments: " + name);
        child_request request;
        request.args = {VORLITH_TOOL_PATH, "-q", "-o", "out.ext"};
        request.args.insert(request.args.end(), options.begin(), options.end());
        request.working_dir = work.path();
        request.address_space = 40 * megabyte;
        const child_result result = hardening::run_child(request);
        EXPECT_EQ(result.signal, 0) << "ended by a signal instead of its own message";
        EXPECT_EQ(result.exit_code, 3) << result.err;
        EXPECT_EQ(result.err, "vorlith: out of memory\n");
        EXPECT_EQ(hardening::folder_contents(work.path()), before) << "something was written";
    }
    // The limit alone is no failure: a small problem fits well.
    child_request request;
    request.args = {VORLITH_TOOL_PATH, "-q", "small.ine"};
    request.working_dir = work.path();
    request.address_space = 40 * megabyte;
    const child_result result = hardening::run_child(request);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("V-representation"), std::string::npos);
}

// The answer goes to its destination as it is written, so a limit that the
// solve fits in gives the whole answer: never a part of it with status 0, as
// when the text was first built in memory, where it ran out of room beyond
// 16 or 64 MiB and left a file cut in the middle of a number. Under a lower
// limit the run ends with status 3 and an old output file stays as it was.
TEST(ToolOutOfMemory, AnswerIsWrittenWholeOrTheOldFileStays)
{
    const scratch_folder work;
    hardening::write_text(work.path() / "sphere.ext", hardening::sphere_points(1500));
    child_request reference;
    reference.args = {VORLITH_TOOL_PATH, "-q",        "--double", "--values", "-o",
                      "whole.ine",       "sphere.ext"};
    reference.working_dir = work.path();
    ASSERT_EQ(hardening::run_child(reference).exit_code, 0);
    const std::string whole = hardening::read_text(work.path() / "whole.ine");
    std::filesystem::remove(work.path() / "whole.ine");

    const std::string old_output = "old output\n";
    const std::filesystem::path stdout_path = work.path() / "stdout.txt";
    for (const rlim_t limit : {120, 200, 260, 290, 320}) {
        for (const bool to_file : {true, false}) {
            SCOPED_TRACE(std::to_string(limit) + " MB, " + (to_file ? "-o" : "standard output"));
            hardening::write_text(work.path() / "out.ine", old_output);
            hardening::write_text(stdout_path, "");
            child_request request;
            request.args = {VORLITH_TOOL_PATH, "-q", "--double", "--values"};
            if (to_file)
                request.args.insert(request.args.end(), {"-o", "out.ine"});
            else
                request.stdout_path = stdout_path.string();
            request.args.push_back("sphere.ext");
            request.working_dir = work.path();
            request.address_space = limit * megabyte;
            const child_result result = hardening::run_child(request);
            EXPECT_EQ(result.signal, 0) << "ended by a signal instead of its own message";
            const std::string written =
                hardening::read_text(to_file ? work.path() / "out.ine" : stdout_path);
            if (result.exit_code == 0) {
                EXPECT_TRUE(written == whole) << "status 0 with " << written.size() << " of "
                                              << whole.size() << " bytes of the answer";
            } else {
                EXPECT_EQ(result.exit_code, 3) << result.err;
                EXPECT_EQ(result.err, "vorlith: out of memory\n");
                if (to_file) {
                    EXPECT_EQ(written, old_output) << "the old output was replaced";
                }
            }
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(work.path()))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"out.ine", "sphere.ext", "stdout.txt"}))
                << "a temporary file was left";
        }
    }
}

}  // namespace
