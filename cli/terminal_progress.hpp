// The progress line that a long run shows on a terminal.
#ifndef VORLITH_CLI_TERMINAL_PROGRESS_HPP
#define VORLITH_CLI_TERMINAL_PROGRESS_HPP

#include <chrono>
#include <cstddef>
#include <ostream>

namespace vorlith::cli {

/// Rewrites one line of out, at most a few times a second, so that a fast run
/// shows nothing and a slow one shows where it is.
class terminal_progress {
public:
    explicit terminal_progress(std::ostream& out);
    ~terminal_progress();

    terminal_progress(const terminal_progress&) = delete;
    terminal_progress& operator=(const terminal_progress&) = delete;

    void update(std::size_t iteration, std::size_t inequalities, std::size_t rays);
    /// Clears the line if anything was shown.
    void finish();

private:
    std::ostream& out_;
    std::chrono::steady_clock::time_point next_;
    std::size_t shown_ = 0;  // length of the line on the terminal, 0 when clear
};

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_TERMINAL_PROGRESS_HPP
