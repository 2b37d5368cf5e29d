// Problems from the field (data/problems, see SOURCES.txt) made into cones
// and compared with the exact answers of a peer (data/expected, written by
// regen_fixtures.py): the same homogenisation is done here and there.
#include "solver/order_rules.hpp"
#include "tests/solver/peer_problems.hpp"
#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vorlith_test;

double parse_number(const std::string& token)
{
    const std::size_t slash = token.find('/');
    if (slash == std::string::npos)
        return std::stod(token);
    return std::stod(token.substr(0, slash)) / std::stod(token.substr(slash + 1));
}

struct cone_system {
    row_vectors ineqs, eqs;
    std::size_t ncols = 0;
};

// H: rows (b, -a) as inequalities, linearity rows as equations, and x0 >= 0;
// V: {r : G r >= 0} with the lines as equations.
cone_system read_problem(const std::string& path)
{
    const problem_text t = read_problem_text(path);
    cone_system s;
    s.ncols = t.rows.empty() ? 0 : t.ncols;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        std::vector<double> row;
        for (const std::string& token : t.rows[r])
            row.push_back(parse_number(token));
        (t.is_equation[r] ? s.eqs : s.ineqs).push_back(row);
    }
    if (t.h && s.ncols > 0) {
        std::vector<double> x0(s.ncols, 0.0);
        x0[0] = 1.0;
        s.ineqs.push_back(x0);
    }
    return s;
}

cone_answer read_expected(const std::string& path)
{
    const std::vector<std::string> lines = lines_of(path);
    cone_answer a;
    a.has_edges = false;
    std::size_t i = 0;
    auto block = [&](const std::string& word, row_vectors& into) {
        while (i < lines.size() && (lines[i].empty() || lines[i][0] == '#'))
            ++i;
        std::istringstream head(lines.at(i++));
        std::string got;
        std::size_t count = 0, n = 0;
        head >> got >> count >> n;
        ASSERT_EQ(got, word) << path;
        for (std::size_t k = 0; k < count; ++k) {
            std::istringstream words(lines.at(i++));
            std::vector<double> row;
            for (std::string token; words >> token;)
                row.push_back(parse_number(token));
            ASSERT_EQ(row.size(), n) << path;
            into.push_back(row);
        }
    };
    block("rays", a.rays);
    block("lineality", a.lineality);
    std::istringstream head(lines.at(i++));
    std::string word, count;
    head >> word >> count;
    EXPECT_EQ(word, "edges") << path;
    if (count != "none") {
        a.has_edges = true;
        for (std::size_t k = std::stoul(count); k > 0; --k) {
            std::istringstream pair(lines.at(i++));
            std::size_t x = 0, y = 0;
            pair >> x >> y;
            a.edges.insert({x, y});
        }
    }
    return a;
}

class RealProblem : public ::testing::TestWithParam<problem_file> {};

TEST_P(RealProblem, MatchesThePeer)
{
    const problem_file& c = GetParam();
    const cone_system s = read_problem(data_path("problems/" + c.file));
    ASSERT_GT(s.ncols, 0u);
    const cone_answer expected = read_expected(data_path("expected/" + c.file + ".expected"));
    const dmatrix a = to_matrix(s.ineqs, s.ncols);
    const dmatrix e = to_matrix(s.eqs, s.ncols);

    std::vector<options> runs(9);
    runs[1].edge_test_per_ray = 0;
    runs[2].order = 2;  // lexmin
    runs[3].order = 5;  // maxcutoff
    runs[3].filter_edges = 0;
    runs[4].order = 6;  // random
    runs[4].filter_by_next = 0;
    runs[5].order = 7;  // minpairs
    runs[5].edge_test_per_ray = 0;
    // The pairing engine: its own default order, a static order on three
    // threads, and a dynamic order, which it hands to the edge lists.
    for (std::size_t k = 6; k < 9; ++k)
        runs[k].engine = vorlith::cone_engine::pairs;
    runs[6].order = vorlith::lexicographic_rows;
    runs[7].order = 3;  // lexmax
    runs[7].threads = 3;
    runs[8].order = 4;  // mincutoff
    for (const options& opt : runs) {
        SCOPED_TRACE(describe(opt));
        const result got = solve(a, e, opt);
        EXPECT_TRUE(same_cone(got, expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, RealProblem, ::testing::ValuesIn(peer_problems()), case_name());

}  // namespace
