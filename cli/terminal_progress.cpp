// The progress line that a long run shows on a terminal.
#include "cli/terminal_progress.hpp"

#include <string>

namespace vorlith::cli {
namespace {

// A run shorter than this shows no progress at all.
constexpr std::chrono::milliseconds first_delay{500};
constexpr std::chrono::milliseconds interval{200};

}  // namespace

terminal_progress::terminal_progress(std::ostream& out)
    : out_(out), next_(std::chrono::steady_clock::now() + first_delay)
{
}

terminal_progress::~terminal_progress() { finish(); }

void terminal_progress::update(std::size_t iteration, std::size_t inequalities, std::size_t rays)
{
    const auto now = std::chrono::steady_clock::now();
    if (now < next_)
        return;
    next_ = now + interval;
    std::string line = "vorlith: iteration " + std::to_string(iteration) + " of " +
                       std::to_string(inequalities) + ", " + std::to_string(rays) + " rays";
    const std::size_t length = line.size();
    if (length < shown_)
        line.append(shown_ - length, ' ');
    out_ << '\r' << line << std::flush;
    shown_ = length;
}

void terminal_progress::finish()
{
    if (shown_ == 0)
        return;
    out_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
}

}  // namespace vorlith::cli
