// The field's problems in data/problems that a peer answered exactly
// (data/expected) and that both arithmetics solve: the table the double and
// the exact tests on real problems share.
#ifndef VORLITH_TESTS_SOLVER_PEER_PROBLEMS_HPP
#define VORLITH_TESTS_SOLVER_PEER_PROBLEMS_HPP

#include <ostream>
#include <string>
#include <vector>

namespace vorlith_test {

/// A problem file and the name its test runs under.
struct problem_file {
    std::string name;  // a test name
    std::string file;  // in data/problems
};

inline void PrintTo(const problem_file& c, std::ostream* os) { *os << c.file; }

std::vector<problem_file> peer_problems();

}  // namespace vorlith_test

#endif  // VORLITH_TESTS_SOLVER_PEER_PROBLEMS_HPP
