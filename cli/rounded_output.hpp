// An exact answer written as the double arithmetic writes its answers. The
// tool's checked --double answer is always an exact one rounded, whether the
// double engine's rays were proven (cli/proven_double_answer.hpp) or the
// exact engine solved: the same bytes either way, and each number the
// double nearest to the true one.
#ifndef VORLITH_CLI_ROUNDED_OUTPUT_HPP
#define VORLITH_CLI_ROUNDED_OUTPUT_HPP

#include "cli/cone_output.hpp"
#include "cli/exact_cone_system.hpp"
#include "io/output_block.hpp"
#include "io/problem.hpp"
#include "numeric/matrix.hpp"

#include <cstdint>
#include <optional>

namespace vorlith::cli {

/// The output for input with numbers of type real, as make_output_block
/// (cli/cone_output.hpp) scales them: a vertex divided by its x0, every
/// other row and every lineality row by the magnitude of its first nonzero
/// entry, so that entry is +1 or -1; then each entry and value is the double
/// nearest to it. solution holds the values as make_exact_output_block
/// (cli/exact_cone_output.hpp) says. Nothing when a number is beyond the
/// range of doubles.
std::optional<io::output_block> make_rounded_output_block(const io::problem& input,
                                                          const exact_cone_system& system,
                                                          exact_solution solution,
                                                          const io::run_stats& stats,
                                                          const output_request& request);

/// An exact answer's numbers rounded for a caller that takes them as
/// matrices (Python's double arithmetic).
struct rounded_solution {
    Moravex::matrix<double> rays;
    Moravex::matrix<double> lineality;
    Moravex::matrix<double> ray_values;  ///< as solution's columns, each of its row's values
    Moravex::matrix<std::size_t> edges;  ///< solution's own
    std::int64_t rays_constructed = 0;   ///< solution's own counters
    std::int64_t edges_constructed = 0;
};

/// The rows of solution scaled and rounded as make_rounded_output_block does
/// (a ray whose value at system's homogenising row is positive is a vertex,
/// divided by its x0), its values those of the input's rows at them: of every
/// inequality when all_values, else of vertex_test_rows. Nothing when a
/// number is beyond the range of doubles.
std::optional<rounded_solution> round_exact_solution(const exact_cone_system& system,
                                                     exact_solution solution, bool all_values);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_ROUNDED_OUTPUT_HPP
