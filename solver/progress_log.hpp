// The progress log's sinks: standard output and a caller's stream.
#ifndef VORLITH_SOLVER_PROGRESS_LOG_HPP
#define VORLITH_SOLVER_PROGRESS_LOG_HPP

#include <iostream>
#include <ostream>

namespace vorlith {

/// Where progress messages go: std::cout first, then the caller's stream.
struct log_context {
    int log_console;
    int log_to_stream;
    std::ostream& log_stream;

    bool is_on() const { return log_console != 0 || log_to_stream != 0; }

    /// Writes one message, piece by piece, to every sink that is on.
    template <class... Pieces>
    void write(const Pieces&... pieces) const
    {
        if (log_console != 0)
            (std::cout << ... << pieces);
        if (log_to_stream != 0)
            (log_stream << ... << pieces);
    }
};

}  // namespace vorlith

#endif  // VORLITH_SOLVER_PROGRESS_LOG_HPP
