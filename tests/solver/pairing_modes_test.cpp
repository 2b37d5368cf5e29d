// The pairing engine's two ways to the new rays of an iteration, from the
// edges it keeps and by searching the adjacent pairs, and the choice between
// them: each one throughout the solve gives the peers' cone, with the same
// rays in the same order on any number of threads, and the choice changes
// over from one to the other where keeping the edges costs more.
#include "solver/solve_cone_exact.hpp"

#include "tests/solver/exact_problems.hpp"
#include "tests/solver/peer_problems.hpp"
#include "tests/solver/support.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace vorlith_test;
using vorlith::exact_cone;
using vorlith::exact_options;
using vorlith::pairing_mode;

exact_options pairing_options(pairing_mode mode, int threads)
{
    exact_options o;
    o.want_edges = true;
    o.engine = vorlith::cone_engine::pairs;
    o.pairing = mode;
    o.threads = threads;
    return o;
}

class PairingModeRealProblem : public ::testing::TestWithParam<problem_file> {};

// The choice itself runs in the solve_cone_exact tests on every problem.
TEST_P(PairingModeRealProblem, EachModeThroughoutGivesThePeersCone)
{
    const problem_file& c = GetParam();
    const exact_system s = read_exact_problem(data_path("problems/" + c.file));
    const exact_answer expected = read_exact_answer(data_path("expected/" + c.file + ".expected"));
    for (const pairing_mode mode : {pairing_mode::kept_edges, pairing_mode::pair_search}) {
        SCOPED_TRACE(mode == pairing_mode::kept_edges ? "kept edges" : "pair search");
        const exact_cone one = vorlith::solve_cone_exact(s.ineqs, s.eqs, pairing_options(mode, 1));
        EXPECT_TRUE(same_exact_cone(one, s.ineqs, expected, true));
        const exact_cone three =
            vorlith::solve_cone_exact(s.ineqs, s.eqs, pairing_options(mode, 3));
        EXPECT_EQ(three.rays.entries, one.rays.entries);
        EXPECT_EQ(three.rays_constructed, one.rays_constructed);
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, PairingModeRealProblem, ::testing::ValuesIn(peer_problems()),
                         case_name());

// The solve's log, with the rays.
struct logged_cone {
    exact_cone cone;
    std::string log;
};

logged_cone solve_logged(const exact_system& s, exact_options o)
{
    std::ostringstream log;
    o.log = &log;
    logged_cone r{vorlith::solve_cone_exact(s.ineqs, s.eqs, o), {}};
    r.log = log.str();
    return r;
}

// The cut polytope of 6 nodes: its first iterations keep the edges, and on
// the later ones, where many rays lie on each hyperplane, the pair search
// takes over. The rays are the peer's, in one order for any thread count.
TEST(PairingModes, TheChoiceTurnsToThePairSearchWhereKeepingEdgesCostsMore)
{
    const std::string file = "cdd-ccp6.ext";
    const exact_system s = read_exact_problem(data_path("problems/" + file));
    const exact_answer expected = read_exact_answer(data_path("expected/" + file + ".expected"));
    const std::string kept_line = "new edges constructed";
    const std::string change_line = "The pair search takes over from the kept edges";

    const logged_cone chosen = solve_logged(s, pairing_options(pairing_mode::automatic, 1));
    EXPECT_TRUE(same_exact_cone(chosen.cone, s.ineqs, expected, true));
    const std::size_t change = chosen.log.find(change_line);
    ASSERT_NE(change, std::string::npos);
    EXPECT_LT(chosen.log.find(kept_line), change);
    EXPECT_EQ(chosen.log.find(kept_line, change), std::string::npos);
    EXPECT_EQ(chosen.log.find(change_line, change + 1), std::string::npos);

    const logged_cone three = solve_logged(s, pairing_options(pairing_mode::automatic, 3));
    EXPECT_EQ(three.cone.rays.entries, chosen.cone.rays.entries);
    EXPECT_EQ(three.log, chosen.log);

    // Forced, neither mode changes over.
    for (const pairing_mode mode : {pairing_mode::kept_edges, pairing_mode::pair_search}) {
        const logged_cone forced = solve_logged(s, pairing_options(mode, 1));
        EXPECT_EQ(forced.log.find(change_line), std::string::npos);
        EXPECT_EQ(forced.log.find(kept_line) != std::string::npos,
                  mode == pairing_mode::kept_edges);
    }
}

}  // namespace
