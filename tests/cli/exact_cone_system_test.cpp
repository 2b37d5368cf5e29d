// The rows the exact arithmetic solves: each input row made a primitive
// integer row, in machine words where every step fits them and in GMP's
// integers where one does not, with the same rows and factors either way.
#include "cli/exact_cone_system.hpp"

#include "io/read_problem.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct primitive_case {
    const char* row;                     // three entries as a file writes them
    std::vector<const char*> primitive;  // the primitive integer row
    const char* factor;                  // what the row was multiplied by
};

TEST(ExactConeSystem, RowsBecomePrimitiveAlikeInWordsAndBeyondThem)
{
    const std::vector<primitive_case> cases = {
        {"1/3 1/6 -1/9", {"6", "3", "-2"}, "18"},
        {"6/5 -4/5 2/5", {"3", "-2", "1"}, "5/2"},
        {"0 -0/7 -0.0e3", {"0", "0", "0"}, "1"},
        {"1.5e-3 2.5e2 -0", {"3", "500000", "0"}, "2000"},
        // Entries at the ends of a word.
        {"9223372036854775807 -9223372036854775807 0", {"1", "-1", "0"}, "1/9223372036854775807"},
        {"-9223372036854775808 2 0", {"-4611686018427387904", "1", "0"}, "1/2"},
        {"18446744073709551615 0 5", {"3689348814741910323", "0", "1"}, "1/5"},
        // An entry times the lcm of the denominators leaves a word.
        {"9223372036854775807 1/2 0", {"18446744073709551614", "1", "0"}, "2"},
        {"4611686018427387904 4611686018427387904/3 0", {"3", "1", "0"}, "3/4611686018427387904"},
        // The lcm of the denominators leaves a word: (2^32 + 15)(2^32 + 16) > 2^64.
        {"1/4294967311 1/4294967312 0", {"4294967312", "4294967311", "0"}, "18446744206853538032"},
        {"1/18446744073709551615 1/3 0", {"1", "6148914691236517205", "0"}, "18446744073709551615"},
        // An entry beyond any word from the start.
        {"123456789012345678901234567890 2 0", {"61728394506172839450617283945", "1", "0"}, "1/2"},
    };
    std::string text;
    for (const primitive_case& c : cases)
        text += std::string(c.row) + "\n";
    const vorlith::io::problem input =
        vorlith::io::read_problem(text, "rows", vorlith::io::format_choice::plain);
    const vorlith::cli::exact_cone_system system =
        vorlith::cli::make_exact_cone_system(input, nullptr);
    ASSERT_EQ(system.ineqs.nrows(), cases.size());
    ASSERT_EQ(system.ineqs.ncols(), 3u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].row);
        for (std::size_t j = 0; j < 3; ++j)
            EXPECT_EQ(system.ineqs(i, j).to_mpz(), mpz_class(cases[i].primitive[j]))
                << "entry " << j;
        EXPECT_EQ(system.ineq_scale[i], mpq_class(cases[i].factor));
    }
}

}  // namespace
