// The progress log: complete golden texts of small runs traced by hand, the
// sink rules, the per-edge progress threshold, and a reading of the log of
// larger runs that must agree with their results.
#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using namespace vorlith_test;

// Solves small cones with logging on and holds the log against three kinds of evidence: stored
// golden texts, hand-computed progress lines, and the counters and matrices in the returned
// result. The golden cases also repeat the solve with both sinks off, to show that logging leaves
// the answer alone. Two tests pass in their own stream, one counting flushes and characters, the
// other already failed. For random polytopes no text is stored; log_agrees instead walks the log
// line by line, carrying running totals of rays and edges that must end at the result's values.
const row_vectors square_cone = {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}};
// The square cut at two corners' sides, then a redundant z >= 0: iterations
// with edges built on the hyperplane, one whose pair is filtered out, and a
// redundant one.
const row_vectors pentagon_cone = {{-1, 0, 1},    {1, 0, 1},     {0, -1, 1}, {0, 1, 1},
                                   {-1, -1, 1.5}, {-1, 0, 0.75}, {0, 0, 1}};

// One golden run: the inequality rows, their width, the edge test to use, and the file under logs/
// that holds the expected text. The name is what a failure message shows.
struct golden_case {
    std::string name;
    row_vectors ineqs;
    std::size_t ncols;
    // Nonzero selects the per-ray edge test and 0 the all-pairs one; the two word their edge
    // construction lines differently, so they need separate golden files.
    int edge_test_per_ray;
    std::string file;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// golden_case. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const golden_case& c, std::ostream* os) { *os << c.name; }

class GoldenLog : public ::testing::TestWithParam<golden_case> {};

TEST_P(GoldenLog, BothSinksGetTheWholeText)
{
    const golden_case& c = GetParam();
    const std::string golden = read_file(data_path("logs/" + c.file));
    // An empty golden text would equal the log of a solve that wrote nothing, so stop before the
    // comparisons could pass for that reason.
    ASSERT_FALSE(golden.empty());
    options opt;
    opt.edge_test_per_ray = c.edge_test_per_ray;
    opt.log_console = 1;
    opt.log_to_stream = 1;
    result logged;
    std::string console;
    {
        // The capture lives just for this block, so its text has to be copied out before the
        // closing brace.
        cout_capture out;
        logged = solve(to_matrix(c.ineqs, c.ncols), opt);
        console = out.text();
    }
    EXPECT_EQ(logged.log, golden);
    EXPECT_EQ(console, golden);

    // Logging changes nothing in the results, and with both sinks off nothing is written.
    opt.log_console = 0;
    opt.log_to_stream = 0;
    result quiet;
    {
        // A fresh capture, so the text of the logged run cannot be mistaken for output of this
        // one.
        cout_capture out;
        quiet = solve(to_matrix(c.ineqs, c.ncols), opt);
        EXPECT_EQ(out.text(), "");
    }
    EXPECT_EQ(quiet.log, "");
    EXPECT_EQ(to_rows(quiet.rays), to_rows(logged.rays));
    EXPECT_EQ(to_rows(quiet.ray_values), to_rows(logged.ray_values));
    EXPECT_EQ(quiet.edges.nrows(), logged.edges.nrows());
    EXPECT_EQ(quiet.rays_constructed, logged.rays_constructed);
    EXPECT_EQ(quiet.edges_constructed, logged.edges_constructed);
}

// The square and the pentagon run under both edge tests. The last two cases are the extremes:
// three zero rows have rank 0 and stop in the first iteration, while the orthant's three rows are
// all used up by the initial cone and leave nothing to iterate over.
const golden_case golden_cases[] = {
    {"SquarePerRay", square_cone, 3, 1, "square_per_ray.log"},
    {"SquarePairwise", square_cone, 3, 0, "square_pairwise.log"},
    {"PentagonPerRay", pentagon_cone, 3, 1, "pentagon_per_ray.log"},
    {"PentagonPairwise", pentagon_cone, 3, 0, "pentagon_pairwise.log"},
    {"AllZeroStopsAtFirstIteration", {{0, 0}, {0, 0}, {0, 0}}, 2, 1, "all_zero.log"},
    {"NoIteration", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 3, 1, "orthant.log"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GoldenLog, ::testing::ValuesIn(golden_cases), case_name());

// Counts what reaches a stream and how often it is flushed.
class counting_buffer : public std::streambuf {
public:
    int syncs = 0;
    std::size_t chars = 0;

protected:
    // Reached when the stream is flushed. Returning 0 reports success; -1 would set badbit on the
    // stream, and later flushes would no longer be counted.
    int sync() override
    {
        ++syncs;
        return 0;
    }
    // The buffer sets up no put area, so single characters arrive here one at a time. An eof
    // argument carries no character and is not counted, and not_eof turns it into another value
    // because returning eof would signal failure.
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            ++chars;
        return traits_type::not_eof(c);
    }
    // Takes block writes. Returning n claims that all of it was accepted; a smaller number would
    // make the stream treat the write as failed.
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        chars += static_cast<std::size_t>(n);
        return n;
    }
};

TEST(ProgressLog, StreamFlushedOncePerIterationEvenWhenOff)
{
    // The expected flushes are the rows left after the initial cone: the pentagon has 7 rows of
    // rank 3, so 4; the square 4 - 3 = 1; the orthant 3 - 3 = 0. The zero rows would give 3 - 0 =
    // 3, but that solve ends early.
    const std::pair<row_vectors, int> cases[] = {
        {pentagon_cone, 4},
        {square_cone, 1},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0},
        // The subspace case stops after the first iteration.
        {{{0, 0}, {0, 0}, {0, 0}}, 1}};
    for (const auto& c : cases) {
        counting_buffer buffer;
        std::ostream stream(&buffer);
        result r =
            solve(to_matrix(c.first), dmatrix(0, c.first.front().size()), options(), &stream);
        EXPECT_EQ(buffer.chars, 0u);
        EXPECT_EQ(buffer.syncs, c.second);
    }
}

TEST(ProgressLog, FailedStreamAbsorbsTheLog)
{
    std::ostringstream broken;
    // With badbit set beforehand, formatted output inserts nothing, so the string must stay empty
    // while the solve still runs to its end.
    broken.setstate(std::ios::badbit);
    options opt;
    opt.log_to_stream = 1;
    const result got = solve(to_matrix(pentagon_cone), dmatrix(0, 3), opt, &broken);
    EXPECT_EQ(broken.str(), "");
    // Cutting the square by x + y <= 1.5 replaces one corner by two, giving 5; x <= 0.75 then
    // removes two corners and adds two. A pentagon remains, with as many edges as corners.
    EXPECT_EQ(got.rays.nrows(), 5u);
    EXPECT_EQ(got.edges.nrows(), 5u);
}

// x >= 0 in R^100, then -x0 + x1 + ... + x99 >= 0, which cuts off e0 and
// makes 99 new rays, then an inequality negative on n_neg of them and
// positive on n_pos. The filter keeps exactly n_neg * n_pos of the new
// pairs, so the second scan sees 4950 + n_neg * n_pos edges.
dmatrix edge_count_system(std::size_t n_neg, std::size_t n_pos)
{
    // The first 100 rows give the unit vectors as rays, all pairwise adjacent: 100 * 99 / 2 = 4950
    // edges before either extra row is added.
    const std::size_t d = 100;
    dmatrix a(d + 2, d);
    for (std::size_t i = 0; i < d; ++i)
        a(i, i) = 1.0;
    a(d, 0) = -1.0;
    for (std::size_t j = 1; j < d; ++j)
        a(d, j) = 1.0;
    // Column 0 stays zero in this row, so e0 + ej gets the same sign as ej. The two ranges of j do
    // not overlap, and n_neg + n_pos must stay below d to remain inside the matrix.
    for (std::size_t j = 1; j <= n_neg; ++j)
        a(d + 1, j) = -1.0;
    for (std::size_t j = n_neg + 1; j <= n_neg + n_pos; ++j)
        a(d + 1, j) = 1.0;
    return a;
}

TEST(ProgressLog, EdgeProgressAboveFiveThousandEdges)
{
    struct threshold_case {
        std::size_t n_neg, n_pos, scanned;
        std::vector<std::string> lines;
    };
    // The two cases sit on either side of the limit: 4950 + 5 * 10 = 5000 edges print no progress,
    // while 4950 + 3 * 17 = 5001 print the first edge, the 5000th and the last. The percentage is
    // cut, not rounded: 5000 / 5001 shows as 99.
    const threshold_case cases[] = {
        {5, 10, 5000, {}},
        {3,
         17,
         5001,
         {"          Edge 1 / 5001 (0 %) on iteration 102 / 102",
          "          Edge 5000 / 5001 (99 %) on iteration 102 / 102",
          "          Edge 5001 / 5001 (100 %) on iteration 102 / 102"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scanned) + " edges");
        options opt;
        // The final edge construction is not under test here and would only add work.
        opt.want_edges = 0;
        opt.log_to_stream = 1;
        const dmatrix a = edge_count_system(c.n_neg, c.n_pos);
        const result got = solve(a, dmatrix(0, a.ncols()), opt);
        // Checks the edge count first, since a system that missed the intended size would make the
        // comparison of progress lines meaningless. The message is shortened because the log is
        // long.
        ASSERT_NE(got.log.find("    All edges (" + std::to_string(c.scanned) + ") being scanned"),
                  std::string::npos)
            << got.log.substr(0, 2000);
        std::vector<std::string> lines;
        std::istringstream in(got.log);
        // The ten leading spaces belong to the prefix, which keeps the "All edges" line out of the
        // list.
        for (std::string line; std::getline(in, line);)
            if (line.rfind("          Edge ", 0) == 0)
                lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
    }
}

// Compiled patterns, kept: the log reader matches thousands of lines.
const std::regex& pattern_of(const std::string& pattern)
{
    // Handing out references into the map is sound because inserting into a std::map does not move
    // existing elements. There is no locking, so call it from one thread.
    static std::map<std::string, std::regex> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.emplace(pattern, std::regex(pattern)).first;
    return it->second;
}

// Reads a log and checks that its numbers tell the story of the results.
::testing::AssertionResult log_agrees(const std::string& log, const result& r, std::size_t w,
                                      bool per_ray, bool want_edges)
{
    std::istringstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::size_t at = 0;
    // Consumes one line. At the end it returns a marker without moving on, so a log that is too
    // short fails a match instead of reading out of range.
    auto next = [&]() -> std::string {
        return at < lines.size() ? lines[at++] : std::string("<end>");
    };
    // Since at has already moved past the line just read, it is that line's number counted from 1,
    // and at - 1 is its index.
    auto fail = [&](const std::string& why) {
        return ::testing::AssertionFailure()
               << why << " at line " << at << ": '" << (at ? lines[at - 1] : "") << "'";
    };
    std::smatch m;
    std::string held;  // the line that m refers to
    // The match results hold iterators into the string they matched, so the line is kept in held
    // rather than in a temporary. The next call overwrites both; read num() before then.
    auto expect = [&](const std::string& pattern) {
        held = next();
        return std::regex_match(held, m, pattern_of(pattern));
    };
    auto literal = [&](const std::string& text) { return next() == text; };
    auto num = [&](std::size_t i) { return static_cast<std::int64_t>(std::stoll(m[i].str())); };
    // The rays of one edge construction: returns N, or -1 on a mismatch.
    auto pool_lines = [&]() -> std::int64_t {
        if (per_ray)
            return expect(R"(        All (\d+) rays being scanned)") ? num(1) : -1;
        if (!expect(R"(        (\d+) rays)"))
            return -1;
        // Saved before the next expect replaces the match. For 5 rays the following line must say
        // 5 * 4 / 2 = 10 pairs.
        const std::int64_t n = num(1);
        if (!expect(R"(        All (\d+) pairs of rays being scanned)") ||
            num(1) != n * (n - 1) / 2)
            return -1;
        return n;
    };

    if (!expect(R"(rank = (\d+))"))
        return fail("no rank");
    const std::int64_t rank = num(1);
    if (!literal("Initial set of inequalities:"))
        return fail("no pivot header");
    // Numbers of the inequalities used so far, counted from 1. The pivots go in first and each
    // iteration adds its own, so a failed insert means that one was used twice.
    std::set<std::int64_t> seen;
    {
        std::istringstream pivots(next());
        for (std::int64_t k; pivots >> k;)
            if (k < 1 || k > static_cast<std::int64_t>(w) || !seen.insert(k).second)
                return fail("bad pivot " + std::to_string(k));
        if (static_cast<std::int64_t>(seen.size()) != rank)
            return fail("pivot count differs from the rank");
    }
    // The initial cone has as many rays as the rank, each pair adjacent: rank 4 starts with 4 rays
    // and 6 edges. The variable rays follows the current cone, while the two made_ totals never go
    // down.
    std::int64_t rays = rank, made_rays = rank, made_edges = rank * (rank - 1) / 2;
    bool stopped = false;
    // The pivots count as the first rank iterations, so numbering starts after them.
    for (std::int64_t it = rank + 1; it <= static_cast<std::int64_t>(w) && !stopped; ++it) {
        if (!literal("") || !literal(std::string(64, '-') + " "))
            return fail("no iteration separator");
        if (!expect(R"(Iteration (\d+) / (\d+) \(Inequality No (\d+) in the original system\))") ||
            num(1) != it || num(2) != static_cast<std::int64_t>(w))
            return fail("bad iteration line");
        if (num(3) < 1 || num(3) > static_cast<std::int64_t>(w) || !seen.insert(num(3)).second)
            return fail("inequality added twice or out of range");
        if (!literal("    Rays classifying..."))
            return fail("no classifying line");
        std::int64_t counts[4];
        const char* patterns[4] = {
            R"(        The number of rays inside the current cone =   (\d+))",
            R"(        The number of rays outside the current cone =  (\d+))",
            R"(        The number of rays in the current hyperplane = (\d+))",
            R"(        Total number of rays =                         (\d+))"};
        for (int k = 0; k < 4; ++k) {
            if (!expect(patterns[k]))
                return fail("bad count line");
            counts[k] = num(1);
        }
        // The total must also equal the rays carried over from the previous iteration, which ties
        // neighbouring blocks of the log together.
        if (counts[3] != counts[0] + counts[1] + counts[2] || counts[3] != rays)
            return fail("ray counts do not add up");
        // Must be tested before redundancy: with rank 0 there are no rays, all counts are 0, and
        // the outside count alone would look like a redundant inequality.
        if (counts[0] == 0 && counts[2] == 0) {
            if (!literal("The cone is subspace"))
                return fail("no subspace line");
            rays = 0;
            stopped = true;
        } else if (counts[1] == 0) {
            if (!literal("The current inequality is redundant and it follows from previous ones"))
                return fail("no redundant line");
        } else {
            if (!expect(R"(    All edges \((\d+)\) being scanned for generating new rays)"))
                return fail("no scan line");
            const std::int64_t scanned = num(1);
            // The loop ends by reading one line that is not a progress line; the step back below
            // returns it for the next match. Up to 5000 edges nothing is read here, so nothing is
            // returned.
            while (scanned > 5000 && expect(R"(          Edge .*)")) {
            }
            if (scanned > 5000)
                --at;
            if (!expect(R"(            New (\d+) rays constructed)"))
                return fail("no new-rays line");
            const std::int64_t k = num(1);
            made_rays += k;
            // Rays outside are dropped and the new ones lie on the hyperplane. Counts of 3 inside,
            // 1 outside and 0 on it with 2 new rays leave 3 + 0 + 2 = 5.
            rays = counts[0] + counts[2] + k;
            // The last iteration builds no edges, as no later scan would use them.
            if (it < static_cast<std::int64_t>(w)) {
                if (!literal("    Constructing new edges in the current hyperplane..."))
                    return fail("no edge construction");
                // The pool is the old rays on the hyperplane plus the new ones. A mismatch inside
                // pool_lines gives -1, which can never equal this sum.
                if (pool_lines() != counts[2] + k)
                    return fail("edge construction not on the rays of the hyperplane");
                if (!expect(R"(                (\d+) new edges constructed)"))
                    return fail("no new-edges line");
                made_edges += num(1);
            }
        }
    }
    if (want_edges) {
        if (!literal("") || !literal(std::string(64, '*')) ||
            !literal("    Final constructing of all edges in the cone..."))
            return fail("no final header");
        // A cone without rays has no pool lines, and goes straight to the final count.
        if (rays > 0 && pool_lines() != rays)
            return fail("final construction not on all rays");
        if (!expect(R"(                Final number of edges = (\d+))") ||
            num(1) != static_cast<std::int64_t>(r.edges.nrows()))
            return fail("final edge count differs from the edges");
        // The solver's edge counter includes the final edges as well as those built during the
        // iterations.
        made_edges += num(1);
    }
    if (at != lines.size())
        return fail("text after the end");
    if (rays != static_cast<std::int64_t>(r.rays.nrows()))
        return fail("ray count differs from the rays");
    if (made_rays != r.rays_constructed || made_edges != r.edges_constructed)
        return ::testing::AssertionFailure()
               << "counters " << r.rays_constructed << ", " << r.edges_constructed
               << " but the log adds up to " << made_rays << ", " << made_edges;
    return ::testing::AssertionSuccess();
}

TEST(ProgressLog, LogAgreesWithResultsUnderEveryOption)
{
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        const dmatrix a = random_polytope(seed, 4, 14);
        // Taken by value, because the loop below changes the edge and log settings of its copy.
        for (options opt : option_grid()) {
            for (int want : {1, 0}) {
                opt.want_edges = want;
                opt.log_to_stream = 1;
                SCOPED_TRACE("seed " + std::to_string(seed) + ", " + describe(opt));
                const result got = solve(a, dmatrix(0, a.ncols()), opt);
                EXPECT_TRUE(
                    log_agrees(got.log, got, a.nrows(), opt.edge_test_per_ray != 0, want != 0))
                    << got.log;
            }
        }
    }
}

}  // namespace
