// Running out of memory in the tool: under a lowered address-space limit it
// ends with its own message and status and writes nothing.
#include "tests/hardening/child_process.hpp"
#include "tests/hardening/cube_problem.hpp"

#include <gtest/gtest.h>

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
    const auto before = hardening::folder_contents(work.path());
    const std::vector<std::vector<std::string>> runs = {
        {},
        {"--edges"},
        {"--maxpairs"},
        {"--threads", "4", "--edges"},
    };
    for (const auto& options : runs) {
        std::string name;
        for (const std::string& option : options)
            name += option + " ";
        SCOPED_TRACE("options: " + name);
        child_request request;
        request.args = {VORLITH_TOOL_PATH, "-q", "-o", "out.ext"};
        request.args.insert(request.args.end(), options.begin(), options.end());
        request.args.push_back("cube.ine");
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

}  // namespace
