// One run of the vorlith tool: read, solve, write.
#ifndef VORLITH_CLI_RUN_TOOL_HPP
#define VORLITH_CLI_RUN_TOOL_HPP

#include "cli/tool_options.hpp"

namespace vorlith::cli {

/// Carries out options and returns the exit status of a successful run (0).
/// Failures are thrown: io::input_error, usage_error and open_error (status 2),
/// output_error (status 1), std::bad_alloc (status 3).
int run_tool(const tool_options& options);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_RUN_TOOL_HPP
