// Helpers shared by the solver's tests: building systems, running the
// solver with a set of options, and comparing cones up to ray scaling.
#ifndef VORLITH_TESTS_SOLVER_SUPPORT_HPP
#define VORLITH_TESTS_SOLVER_SUPPORT_HPP

#include "numeric/matrix.hpp"
#include "solver/rays.hpp"
#include "solver/solve_cone.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorlith_test {

using dmatrix = Moravex::matrix<double>;
using smatrix = Moravex::matrix<std::size_t>;
using row_vectors = std::vector<std::vector<double>>;
using edge_set = std::set<std::pair<std::size_t, std::size_t>>;

/// A matrix of the given rows; ncols fixes the width when there are no rows.
dmatrix to_matrix(const row_vectors& rows, std::size_t ncols = 0);
row_vectors to_rows(const dmatrix& m);

/// The solver options of one run; defaults are those of the MATLAB entry with edges on.
struct options {
    int want_edges = 1;
    int order = 0;
    int filter_by_next = 1;
    int edge_test_per_ray = 1;
    int filter_edges = 1;
    double eps = 1e-8;
    int log_console = 0;
    int log_to_stream = 0;
    int threads = 1;
    /// The random order's generator state; the library's default is the shared one.
    std::uint32_t* random_state = &vorlith::order_random_state;
    vorlith::cone_engine engine = vorlith::cone_engine::edges;
};
std::string describe(const options& opt);

/// Every order code 0..8 with every combination of the three edge options.
std::vector<options> option_grid();

/// The pairing engine under every order code 0..8 and the lexicographic
/// order, on one thread and on three.
std::vector<options> pairing_grid();

struct result {
    dmatrix rays;
    dmatrix lineality;
    dmatrix ray_values;
    smatrix edges;
    std::int64_t rays_constructed = -1;
    std::int64_t edges_constructed = -1;
    std::string log;  ///< what went to the caller's stream
};

/// The solver's parameters for ineqs and eqs with the options of opt (whose
/// eps they refer to) and the outputs of r, logging to log_stream.
vorlith::solver_params params_for(const dmatrix& ineqs, const dmatrix& eqs, result& r,
                                  const options& opt, std::ostream& log_stream);

/// Runs solve_cone on the system; the stream log is collected in result::log
/// unless another stream is given.
result solve(const dmatrix& ineqs, const dmatrix& eqs, const options& opt,
             std::ostream* log_stream = nullptr);
inline result solve(const dmatrix& ineqs, const options& opt)
{
    return solve(ineqs, dmatrix(0, ineqs.ncols()), opt);
}

/// Captures std::cout for the lifetime of the object.
class cout_capture {
public:
    cout_capture();
    ~cout_capture();
    cout_capture(const cout_capture&) = delete;
    cout_capture& operator=(const cout_capture&) = delete;
    std::string text() const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

/// Numerical rank by elimination with partial pivoting; tol is relative to the largest entry.
std::size_t rank_of(const row_vectors& rows, double tol = 1e-9);

/// Rays with their component in the span of lineality removed, each scaled
/// so that its largest magnitude is 1: the same direction gives the same vector.
row_vectors canonical_rays(const row_vectors& rays, const row_vectors& lineality);

/// A bijection from got to expected (entries within tol), or the reason there is none.
struct ray_match {
    bool ok = false;
    std::string message;
    std::vector<std::size_t> to_expected;
};
ray_match match_rays(const row_vectors& got, const row_vectors& expected, double tol = 1e-7);

/// The edges of a result as pairs (lower, higher) of numbers in the expected ray list.
edge_set mapped_edges(const smatrix& edges, const std::vector<std::size_t>& to_expected);

/// All pairs (i < j) of expected rays for which adjacent(i, j) holds.
edge_set pairs_where(std::size_t count,
                     const std::function<bool(std::size_t, std::size_t)>& adjacent);

/// A known answer: rays, lineality span and, when has_edges, the adjacent pairs.
struct cone_answer {
    row_vectors rays;
    row_vectors lineality;
    edge_set edges;
    bool has_edges = true;
};

/// Checks rays (up to positive scaling and lineality), the lineality span and the edges.
::testing::AssertionResult same_cone(const result& got, const cone_answer& expected);

/// Expected rays and edges in the form of a solver result, for comparing two runs.
cone_answer answer_of(const result& got);

/// Deterministic small integers for seeded random systems, independent of the standard library.
class rng {
public:
    explicit rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t next();
    /// Uniform in lo .. hi inclusive.
    int uniform(int lo, int hi);

private:
    std::uint64_t state_;
};

/// Random polytopes c_i - a_i . x >= 0 around the origin (m rows with small
/// integers, c_i >= 1) followed by x0 >= 0: pointed cones with many rays.
dmatrix random_polytope(std::uint64_t seed, std::size_t d, std::size_t m);

/// A ray record for feeding the edge construction directly.
std::unique_ptr<vorlith::ray> make_ray(const std::vector<double>& coords,
                                       const std::vector<double>& values);

/// Names parameterised cases by their `name` field.
struct case_name {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& param_info) const
    {
        return param_info.param.name;
    }
};

/// Reads a whole file; fails the test when it cannot be read.
std::string read_file(const std::string& path);
/// The lines of a file, each without its leading blanks.
std::vector<std::string> lines_of(const std::string& path);
std::string data_path(const std::string& name);

/// A problem file's layout as the field writes it: an H-representation
/// unless it says V-representation, its rows as number tokens, and which
/// rows the linearity line makes equations. Lines before `begin` other than
/// those are names or tool options.
struct problem_text {
    bool h = true;
    std::size_t ncols = 0;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> is_equation;
};
problem_text read_problem_text(const std::string& path);

}  // namespace vorlith_test

#endif  // VORLITH_TESTS_SOLVER_SUPPORT_HPP
