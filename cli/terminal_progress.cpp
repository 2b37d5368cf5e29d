// The progress line that a long run shows on a terminal.
#include "cli/terminal_progress.hpp"

namespace vorlith::cli {
namespace {

// The wording that step() puts before the percentage.
const char* phase_name(solver_phase phase)
{
    switch (phase) {
    case solver_phase::edge_scan: return "new rays from edges";
    case solver_phase::edge_construction: return "new edges";
    case solver_phase::final_edges: return "edges of the cone";
    }
    return "";
}

}  // namespace

terminal_progress::terminal_progress(std::ostream& out, std::chrono::milliseconds first_delay,
                                     std::chrono::milliseconds interval)
    : out_(out), interval_(interval), next_(std::chrono::steady_clock::now() + first_delay)
{
}

terminal_progress::~terminal_progress() { finish(); }

void terminal_progress::update(std::size_t iteration, std::size_t inequalities, std::size_t rays)
{
    // Stored even when this call draws nothing, so that the next line from step() has the current
    // ray count.
    inequalities_ = inequalities;
    rays_ = rays;
    // Within an iteration the solver calls again with the same numbers, just
    // before it says how far it has come: step() shows that.
    if (iteration == iteration_)
        return;
    iteration_ = iteration;
    // Drops the previous iteration's percentage, which would otherwise stand beside the new
    // number.
    step_.clear();
    show();
}

void terminal_progress::step(solver_phase phase, std::size_t done, std::size_t total)
{
    final_ = phase == solver_phase::final_edges;
    // A total of 0 counts as done and avoids a division by zero; otherwise the share rounds down,
    // 199 of 200 giving 99%.
    const std::size_t percent = total == 0 ? 100 : done * 100 / total;
    step_ = std::string(phase_name(phase)) + " " + std::to_string(percent) + "%";
    show();
}

void terminal_progress::show()
{
    const auto now = std::chrono::steady_clock::now();
    // Nothing redraws later by itself: the stored state waits for the next call that comes at or
    // after next_.
    if (now < next_)
        return;
    next_ = now + interval_;
    std::string line = "vorlith: ";
    if (!final_)
        line += "iteration " + std::to_string(iteration_) + " of " + std::to_string(inequalities_) +
                ", ";
    line += std::to_string(rays_) + " rays";
    if (!step_.empty())
        line += ", " + step_;
    const std::size_t length = line.size();
    // Spaces cover the tail of a longer old line: 35 characters after 40 get 5 spaces.
    if (length < shown_)
        line.append(shown_ - length, ' ');
    out_ << '\r' << line << std::flush;
    shown_ = length;
}

void terminal_progress::finish()
{
    // Makes a second call harmless, such as the destructor's after an explicit finish().
    if (shown_ == 0)
        return;
    out_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
}

}  // namespace vorlith::cli
