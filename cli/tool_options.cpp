// The command line of the vorlith tool, read with getopt_long.
#include "cli/tool_options.hpp"

#include <getopt.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vorlith::cli {
namespace {

// Long options without a letter get codes from 256 up, above every character, so that they cannot
// collide with 'o', 'q', 'h', 'V' or the ':' and '?' that getopt_long returns. The codes 256 to
// 264 belong to the nine orders, which is why code_edges starts at code_order + 9: --lexmax
// returns 259 and so selects order 3.
enum option_code : int {
    code_order = 256,  // code_order + k selects processing order k
    code_edges = code_order + 9,
    code_values,
    code_eps,
    code_pairwise,
    code_no_filter_edges,
    code_filter_all_later,
    code_stats,
    code_log,
    code_format,
    code_threads,
    code_hrep,
    code_vrep,
    code_plain,
    code_eqs,
    code_no_scale,
    code_scale,
    code_no_check,
    code_arithmetic,
    code_exact,
    code_double,
    code_file_order,
    code_engine,
};

// With a null third field getopt_long returns the fourth, so --output and -o reach the same case
// in parse_command_line(). The entry of nulls ends the table and must stay last. A new option
// needs an entry here, a code above and a case in the switch; without the case it would be
// reported as unknown.
const option long_options[] = {
    {"minindex", no_argument, nullptr, code_order + 0},
    {"maxindex", no_argument, nullptr, code_order + 1},
    {"lexmin", no_argument, nullptr, code_order + 2},
    {"lexmax", no_argument, nullptr, code_order + 3},
    {"mincutoff", no_argument, nullptr, code_order + 4},
    {"maxcutoff", no_argument, nullptr, code_order + 5},
    {"random", no_argument, nullptr, code_order + 6},
    {"minpairs", no_argument, nullptr, code_order + 7},
    {"maxpairs", no_argument, nullptr, code_order + 8},
    {"file-order", no_argument, nullptr, code_file_order},
    {"edges", no_argument, nullptr, code_edges},
    {"values", no_argument, nullptr, code_values},
    {"eps", required_argument, nullptr, code_eps},
    {"pairwise", no_argument, nullptr, code_pairwise},
    {"no-filter-edges", no_argument, nullptr, code_no_filter_edges},
    {"filter-all-later", no_argument, nullptr, code_filter_all_later},
    {"stats", no_argument, nullptr, code_stats},
    {"log", no_argument, nullptr, code_log},
    {"format", required_argument, nullptr, code_format},
    {"threads", required_argument, nullptr, code_threads},
    {"hrep", no_argument, nullptr, code_hrep},
    {"vrep", no_argument, nullptr, code_vrep},
    {"plain", no_argument, nullptr, code_plain},
    {"eqs", required_argument, nullptr, code_eqs},
    {"no-scale", no_argument, nullptr, code_no_scale},
    {"scale", required_argument, nullptr, code_scale},
    {"no-check", no_argument, nullptr, code_no_check},
    {"arithmetic", required_argument, nullptr, code_arithmetic},
    {"exact", no_argument, nullptr, code_exact},
    {"double", no_argument, nullptr, code_double},
    {"engine", required_argument, nullptr, code_engine},
    {"output", required_argument, nullptr, 'o'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Indexed by code minus code_order, so the names must keep the sequence of the first nine entries
// of long_options; otherwise a conflict message would name the wrong option.
const char* const order_names[] = {"minindex",  "maxindex", "lexmin",   "lexmax",  "mincutoff",
                                   "maxcutoff", "random",   "minpairs", "maxpairs"};

// The option that chose options' processing order.
const char* order_name(const tool_options& options)
{
    // file_order is asked first because --file-order also stores an order number, which alone
    // would give the name of another option.
    return options.file_order ? "file-order" : order_names[options.order];
}

double parse_eps(const char* text)
{
    errno = 0;
    char* end = nullptr;
    // end has to reach the terminating NUL, which rejects both an empty text and a tail as in
    // "1e-8x". The range test is written as a negation so that NaN, for which both comparisons are
    // false, is rejected too.
    const double value = std::strtod(text, &end);
    // A tolerance of 1 or more counts every entry of a scaled row as zero, so
    // that every problem would come out empty or unbounded without a word.
    if (end == text || *end != '\0' || !(value >= 0.0 && value < 1.0))
        throw usage_error(std::string("--eps needs a number >= 0 and below 1, not '") + text + "'");
    return value;
}

int parse_threads(const char* text)
{
    // strtol reports overflow only through errno and does not reset it on success, so an old error
    // has to be cleared first. The range test then keeps the cast to int lossless.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < 1 || value > 4096)
        throw usage_error(std::string("--threads needs a whole number from 1 to 4096, not '") +
                          text + "'");
    return static_cast<int>(value);
}

// The automatic format has no name here; it remains only when --format is not given.
output_format parse_format(const char* text)
{
    if (std::strcmp(text, "cdd") == 0)
        return output_format::cdd;
    if (std::strcmp(text, "plain") == 0)
        return output_format::plain;
    if (std::strcmp(text, "json") == 0)
        return output_format::json;
    throw usage_error(std::string("--format needs cdd, plain or json, not '") + text + "'");
}

// No flag records that a scaling was given, so among several --scale and --no-scale options the
// last one wins, unlike the arithmetic and the input format.
row_scaling parse_scaling(const char* text)
{
    if (std::strcmp(text, "up") == 0)
        return row_scaling::up;
    if (std::strcmp(text, "all") == 0)
        return row_scaling::all;
    if (std::strcmp(text, "none") == 0)
        return row_scaling::none;
    if (std::strcmp(text, "equilibrate") == 0)
        return row_scaling::equilibrate;
    throw usage_error(std::string("--scale needs equilibrate, up, all or none, not '") + text +
                      "'");
}

io::arithmetic parse_arithmetic(const char* text)
{
    if (std::strcmp(text, "exact") == 0)
        return io::arithmetic::exact;
    if (std::strcmp(text, "double") == 0)
        return io::arithmetic::floating_point;
    throw usage_error(std::string("--arithmetic needs exact or double, not '") + text + "'");
}

cone_engine parse_engine(const char* text)
{
    if (std::strcmp(text, "pairs") == 0)
        return cone_engine::pairs;
    if (std::strcmp(text, "edges") == 0)
        return cone_engine::edges;
    throw usage_error(std::string("--engine needs pairs or edges, not '") + text + "'");
}

// given tells a choice on the command line from the default. Without it a lone --double would
// clash with the default, exact. Repeating one choice is accepted, also in two spellings such as
// --exact --arithmetic exact.
void set_arithmetic(tool_options& options, io::arithmetic kind, bool& given)
{
    if (given && options.arithmetic != kind)
        throw usage_error("choose one arithmetic, not both exact and double");
    options.arithmetic = kind;
    given = true;
}

// Works like set_arithmetic(): --hrep twice passes, --hrep with --vrep throws.
void set_input_format(tool_options& options, io::format_choice choice, bool& given)
{
    if (given && options.input_format != choice)
        throw usage_error("choose one of --hrep, --vrep and --plain");
    options.input_format = choice;
    given = true;
}

}  // namespace

int default_threads()
{
    constexpr int most = 8;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The affinity mask counts only the cores this process may use, so a process bound to 2 cores
    // of a 16-core machine gets 2 threads, and an unbound one gets 8.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, std::min(most, CPU_COUNT(&allowed)));
    // Reached when the mask cannot be read. hardware_concurrency() may return 0 for unknown, which
    // the lower bound turns into 1.
    return std::max(1, std::min(most, static_cast<int>(std::thread::hardware_concurrency())));
}

tool_options parse_command_line(int argc, char** argv)
{
    tool_options options;
    bool order_given = false;
    bool input_format_given = false;
    bool arithmetic_given = false;
    optind = 0;  // glibc: start afresh, also when called more than once
    opterr = 0;  // the messages below replace getopt's own
    for (;;) {
        const int previous = optind;
        // The leading ':' makes getopt_long return ':' for a missing value instead of '?', so that
        // the two errors get different messages. previous keeps the position before the call for
        // the unknown option message.
        const int code = getopt_long(argc, argv, ":o:qhV", long_options, nullptr);
        if (code == -1)
            break;
        // Null for an option that takes no value, so only the cases of options with a required
        // value may use it.
        const char* arg = optarg;
        if ((code >= code_order && code < code_order + 9) || code == code_file_order) {
            const bool file_order = code == code_file_order;
            const int order = file_order ? static_cast<int>(lexicographic_rows) : code - code_order;
            // Both fields are compared because --file-order shares its order number with
            // lexicographic_rows; the number alone would let two different options pass as one.
            // The same option twice is accepted.
            if (order_given && (options.order != order || options.file_order != file_order))
                throw usage_error(std::string("choose one processing order, not --") +
                                  order_name(options) + " and --" +
                                  (file_order ? "file-order" : order_names[order]));
            options.order = order;
            options.file_order = file_order;
            order_given = true;
            continue;
        }
        switch (code) {
        case code_edges: options.edges = true; break;
        case code_values: options.values = true; break;
        case code_eps: options.eps = parse_eps(arg); break;
        case code_pairwise: options.pairwise = true; break;
        case code_no_filter_edges: options.filter_edges = false; break;
        case code_filter_all_later: options.filter_by_next = false; break;
        case code_stats: options.stats = true; break;
        case code_log: options.log = true; break;
        case code_format: options.format = parse_format(arg); break;
        case code_threads: options.threads = parse_threads(arg); break;
        case code_hrep:
            set_input_format(options, io::format_choice::hrep, input_format_given);
            break;
        case code_vrep:
            set_input_format(options, io::format_choice::vrep, input_format_given);
            break;
        case code_plain:
            set_input_format(options, io::format_choice::plain, input_format_given);
            break;
        case code_eqs:
            // "--eqs=" yields an empty value. Stored, it would mean that no equations were given,
            // and the option would be ignored silently.
            if (*arg == '\0')
                throw usage_error("--eqs needs a file name");
            options.equations = arg;
            break;
        case code_no_scale: options.scaling = row_scaling::none; break;
        case code_scale: options.scaling = parse_scaling(arg); break;
        case code_no_check: options.check = false; break;
        case code_arithmetic:
            set_arithmetic(options, parse_arithmetic(arg), arithmetic_given);
            break;
        case code_exact: set_arithmetic(options, io::arithmetic::exact, arithmetic_given); break;
        case code_double:
            set_arithmetic(options, io::arithmetic::floating_point, arithmetic_given);
            break;
        case code_engine: options.engine = parse_engine(arg); break;
        case 'o':
            // An empty name would mean standard output, so "--output=" has to be refused here.
            if (*arg == '\0')
                throw usage_error("-o needs a file name");
            options.output = arg;
            break;
        case 'q': options.quiet = true; break;
        // Only sets a flag: parsing goes on, and a bad option after --help still throws.
        case 'h': options.help = true; break;
        case 'V': options.version = true; break;
        // optind has already moved past the option whose value is missing, so the option itself is
        // one place back.
        case ':': throw usage_error(std::string("option '") + argv[optind - 1] + "' needs a value");
        default: {
            // An unknown long option leaves optopt at 0; name what was written.
            const char* written = optind > previous ? argv[optind - 1] : argv[previous];
            // optopt is also set when a long option gets a value it does not take, as in
            // "--quiet=1". The test for "--" sends that case to the message below, which names the
            // whole argument rather than one letter.
            if (optopt != 0 && std::strncmp(written, "--", 2) != 0)
                throw usage_error(std::string("unknown option '-") + static_cast<char>(optopt) +
                                  "'");
            throw usage_error(std::string("unknown option '") + written + "'");
        }
        }
    }
    // getopt_long has moved the operands behind the options, so what is left starts at optind.
    // Without an operand the input stays "-"; a second operand is an error.
    if (optind < argc)
        options.input = argv[optind++];
    if (optind < argc)
        throw usage_error(std::string("one input FILE only; '") + argv[optind] + "' is one more");
    // Only an operand written as an empty string gets here, since the default is "-".
    if (options.input.empty())
        throw usage_error("the input FILE name is empty");
    // Both readers would draw on the same stream, and one could not get its own data.
    if (!options.equations.empty() && options.equations == "-" && options.input == "-")
        throw usage_error("--eqs and the input cannot both be standard input");
    return options;
}

}  // namespace vorlith::cli
