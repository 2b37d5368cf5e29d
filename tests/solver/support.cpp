/*
 * Helpers for the solver tests: they build inputs and option grids, run the double engine, and
 * decide whether two answers describe the same cone. A cone's rays are fixed only up to positive
 * scale, order and the lineality space, so a comparison first checks the lineality spaces, then
 * normalises both ray lists, pairs them, and finally renumbers the edges through that pairing.
 * Each stage relies on the one before having succeeded. The rest supplies reproducible random
 * cones, a capture of std::cout and a reader for problem files that keeps the numbers as text.
 */
#include "tests/solver/support.hpp"

#include "solver/order_rules.hpp"
#include "solver/solve_cone.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vorlith_test {

// The first row sets the width, and ncols counts only when there are no rows, where it keeps an
// empty matrix's column count meaningful. A later row that is shorter throws from at().
dmatrix to_matrix(const row_vectors& rows, std::size_t ncols)
{
    const std::size_t n = rows.empty() ? ncols : rows.front().size();
    dmatrix m(rows.size(), n);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < n; ++j)
            m(i, j) = rows[i].at(j);
    return m;
}

row_vectors to_rows(const dmatrix& m)
{
    row_vectors rows(m.nrows(), std::vector<double>(m.ncols()));
    for (std::size_t i = 0; i < m.nrows(); ++i)
        for (std::size_t j = 0; j < m.ncols(); ++j)
            rows[i][j] = m(i, j);
    return rows;
}

std::string describe(const options& opt)
{
    std::ostringstream s;
    s << "order " << opt.order << ", edge_test_per_ray " << opt.edge_test_per_ray
      << ", filter_by_next " << opt.filter_by_next << ", filter_edges " << opt.filter_edges
      << ", want_edges " << opt.want_edges << ", threads " << opt.threads << ", engine "
      << (opt.engine == vorlith::cone_engine::pairs ? "pairs" : "edges");
    return s.str();
}

// Ten orders on one and three threads, 20 entries. The lexicographic order is listed by name
// because it lies outside the run 0 to 8.
std::vector<options> pairing_grid()
{
    std::vector<options> grid;
    for (int order : {0, 1, 2, 3, 4, 5, 6, 7, 8, static_cast<int>(vorlith::lexicographic_rows)})
        for (int threads : {1, 3}) {
            options opt;
            opt.order = order;
            opt.threads = threads;
            opt.engine = vorlith::cone_engine::pairs;
            grid.push_back(opt);
        }
    return grid;
}

// Nine orders times three on/off switches, 9 * 2 * 2 * 2 = 72 entries; the engine, threads and
// want_edges keep their defaults.
std::vector<options> option_grid()
{
    std::vector<options> grid;
    for (int order = 0; order <= 8; ++order)
        for (int per_ray = 0; per_ray <= 1; ++per_ray)
            for (int by_next = 0; by_next <= 1; ++by_next)
                for (int filter = 0; filter <= 1; ++filter) {
                    options opt;
                    opt.order = order;
                    opt.edge_test_per_ray = per_ray;
                    opt.filter_by_next = by_next;
                    opt.filter_edges = filter;
                    grid.push_back(opt);
                }
    return grid;
}

// The solver writes its outputs and counters into r through the returned parameters, so r and the
// log stream must outlive the solve. The initialisers are positional and must follow the member
// order of solver_params.
vorlith::solver_params params_for(const dmatrix& ineqs, const dmatrix& eqs, result& r,
                                  const options& opt, std::ostream& log_stream)
{
    vorlith::solver_params params{ineqs,
                                  eqs,
                                  r.rays,
                                  r.lineality,
                                  r.ray_values,
                                  r.edges,
                                  r.rays_constructed,
                                  r.edges_constructed,
                                  opt.want_edges,
                                  opt.order,
                                  opt.filter_by_next,
                                  opt.edge_test_per_ray,
                                  opt.filter_edges,
                                  opt.eps,
                                  opt.log_console,
                                  opt.log_to_stream,
                                  log_stream,
                                  opt.threads,
                                  nullptr,
                                  opt.random_state};
    // Set by name because the positional list above does not cover it.
    params.engine = opt.engine;
    return params;
}

result solve(const dmatrix& ineqs, const dmatrix& eqs, const options& opt, std::ostream* log_stream)
{
    result r;
    std::ostringstream log;
    vorlith::solve_cone(params_for(ineqs, eqs, r, opt, log_stream ? *log_stream : log));
    // Holds text only when the caller passed no stream; otherwise the log went to the caller's
    // stream and this stays empty.
    r.log = log.str();
    return r;
}

struct cout_capture::impl {
    std::ostringstream sink;
    std::streambuf* saved = nullptr;
};

// Swaps the buffer of the global std::cout, so output from the whole process lands in the sink
// while the object lives. Nested captures must end in reverse order, since each restores the
// buffer it found.
cout_capture::cout_capture() : impl_(new impl)
{
    impl_->saved = std::cout.rdbuf(impl_->sink.rdbuf());
}

// The body runs before the members are destroyed, so std::cout has its old buffer back before the
// sink can go away.
cout_capture::~cout_capture() { std::cout.rdbuf(impl_->saved); }

std::string cout_capture::text() const { return impl_->sink.str(); }

// Gaussian elimination with partial pivoting, counting the pivots above tol times the largest
// input entry. With tol 1e-9, the rows (1, 0) and (1, 1e-12) leave a second pivot of 1e-12, which
// counts as zero, so the rank is 1.
std::size_t rank_of(const row_vectors& rows, double tol)
{
    row_vectors a = rows;
    double scale = 0.0;
    for (const auto& row : a)
        for (double v : row)
            scale = std::max(scale, std::fabs(v));
    // Must come before a.front(), which needs at least one row.
    if (a.empty() || scale == 0.0)
        return 0;
    const double limit = tol * scale;
    const std::size_t n = a.front().size();
    std::size_t rank = 0;
    for (std::size_t col = 0; col < n && rank < a.size(); ++col) {
        std::size_t best = rank;
        for (std::size_t i = rank + 1; i < a.size(); ++i)
            if (std::fabs(a[i][col]) > std::fabs(a[best][col]))
                best = i;
        // No usable pivot here: the column is passed over, and the same row position is tried with
        // the next one.
        if (std::fabs(a[best][col]) <= limit)
            continue;
        std::swap(a[rank], a[best]);
        // Clearing below the pivot is enough, as only the number of pivots is wanted.
        for (std::size_t i = rank + 1; i < a.size(); ++i) {
            const double f = a[i][col] / a[rank][col];
            for (std::size_t j = col; j < n; ++j)
                a[i][j] -= f * a[rank][j];
        }
        ++rank;
    }
    return rank;
}

namespace {

double dot(const std::vector<double>& a, const std::vector<double>& b)
{
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

// Orthonormal rows spanning the given ones; twice-applied Gram-Schmidt keeps
// the projection accurate for the nearly dependent bases elimination returns.
row_vectors orthonormal_basis(const row_vectors& rows)
{
    row_vectors basis;
    for (std::vector<double> v : rows) {
        const double norm0 = std::sqrt(dot(v, v));
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& q : basis) {
                const double c = dot(v, q);
                for (std::size_t i = 0; i < v.size(); ++i)
                    v[i] -= c * q[i];
            }
        const double norm = std::sqrt(dot(v, v));
        // A row that depends on the earlier ones leaves only rounding residue; scaling that to
        // length 1 would add a false direction to the basis. The test is relative to the row's own
        // length, so small rows are not lost, and a zero row is dropped.
        if (norm > 1e-10 * norm0 && norm > 0.0) {
            for (double& x : v)
                x /= norm;
            basis.push_back(v);
        }
    }
    return basis;
}

std::string format_row(const std::vector<double>& row)
{
    std::ostringstream s;
    s << "(";
    for (std::size_t i = 0; i < row.size(); ++i)
        s << (i ? ", " : "") << row[i];
    s << ")";
    return s.str();
}

}  // namespace

// Removes each ray's component along the lineality space, then divides by the largest absolute
// coordinate. With lineality (0, 0, 3), the ray (2, -4, 7) becomes (2, -4, 0) and then (0.5, -1,
// 0). The divisor is positive, so opposite rays stay distinct. Order and count are kept, so edge
// indices into the input still hold for the result.
row_vectors canonical_rays(const row_vectors& rays, const row_vectors& lineality)
{
    const row_vectors basis = orthonormal_basis(lineality);
    row_vectors out;
    for (std::vector<double> v : rays) {
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& q : basis) {
                const double c = dot(v, q);
                for (std::size_t i = 0; i < v.size(); ++i)
                    v[i] -= c * q[i];
            }
        double big = 0.0;
        for (double x : v)
            big = std::max(big, std::fabs(x));
        // A ray that projects to exactly zero stays zero instead of being divided by zero.
        if (big > 0.0)
            for (double& x : v)
                x /= big;
        out.push_back(v);
    }
    return out;
}

// Greedy pairing: each ray takes the first unused expected ray whose coordinates all lie within
// tol. Both lists must already be normalised, and distinct expected rays should lie well apart
// compared with tol, or the first fit may be the wrong one.
ray_match match_rays(const row_vectors& got, const row_vectors& expected, double tol)
{
    ray_match m;
    std::ostringstream why;
    if (got.size() != expected.size())
        why << "got " << got.size() << " rays, expected " << expected.size() << "\n";
    std::vector<bool> used(expected.size(), false);
    // An index one past the end marks a ray without a partner.
    m.to_expected.assign(got.size(), expected.size());
    std::size_t reported = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        for (std::size_t k = 0; k < expected.size(); ++k) {
            // A used ray is not offered again, so a duplicate in got shows up as unexpected and
            // the ray it displaced as missing.
            if (used[k] || expected[k].size() != got[i].size())
                continue;
            bool close = true;
            for (std::size_t j = 0; j < got[i].size() && close; ++j)
                close = std::fabs(got[i][j] - expected[k][j]) <= tol;
            if (close) {
                used[k] = true;
                m.to_expected[i] = k;
                break;
            }
        }
        // The counter moves only for unmatched rays, so the message lists at most five of them.
        if (m.to_expected[i] == expected.size() && reported++ < 5)
            why << "unexpected ray " << i << " " << format_row(got[i]) << "\n";
    }
    reported = 0;
    for (std::size_t k = 0; k < expected.size(); ++k)
        if (!used[k] && reported++ < 5)
            why << "missing ray " << format_row(expected[k]) << "\n";
    m.message = why.str();
    // Each kind of mismatch writes at least one line above, so an empty message means a one-to-one
    // match.
    m.ok = m.message.empty();
    return m;
}

// Needs a complete match: an unmatched ray would bring in the past-the-end index. An edge index
// beyond the rays throws from at().
edge_set mapped_edges(const smatrix& edges, const std::vector<std::size_t>& to_expected)
{
    edge_set out;
    for (std::size_t e = 0; e < edges.nrows(); ++e) {
        std::size_t a = to_expected.at(edges(e, 0));
        std::size_t b = to_expected.at(edges(e, 1));
        // Smaller index first, so (3, 1) and (1, 3) become one entry and a repeated edge shows as
        // a smaller set.
        out.insert({std::min(a, b), std::max(a, b)});
    }
    return out;
}

// Asks about each unordered pair once, with i < j, so the predicate need not be symmetric and the
// pairs come out in the form mapped_edges uses.
edge_set pairs_where(std::size_t count,
                     const std::function<bool(std::size_t, std::size_t)>& adjacent)
{
    edge_set out;
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j)
            if (adjacent(i, j))
                out.insert({i, j});
    return out;
}

::testing::AssertionResult same_cone(const result& got, const cone_answer& expected)
{
    const row_vectors lin = to_rows(got.lineality);
    const std::size_t want_dim = rank_of(expected.lineality);
    // The rows must be a basis, not just span the space: a redundant row fails even when the space
    // is right.
    if (lin.size() != want_dim || rank_of(lin) != lin.size()) {
        return ::testing::AssertionFailure()
               << "lineality has " << lin.size() << " rows of rank " << rank_of(lin)
               << ", expected a basis of dimension " << want_dim;
    }
    // Two spaces of equal dimension are the same exactly when stacking their bases adds no rank.
    // For (1, 0, 0) against (0, 1, 0) the stack has rank 2, not 1.
    row_vectors both = lin;
    both.insert(both.end(), expected.lineality.begin(), expected.lineality.end());
    if (rank_of(both) != want_dim)
        return ::testing::AssertionFailure() << "lineality spans another space";

    // Both sides are reduced by the same basis, which is valid because the spaces were just found
    // equal.
    const row_vectors ours = canonical_rays(to_rows(got.rays), lin);
    const row_vectors theirs = canonical_rays(expected.rays, lin);
    const ray_match m = match_rays(ours, theirs);
    if (!m.ok)
        return ::testing::AssertionFailure() << m.message;
    if (!expected.has_edges)
        return ::testing::AssertionSuccess();

    // Checked before the mapping, whose lookups would throw on a bad index instead of giving a
    // readable failure.
    for (std::size_t e = 0; e < got.edges.nrows(); ++e) {
        if (got.edges(e, 0) >= got.rays.nrows() || got.edges(e, 1) >= got.rays.nrows() ||
            got.edges(e, 0) == got.edges(e, 1))
            return ::testing::AssertionFailure()
                   << "edge " << e << " (" << got.edges(e, 0) << ", " << got.edges(e, 1)
                   << ") does not join two rays of " << got.rays.nrows();
    }
    const edge_set edges = mapped_edges(got.edges, m.to_expected);
    // The ray match is one-to-one, so two different edges cannot merge; a smaller set can only
    // come from a repeat.
    if (edges.size() != got.edges.nrows())
        return ::testing::AssertionFailure() << "an edge is listed twice";
    if (edges != expected.edges) {
        auto failure = ::testing::AssertionFailure();
        failure << "got " << edges.size() << " edges, expected " << expected.edges.size() << ";";
        std::size_t shown = 0;
        // Both edge sets now use the expected numbering, hence theirs for extra and missing edges
        // alike.
        for (const auto& e : edges)
            if (!expected.edges.count(e) && shown++ < 5)
                failure << " extra " << format_row(theirs[e.first]) << "-"
                        << format_row(theirs[e.second]);
        shown = 0;
        for (const auto& e : expected.edges)
            if (!edges.count(e) && shown++ < 5)
                failure << " missing " << format_row(theirs[e.first]) << "-"
                        << format_row(theirs[e.second]);
        return failure;
    }
    return ::testing::AssertionSuccess();
}

// Turns a solver result into an expectation, so that same_cone can compare two runs whose rays
// differ in order or scale.
cone_answer answer_of(const result& got)
{
    cone_answer a;
    a.rays = to_rows(got.rays);
    a.lineality = to_rows(got.lineality);
    for (std::size_t e = 0; e < got.edges.nrows(); ++e)
        a.edges.insert({std::min(got.edges(e, 0), got.edges(e, 1)),
                        std::max(got.edges(e, 0), got.edges(e, 1))});
    return a;
}

std::uint64_t rng::next()
{
    // splitmix64: the same stream on every platform and standard library.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Both ends are included: uniform(-3, 3) has span 7, and a remainder of 5 gives 2. Needs lo <= hi.
int rng::uniform(int lo, int hi)
{
    const auto span = static_cast<std::uint64_t>(hi - lo + 1);
    return lo + static_cast<int>(next() % span);
}

// Rows b + a.x >= 0 with b from 1 to 5, so (1, 0, ..., 0) satisfies each strictly and the cone has
// an interior. The order of the draws is part of the result: changing it changes the cone each
// seed stands for.
dmatrix random_polytope(std::uint64_t seed, std::size_t d, std::size_t m)
{
    rng g(seed);
    dmatrix a(m + 1, d + 1);
    for (std::size_t i = 0; i < m; ++i) {
        a(i, 0) = g.uniform(1, 5);
        for (std::size_t j = 1; j <= d; ++j)
            a(i, j) = g.uniform(-3, 3);
    }
    // The last row is x0 >= 0, the homogenising coordinate.
    a(m, 0) = 1.0;
    return a;
}

std::unique_ptr<vorlith::ray> make_ray(const std::vector<double>& coords,
                                       const std::vector<double>& values)
{
    auto r = std::make_unique<vorlith::ray>();
    r->coords = Moravex::vector<double>(coords.size(), coords.data());
    r->values = Moravex::vector<double>(values.size(), values.data());
    return r;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A non-fatal check, since the fatal form cannot be used in a function that returns a value;
    // the caller goes on with an empty string.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& path)
{
    std::istringstream in(read_file(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Leading blanks go, so keywords and the '*' of a comment can be tested at position 0.
        // Blank lines stay as empty strings.
        const std::size_t start = line.find_first_not_of(" \t\r");
        lines.push_back(start == std::string::npos ? "" : line.substr(start));
    }
    return lines;
}

// Reads the cdd/lrs text layout. Entries stay as strings, so the caller can parse them exactly or
// as doubles.
problem_text read_problem_text(const std::string& path)
{
    const std::vector<std::string> lines = lines_of(path);
    problem_text t;
    std::vector<std::size_t> linearity;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '*')
            continue;
        if (line.rfind("V-representation", 0) == 0) {
            t.h = false;
        } else if (line.rfind("linearity", 0) == 0) {
            // Skips the nine letters of the keyword. "linearity 2 1 3" names two rows, 1 and 3,
            // stored from zero as 0 and 2.
            std::istringstream words(line.substr(9));
            std::size_t k = 0, row = 0;
            words >> k;
            while (k-- > 0 && words >> row)
                linearity.push_back(row - 1);
        } else if (line == "begin") {
            std::size_t m = 0;
            std::istringstream size(lines.at(++i));
            size >> m >> t.ncols;
            std::vector<std::string> tokens;
            // Counts tokens, not lines, so a matrix row may run over several lines. A file that
            // ends too early throws from at().
            while (tokens.size() < m * t.ncols) {
                const std::string& data = lines.at(++i);
                if (!data.empty() && data[0] == '*')
                    continue;
                std::istringstream words(data);
                for (std::string token; words >> token;)
                    tokens.push_back(token);
            }
            for (std::size_t r = 0; r < m; ++r)
                t.rows.emplace_back(tokens.begin() + static_cast<std::ptrdiff_t>(r * t.ncols),
                                    tokens.begin() +
                                        static_cast<std::ptrdiff_t>((r + 1) * t.ncols));
            // Whatever follows the matrix is ignored, so a linearity line has to come before
            // "begin".
            break;
        }
    }
    t.is_equation.assign(t.rows.size(), false);
    // Applied only now because the rows were not known when the line was read. Indices out of
    // range are dropped, including a row number 0, which wrapped to the largest value.
    for (std::size_t k : linearity)
        if (k < t.rows.size())
            t.is_equation[k] = true;
    return t;
}

std::string data_path(const std::string& name)
{
    return std::string(VORLITH_SOLVER_TEST_DATA) + "/" + name;
}

}  // namespace vorlith_test
