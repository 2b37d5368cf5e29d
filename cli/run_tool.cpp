// One run of the vorlith tool: read, solve, write.
#include "cli/run_tool.hpp"

#include "cli/checked_double_solve.hpp"
#include "cli/cone_output.hpp"
#include "cli/cone_system.hpp"
#include "cli/deliver_output.hpp"
#include "cli/exact_cone_output.hpp"
#include "cli/exact_cone_system.hpp"
#include "cli/flint_wanted.hpp"
#include "cli/hull_row_order.hpp"
#include "cli/proven_double_solve.hpp"
#include "cli/reduced_system.hpp"
#include "cli/rounded_output.hpp"
#include "io/input_error.hpp"
#include "io/read_problem.hpp"
#include "cli/terminal_progress.hpp"
#include "io/write_output.hpp"
#include "numeric/exact_integer.hpp"
#include "solver/solve_cone.hpp"
#include "solver/solve_cone_exact_integers.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vorlith::cli {
namespace {

io::problem read_input(const std::string& path, io::format_choice choice)
{
    if (path == "-")
        return io::read_problem(std::cin, "<stdin>", choice);
    // A folder opens as a stream on some systems and fails only on reading.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw open_error("cannot read '" + path + "': " + std::strerror(EISDIR));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw open_error("cannot open '" + path + "': " + std::strerror(errno));
    const bool sized = S_ISREG(status.st_mode) && status.st_size > 0;
    return io::read_problem(in, path, choice, sized ? static_cast<std::size_t>(status.st_size) : 0);
}

void check_combination(const tool_options& options, const io::problem& input)
{
    if (!options.equations.empty() && input.kind != io::representation::plain)
        throw usage_error("--eqs applies to plain matrices; write equations of an " +
                          std::string(io::representation_keyword(input.kind)) +
                          " as 'linearity' rows");
    if (options.format == output_format::cdd && input.kind == io::representation::plain)
        throw usage_error("--format cdd needs an H- or V-representation; a plain matrix is "
                          "written as plain or json");
}

// The progress line on a terminal, unless the log or --quiet says otherwise.
class progress_display {
public:
    explicit progress_display(const tool_options& options)
    {
        if (!options.quiet && !options.log && ::isatty(STDERR_FILENO) == 1)
            line_ = std::make_unique<terminal_progress>(std::cerr);
    }

    progress_callback callback()
    {
        if (!line_)
            return nullptr;
        return [this](std::size_t iteration, std::size_t inequalities, std::size_t rays) {
            line_->update(iteration, inequalities, rays);
        };
    }

    step_callback steps()
    {
        if (!line_)
            return nullptr;
        return [this](solver_phase phase, std::size_t done, std::size_t total) {
            line_->step(phase, done, total);
        };
    }

    void finish()
    {
        if (line_)
            line_->finish();
    }

private:
    std::unique_ptr<terminal_progress> line_;
};

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

cone_solution solve_rows_in_order(const tool_options& options, const cone_system& system,
                                  const std::vector<std::size_t>& row_order)
{
    cone_solution solution;
    progress_display progress(options);
    const double eps = options.eps;
    solver_params params{system.ineqs,
                         system.eqs,
                         solution.rays,
                         solution.lineality,
                         solution.ray_values,
                         solution.edges,
                         solution.stats.rays_constructed,
                         solution.stats.edges_constructed,
                         options.edges ? 1 : 0,
                         options.order,
                         options.filter_by_next ? 1 : 0,
                         options.pairwise ? 0 : 1,
                         options.filter_edges ? 1 : 0,
                         eps,
                         0,
                         options.log ? 1 : 0,
                         std::cerr,
                         options.threads,
                         progress.callback()};
    params.step_progress = progress.steps();
    params.row_order = &row_order;
    params.engine = options.engine;
    // Where the proof of the answer will not apply, the exact engine solves.
    params.stop_unless_simple = options.check;
    const std::vector<std::size_t> vertex_test = vertex_test_rows(system.homogenising_row);
    solution.all_values = options.values;
    if (!solution.all_values)
        params.value_rows = &vertex_test;
    solve_cone(params);
    progress.finish();
    return solution;
}

// 0, 1, ..., count - 1.
std::vector<std::size_t> identity_order(std::size_t count)
{
    std::vector<std::size_t> order(count);
    for (std::size_t k = 0; k < count; ++k)
        order[k] = k;
    return order;
}

// Under the default order, the hull of many points is solved without the
// points set aside strictly inside; their values are dot products.
cone_solution solve(const tool_options& options, io::representation kind, const cone_system& system)
{
    const auto start = std::chrono::steady_clock::now();
    const bool set_aside = options.order == lexicographic_rows && !options.log;
    // The raw double mode's answer is the engine's, unproven: its probe is
    // solved by the engine too, and checked against the answer below.
    std::optional<double_probe_settings> double_probe;
    if (!options.check)
        double_probe = double_probe_settings{options.eps, double_probe_margin, options.engine,
                                             options.threads};
    solve_rows rows = default_solve_rows(kind, system, options.file_order, set_aside,
                                         options.threads, double_probe);
    cone_solution solution;
    if (!rows.all) {
        solution = solve_rows_in_order(options, with_rows(system, rows.order),
                                       identity_order(rows.order.size()));
        if (double_probe && !set_aside_rows_inside(system, rows.order, solution.rays,
                                                   solution.lineality, options.eps))
            rows = default_solve_rows(kind, system, options.file_order, false, options.threads,
                                      double_probe);
        else
            widen_values(system, rows.order, solution, options.values);
    }
    if (rows.all)
        solution = solve_rows_in_order(options, system, rows.order);
    solution.stats.seconds = seconds_since(start);
    return solution;
}

// How --stats names the double attempt proven by the certificate.
std::string proven_attempt(std::size_t degenerate_rays)
{
    if (degenerate_rays == 0)
        return "double attempt, proven";
    return "double attempt, proven with " + std::to_string(degenerate_rays) +
           (degenerate_rays == 1 ? " degenerate ray" : " degenerate rays");
}

// The exact answer's values are taken as the output is written
// (cli/exact_row_values.hpp): the solve and the proof return x0 >= 0's alone.
constexpr bool values_made_as_written = false;

exact_answer solve_exact_system(const tool_options& options, io::representation kind,
                                exact_cone_system& system);

// The exact answer written rounded to doubles; nothing when a number of it
// is beyond the range of doubles.
std::optional<io::output_block> rounded_exact_answer(const tool_options& options,
                                                     const io::problem& input,
                                                     const exact_cone_system& exact,
                                                     exact_answer answer)
{
    const output_request request{options.values, options.edges, options.stats};
    std::optional<io::output_block> rounded =
        make_rounded_output_block(input, exact, std::move(answer.solution), answer.stats, request);
    if (!rounded)
        std::cerr << "vorlith: " << input.source
                  << ": a number of the answer is beyond the range of doubles; run without "
                     "--double for the exact answer\n";
    return rounded;
}

// The answer under --double with the check (cli/proven_double_solve.hpp),
// written rounded to doubles. Nothing when a number of the answer is beyond
// the range of doubles.
std::optional<io::output_block> proven_in_double(const tool_options& options,
                                                 const io::problem& input, exact_cone_system& exact,
                                                 const double_solve_steps& steps,
                                                 const double_solve_settings& settings)
{
    std::optional<std::string> unproven;
    exact_answer answer = prove_or_solve_exactly(
        exact, steps, settings, options.edges, values_made_as_written,
        [&] { return solve_exact_system(options, input.kind, exact); }, unproven);
    if (unproven && !options.quiet)
        std::cerr << "vorlith: " << input.source << ": the double answer is not proven ("
                  << *unproven << "); solved exactly\n";
    return rounded_exact_answer(options, input, exact, std::move(answer));
}

// FLINT loads beside the solve unless the system's rays in general position
// are words (cli/flint_wanted.hpp): then most runs never need it, and the
// others load it where they first do.
void want_flint_unless_words(const exact_cone_system& system)
{
    if (!minors_fit_words(largest_entry_bits(system), system.ineqs.ncols()))
        flint_wanted();
}

// Frees the numbers of p, keeping what the output reads of it (its kind and shape).
void release_numbers(io::problem& p)
{
    p.exact.release();
    std::vector<double>().swap(p.entries);
}

std::optional<io::output_block> solve_in_double(const tool_options& options, io::problem& input,
                                                io::problem* equations)
{
    for (const io::problem* p : {&input, equations})
        if (p != nullptr && !p->double_error.empty())
            throw io::input_error(p->source, p->double_error_line,
                                  p->double_error + "; without --double it is read exactly");
    // Under the default order the exact engine's own attempt in doubles
    // (rows scaled by powers of two, stopped at the first ray on a
    // hyperplane, proven by the same certificate) costs less than the double
    // engine's answer checked, proven and only then solved again: the
    // proven answer is the same, and so are its rounded numbers. Like the
    // default it needs neither the layout nor the input's numbers.
    if (options.check && options.order == lexicographic_rows && !options.file_order) {
        exact_cone_system exact = make_exact_cone_system(input, equations);
        want_flint_unless_words(exact);
        for (io::problem* p : {&input, equations})
            if (p != nullptr)
                release_numbers(*p);
        exact_answer answer = solve_exact_system(options, input.kind, exact);
        return rounded_exact_answer(options, input, exact, std::move(answer));
    }
    // The proof takes the exact integers of the doubles, 53 bits and more;
    // the raw mode's probe of the points inside is solved in doubles.
    if (options.check)
        flint_wanted();
    // The layout is all that reads the exact entries (a GMP rational each,
    // twelve times a double's room): they go before the solves.
    const cone_layout layout = lay_out_cone(input, equations);
    // The proof of the answer, and the exact solve where it fails, take the
    // rows as integers.
    std::optional<exact_cone_system> exact;
    if (options.check)
        exact = make_exact_cone_system(input, equations);
    for (io::problem* p : {&input, equations})
        if (p != nullptr)
            p->exact.release();
    double_solve_steps steps;
    steps.make_system = [&](row_scaling scaling) {
        return make_cone_system(input, equations, layout, scaling);
    };
    steps.solve = [&](const cone_system& system, bool in_input_order) {
        if (!in_input_order)
            return solve(options, input.kind, system);
        tool_options in_order = options;
        in_order.order = minindex;
        in_order.file_order = false;
        return solve(in_order, input.kind, system);
    };
    double_solve_settings settings;
    settings.check = options.check;
    settings.scaling = options.scaling;
    settings.may_retry_in_input_order = options.order == lexicographic_rows;
    settings.repeatable = options.order != random;
    settings.eps = options.eps;
    settings.threads = static_cast<unsigned>(options.threads);
    if (exact)
        return proven_in_double(options, input, *exact, steps, settings);
    checked_solution answer = solve_checked_in_double(steps, settings);
    if (answer.fault) {
        std::cerr << "vorlith: " << input.source << ": " << *answer.fault
                  << "; run without --double for the exact answer (--no-check prints this one "
                     "anyway)\n";
        return std::nullopt;
    }
    map_to_input_coordinates(answer.system, answer.solution);
    const output_request request{options.values, options.edges, options.stats};
    std::optional<io::output_block> block =
        make_output_block(input, answer.system, std::move(answer.solution), request, options.eps);
    // The one answer that may be wrong says so, in the output itself too:
    // a file kept for later shows where it came from.
    if (block && !settings.check) {
        const char* said = "unproven: the double engine's answer, neither checked nor proven";
        block->unproven = true;
        block->stats.answered_by = "double engine, unproven";
        block->comment = block->comment.empty() ? said : block->comment + "; " + said;
        if (!options.quiet)
            std::cerr << "vorlith: " << input.source << ": " << said
                      << " (--no-check); it may be wrong\n";
    }
    return block;
}

// The exact answer for system, the rows of a problem of the given kind.
exact_answer solve_exact_system(const tool_options& options, io::representation kind,
                                exact_cone_system& system)
{
    progress_display progress(options);
    exact_options settings;
    settings.want_edges = options.edges;
    settings.order = options.order;
    settings.filter_by_next = options.filter_by_next;
    settings.edge_test_per_ray = !options.pairwise;
    settings.filter_edges = options.filter_edges;
    settings.threads = options.threads;
    settings.log = options.log ? &std::cerr : nullptr;
    settings.progress = progress.callback();
    settings.step_progress = progress.steps();
    settings.engine = options.engine;
    settings.certified_doubles_first = true;
    exact_path path;
    settings.path = &path;
    const auto start = std::chrono::steady_clock::now();
    const bool set_aside = options.order == lexicographic_rows && !options.log;
    const solve_rows rows =
        default_solve_rows(kind, system, options.file_order, set_aside, options.threads);
    const auto solve_system = [&](const exact_cone_system& solved) {
        const std::vector<std::size_t> vertex_test = vertex_test_rows(solved.homogenising_row);
        settings.value_rows = &vertex_test;
        return solve_cone_exact_integers(solved.ineqs, solved.eqs, settings);
    };
    exact_solution solution;
    if (rows.all) {
        settings.row_order = &rows.order;
        solution = solve_system(system);
    } else {
        const std::vector<std::size_t> in_order = identity_order(rows.order.size());
        settings.row_order = &in_order;
        exact_cone_system picked = with_rows(system, rows.order);
        solution = solve_system(picked);
    }
    exact_answer answer{std::move(solution), {}};
    answer.stats.answered_by = path.certified ? proven_attempt(path.degenerate_rays)
                                              : std::string("exact engine (") + path.declined + ")";
    answer.stats.seconds = seconds_since(start);
    answer.stats.rays_constructed = answer.solution.rays_constructed;
    answer.stats.edges_constructed = answer.solution.edges_constructed;
    progress.finish();
    return answer;
}

io::output_block solve_exactly(const tool_options& options, io::problem& input,
                               io::problem* equations)
{
    // The system holds the rows as integers: the input's numbers (a GMP
    // rational and a double per entry, the largest part of a long input) go,
    // the doubles, which the system is not made from, before it is made.
    for (io::problem* p : {&input, equations})
        if (p != nullptr)
            std::vector<double>().swap(p->entries);
    exact_cone_system system = make_exact_cone_system(input, equations);
    want_flint_unless_words(system);
    release_numbers(input);
    if (equations != nullptr)
        release_numbers(*equations);
    exact_answer answer = solve_exact_system(options, input.kind, system);
    const output_request request{options.values, options.edges, options.stats};
    return make_exact_output_block(input, system, std::move(answer.solution), answer.stats,
                                   request);
}

void write_block(std::ostream& out, const io::output_block& block, output_format format,
                 unsigned threads)
{
    switch (format) {
    case output_format::json: io::write_json(out, block); break;
    case output_format::plain: io::write_plain(out, block, threads); break;
    case output_format::cdd:
    case output_format::automatic:
        if (block.kind == io::representation::plain)
            io::write_plain(out, block, threads);
        else
            io::write_cdd(out, block, threads);
        break;
    }
}

// Replacing an input with the output would destroy the problem before, or
// while, it is read; the rename would not even keep the old file open.
void check_output_is_no_input(const tool_options& options)
{
    if (options.output.empty())
        return;
    for (const std::string* input : {&options.input, &options.equations}) {
        if (input->empty() || !output_replaces_input(options.output, *input))
            continue;
        if (*input == "-")
            throw usage_error("-o '" + options.output +
                              "' is the file that standard input reads; write the output to "
                              "another file");
        throw usage_error("-o '" + options.output + "' is the input file '" + *input +
                          "'; write the output to another file");
    }
}

// Gives the heap that the run has freed back to the system, which
// keep_freed_heap (cli/main.cpp) has it keep while the run goes on.
void return_freed_heap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Holds block until the process ends, which it does once the answer is
// written: freeing its numbers one by one only put off the end (fq48-19:
// 119,184 rows of 19 exact numbers, 5 ms after the last byte was written).
void keep_until_exit(io::output_block&& block)
{
    static io::output_block* const kept = new io::output_block(std::move(block));
    static_cast<void>(kept);
}

}  // namespace

int run_tool(const tool_options& options)
{
    check_output_is_no_input(options);
    io::problem input = read_input(options.input, options.input_format);
    check_combination(options, input);
    if (!options.quiet)
        for (const std::string& warning : input.warnings)
            std::cerr << "vorlith: warning: " << warning << '\n';

    io::problem equations;
    if (!options.equations.empty()) {
        equations = read_input(options.equations, io::format_choice::plain);
        if (input.nrows != 0 && equations.nrows != 0 && equations.ncols != input.ncols)
            throw io::input_error(equations.source, 1,
                                  "the equations have " + std::to_string(equations.ncols) +
                                      " columns, the inequalities " + std::to_string(input.ncols));
    }
    if (input.ncols == 0 && equations.ncols == 0)
        throw io::input_error(input.source, 1, "no rows: the number of unknowns is not known");

    io::problem* equation_rows = options.equations.empty() ? nullptr : &equations;
    std::optional<io::output_block> answer;
    if (options.arithmetic == io::arithmetic::exact)
        answer = solve_exactly(options, input, equation_rows);
    else
        answer = solve_in_double(options, input, equation_rows);
    if (!answer)
        return 4;
    const io::output_block& block = *answer;

    if (block.empty && !options.quiet)
        std::cerr << "vorlith: " << input.source << ": the polyhedron is empty\n";

    const output_writer write = [&block, &options](std::ostream& out) {
        write_block(out, block, options.format, static_cast<unsigned>(options.threads));
    };
    if (options.output.empty()) {
        write_standard_output(write);
        keep_until_exit(std::move(*answer));
        return 0;
    }
    // The answer and the heap the run has freed go while the disk takes the
    // file, so that the end of the process has less to give back (fq48-19 on
    // 8 threads: the process ended 9 ms after its last call).
    write_file_atomically(options.output, write, [&answer] {
        answer.reset();
        // FLINT's cache of the large integers freed here goes before the
        // thread ends, which would lose it.
        Moravex::release_thread_integers();
        return_freed_heap();
    });
    return 0;
}

}  // namespace vorlith::cli
