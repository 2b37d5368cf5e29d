// The progress line that a long run shows on a terminal.
#ifndef VORLITH_CLI_TERMINAL_PROGRESS_HPP
#define VORLITH_CLI_TERMINAL_PROGRESS_HPP

#include "solver/solve_cone.hpp"

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace vorlith::cli {

/// Rewrites one line of out, at most a few times a second, so that a fast run
/// shows nothing and a slow one shows where it is, also inside an iteration.
class terminal_progress {
public:
    /// Nothing shows before first_delay; then at most one line per interval.
    explicit terminal_progress(
        std::ostream& out, std::chrono::milliseconds first_delay = std::chrono::milliseconds(500),
        std::chrono::milliseconds interval = std::chrono::milliseconds(200));
    ~terminal_progress();

    terminal_progress(const terminal_progress&) = delete;
    terminal_progress& operator=(const terminal_progress&) = delete;

    /// The solver's progress_callback: an iteration starts (or goes on).
    void update(std::size_t iteration, std::size_t inequalities, std::size_t rays);
    /// The solver's step_callback: how far the long part of an iteration is.
    void step(solver_phase phase, std::size_t done, std::size_t total);
    /// Clears the line if anything was shown.
    void finish();

private:
    void show();

    std::ostream& out_;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point next_;
    std::size_t shown_ = 0;  // length of the line on the terminal, 0 when clear
    std::size_t iteration_ = 0;
    std::size_t inequalities_ = 0;
    std::size_t rays_ = 0;
    std::string step_;    // the long part and its share done, empty at an iteration's start
    bool final_ = false;  // the final edge construction, after the last iteration
};

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_TERMINAL_PROGRESS_HPP
