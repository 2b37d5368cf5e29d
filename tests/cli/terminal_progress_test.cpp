// The progress line: what it shows at an iteration's start and inside its
// long parts, and how each line overwrites the one before.
#include "cli/terminal_progress.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vorlith::solver_phase;
using vorlith::cli::terminal_progress;
using namespace std::chrono_literals;

// One run of the display: calls drives it, and shown is the complete byte sequence expected on the
// stream, carriage returns and padding blanks included, so a line written once too often fails as
// well.
struct progress_case {
    const char* name;
    std::function<void(terminal_progress&)> calls;
    std::string shown;  // everything written, the clearing at the end included
};

// A line as the display writes it, and the clearing of one line's length.
std::string at_start(const std::string& line) { return "\r" + line; }
// Blanks as many columns as the line has and returns the cursor to the first column, so nothing of
// the progress line stays in the terminal.
std::string cleared(const std::string& line) { return "\r" + std::string(line.size(), ' ') + "\r"; }

// These strings are set at start-up in the order they are written here, so they must stay above
// the cases table, which is built from them.
const std::string start_4 = "vorlith: iteration 4 of 26, 12 rays";
// 4096 of 8191 is 50.006 percent, shown as a whole 50%.
const std::string scan_4 = start_4 + ", new rays from edges 50%";
const std::string edges_4 = start_4 + ", new edges 25%";
const std::string start_5 = "vorlith: iteration 5 of 26, 20 rays";
const std::string start_26 = "vorlith: iteration 26 of 26, 4096 rays";
const std::string final_edges = "vorlith: 8192 rays, edges of the cone 100%";

const std::vector<progress_case> cases = {
    {"an iteration starts", [](terminal_progress& p) { p.update(4, 26, 12); },
     at_start(start_4) + cleared(start_4)},
    {"the solver calls again inside the iteration, then says how far it is",
     [](terminal_progress& p) {
         p.update(4, 26, 12);
         // The same iteration again writes nothing: the expected text holds the start line once.
         p.update(4, 26, 12);
         p.step(solver_phase::edge_scan, 4096, 8191);
     },
     at_start(start_4) + at_start(scan_4) + cleared(scan_4)},
    {"a shorter line covers a longer one",
     [](terminal_progress& p) {
         p.update(4, 26, 12);
         p.step(solver_phase::edge_construction, 64, 256);
         // The new line has 35 characters and the one before it 50, so 15 blanks follow it to
         // cover the old tail. The clearing at the end needs just the 35.
         p.update(5, 26, 20);
     },
     at_start(start_4) + at_start(edges_4) +
         at_start(start_5 + std::string(edges_4.size() - start_5.size(), ' ')) + cleared(start_5)},
    {"the final edges come after the last iteration",
     [](terminal_progress& p) {
         p.update(26, 26, 4096);
         // A repeated call for iteration 26 shows no line of its own, even with another ray count.
         p.update(26, 26, 8192);
         p.step(solver_phase::final_edges, 8192, 8192);
     },
     at_start(start_26) + at_start(final_edges) + cleared(final_edges)},
};

TEST(TerminalProgress, ShowsTheIterationAndHowFarItsLongPartsAre)
{
    for (const progress_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        {
            // With both delays at zero no line is held back by the clock. The inner block ends the
            // display's life before the text is read, because its destructor writes the clearing.
            terminal_progress progress(out, 0ms, 0ms);
            c.calls(progress);
        }
        EXPECT_EQ(out.str(), c.shown);
    }
}

TEST(TerminalProgress, ShortRunShowsNothing)
{
    std::ostringstream out;
    {
        terminal_progress progress(out, 1h, 0ms);
        progress.update(4, 26, 12);
        progress.step(solver_phase::edge_scan, 1, 2);
    }
    // Within the hour's delay no line appears, and so the destructor must not write a clearing
    // either.
    EXPECT_EQ(out.str(), "");
}

}  // namespace
