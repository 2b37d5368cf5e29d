// The command line of the vorlith tool.
#ifndef VORLITH_CLI_TOOL_OPTIONS_HPP
#define VORLITH_CLI_TOOL_OPTIONS_HPP

#include "cli/cone_system.hpp"
#include "io/output_block.hpp"
#include "io/problem.hpp"
#include "solver/order_rules.hpp"
#include "solver/solve_cone.hpp"

#include <stdexcept>
#include <string>

namespace vorlith::cli {

/// A command line that cannot be carried out; the tool exits with status 2.
class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An input file that cannot be opened or read; the tool exits with status 2.
class open_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class output_format { automatic, cdd, plain, json };

/// The default of --threads: the cores this process may run on, at most 8.
int default_threads();

/// Everything the command line says, with the tool's defaults.
struct tool_options {
    std::string input = "-";  ///< "-" is standard input
    std::string equations;    ///< --eqs FILE; empty when not given
    std::string output;       ///< -o FILE; empty: standard output
    io::format_choice input_format = io::format_choice::detect;
    output_format format = output_format::automatic;
    /// exact: every sign decided exactly (--eps, --scale and --no-check mean
    /// nothing there and are ignored); floating_point: doubles with a tolerance
    io::arithmetic arithmetic = io::arithmetic::exact;
    int order = lexicographic_rows;  ///< the nine documented orders by their options
    /// --file-order: the rows in the input's own order, not sorted, under the
    /// default's order-keeping start basis
    bool file_order = false;
    bool edges = false;
    bool values = false;
    bool pairwise = false;
    bool filter_edges = true;
    bool filter_by_next = true;
    bool stats = false;
    bool log = false;
    bool quiet = false;
    bool check = true;  ///< --no-check turns off the consistency check
    row_scaling scaling = row_scaling::equilibrate;
    double eps = 1e-8;
    cone_engine engine = cone_engine::pairs;  ///< --engine pairs|edges
    int threads = default_threads();          ///< the cores this process may use, at most 8
    bool help = false;
    bool version = false;
};

/// Reads argv; throws usage_error for an unknown option, a missing or bad value,
/// two processing orders, two input formats, two arithmetics or more than one FILE.
tool_options parse_command_line(int argc, char** argv);

/// The text of --help.
const char* help_text();

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_TOOL_OPTIONS_HPP
