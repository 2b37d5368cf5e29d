// The readers of problem files: what they accept, and the line and message of
// every kind of malformed input.
#include "io/input_error.hpp"
#include "io/read_problem.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using vorlith::io::format_choice;
using vorlith::io::input_error;
using vorlith::io::problem;
using vorlith::io::read_problem;
using vorlith::io::representation;

// Feeds problem texts held in strings to the reader and checks both outcomes: the problem it
// returns, with its kind, entries, linearity and warnings, or the input_error it throws, with a
// line number and message. The tests go through one helper that fixes the file name, so warnings
// and errors can be compared with the prefix "in.ine:LINE:". Lines count from 1 and include
// comments and blank-looking headers, so adding a line to a test text shifts the expected numbers.
// The last test replaces fixed texts by random edits and checks only invariants.
problem read(const std::string& text, format_choice choice = format_choice::detect)
{
    return read_problem(text, "in.ine", choice);
}

TEST(ReadRepresentation, ReadsTheFormsFoundInRealFiles)
{
    // A name line, comments of both kinds, a row wrapped over two lines, a
    // fraction, options before 'begin' and after 'end', linearity on both sides.
    const problem p = read("my polytope\n"
                           "* comment\n"
                           "H-representation\n"
                           "linearity 1 2\n"
                           "maximize\n"
                           "begin\n"
                           " 3 4 rational\n"
                           " 1 -1 0 0   # trailing comment\n"
                           " 1/2 0\n"
                           "   -1 0\n"
                           "*  a comment inside the rows\n"
                           " 1 0 0 -1\n"
                           "end\n"
                           "minimize\n"
                           " 0 1 1 1\n"
                           "linearity 1 3\n");
    // The entries are stored row by row, so the wrapped row "1/2 0" and "-1 0" fills positions 4
    // to 7.
    EXPECT_EQ(p.kind, representation::h);
    EXPECT_EQ(p.name, "my polytope");
    ASSERT_EQ(p.nrows, 3u);
    ASSERT_EQ(p.ncols, 4u);
    EXPECT_EQ(p.entries, (std::vector<double>{1, -1, 0, 0, 0.5, 0, -1, 0, 1, 0, 0, -1}));
    // Index 4 is row 1, column 0 of four columns: 1 * 4 + 0.
    EXPECT_EQ(p.exact.value(4), mpq_class(1, 2));
    // The first number after 'linearity' is a count and the rest are row numbers from 1; they are
    // kept from 0, so "1 2" and "1 3" add up to {1, 2}.
    EXPECT_EQ(p.linearity, (std::vector<std::size_t>{1, 2}));
    EXPECT_FALSE(p.nonnegative);
    // maximize and minimize ask for linear programs: one warning each, at its line.
    ASSERT_EQ(p.warnings.size(), 2u);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(p.warnings[0].rfind("in.ine:5: option 'maximize' is not carried out", 0), 0u)
        << p.warnings[0];
    EXPECT_EQ(p.warnings[1].rfind("in.ine:14: option 'minimize' is not carried out", 0), 0u)
        << p.warnings[1];
}

TEST(ReadRepresentation, WarnsOnceForEachOptionOfOtherToolsItDoesNotCarryOut)
{
    const problem p = read("cube\nH-representation\nincidence\nbegin\n1 2 integer\n1 1\nend\n"
                           "adjacency\nincidence\nprintcobasis 10\nlexmin\nnonnegative\n"
                           "linearity 1 1\n");
    // Cuts each warning down to its place and option. A warning without the phrase stays whole,
    // since substr then runs to the end, and the comparison shows it.
    std::vector<std::string> starts;
    for (const std::string& warning : p.warnings)
        starts.push_back(warning.substr(0, warning.find(" is not carried out")));
    EXPECT_EQ(starts, (std::vector<std::string>{
                          "in.ine:3: option 'incidence'", "in.ine:8: option 'adjacency'",
                          "in.ine:10: option 'printcobasis'", "in.ine:11: option 'lexmin'"}));
    EXPECT_NE(p.warnings[3].find("use --lexmin"), std::string::npos) << p.warnings[3];
    // A name line that happens to be a word of that list is a name.
    EXPECT_TRUE(read("redund\nbegin\n1 2 integer\n1 1\nend\n").warnings.empty());
}

TEST(ReadProblem, KeepsExactValuesAndRecordsTheFirstEntryBeyondDouble)
{
    const problem p = read("begin\n2 3 real\n0.1 1/3 2e400\n1 -3e500 7\nend\n");
    EXPECT_EQ(p.exact.value(0), mpq_class(1, 10));
    EXPECT_EQ(p.exact.value(1), mpq_class(1, 3));
    // The exact value survives in full: a 2 followed by 400 zeros.
    EXPECT_EQ(p.exact.value(2), mpq_class(mpz_class("2" + std::string(400, '0'))));
    EXPECT_EQ(p.entries[0], 0.1);
    EXPECT_EQ(p.double_error_line, 3u);
    EXPECT_EQ(p.double_error, "number '2e400' is beyond the range of double");
    EXPECT_TRUE(read("1 2\n").double_error.empty());
}

TEST(ReadRepresentation, KeywordsAndOverridesDecideTheKind)
{
    const std::string v_file = "V-representation\nbegin\n1 2 integer\n1 5\nend\n";
    const std::string bare = "begin\n1 2 integer\n1 5\nend\n";
    EXPECT_EQ(read(v_file).kind, representation::v);
    // With 'begin' but no keyword the kind falls back to H; without 'begin', as in the last check,
    // the text is a plain matrix.
    EXPECT_EQ(read(bare).kind, representation::h);
    // An explicit choice wins over the keyword in the file.
    EXPECT_EQ(read(v_file, format_choice::hrep).kind, representation::h);
    EXPECT_EQ(read(bare, format_choice::vrep).kind, representation::v);
    EXPECT_EQ(read("1 2\n3 4\n").kind, representation::plain);
}

TEST(ReadRepresentation, StarredRowCountReadsRowsUpToEnd)
{
    // The size line that tools write when they count rows only while writing.
    const problem p = read("V-representation\nbegin\n***** 3 rational\n1 0 0\n1 1 0\n0 0 1\nend\n");
    // The count comes from the rows found before 'end', while the column count is still taken from
    // the size line.
    EXPECT_EQ(p.nrows, 3u);
    EXPECT_EQ(p.ncols, 3u);
}

TEST(ReadRepresentation, NonnegativeAppliesToHAndIsOnlyWarnedAboutForV)
{
    EXPECT_TRUE(read("nonnegative\nbegin\n1 2 integer\n1 -1\nend\n").nonnegative);
    const problem v = read("V-representation\nbegin\n1 2 integer\n1 1\nend\nnonnegative\n");
    EXPECT_FALSE(v.nonnegative);
    ASSERT_EQ(v.warnings.size(), 1u);
    EXPECT_NE(v.warnings[0].find("in.ine:6:"), std::string::npos) << v.warnings[0];
}

// One malformed text, the line the error must blame, and a piece of the message that must occur in
// it.
struct error_case {
    const char* text;
    format_choice choice;
    std::size_t line;
    const char* fragment;
};

TEST(ReadRepresentation, ReportsTheLineAndWhatIsWrong)
{
    const auto detect = format_choice::detect;
    const error_case cases[] = {
        {"begin\n2 3 integer\n1 2\n1 2 3\nend\n", detect, 3, "row 1 has 2 numbers, expected 3"},
        {"begin\n2 3 integer\n1 2 3 4\n1 2 3\nend\n", detect, 3, "row 1 has 4 numbers, expected 3"},
        {"begin\n2 3 integer\n1 2 3\n1 2\nend\n", detect, 4, "row 2 has only 2 of 3 numbers"},
        {"begin\n3 3 integer\n1 2 3\nend\n", detect, 4,
         "found 1 rows, but the size line (line 2) says 3"},
        {"begin\n1 3 integer\n1 2 3\n4 5 6\nend\n", detect, 4, "more rows than the 1"},
        {"begin\n1 3 integer\n1 x 3\nend\n", detect, 3, "bad number 'x'"},
        {"begin\n1 3 real\n1 nan 3\nend\n", detect, 3, "'nan' is not a finite number"},
        {"begin\n1 3 real\n1 -inf 3\nend\n", detect, 3, "'-inf' is not a finite number"},
        {"begin\n1 3 real\n1 1e10001 3\nend\n", detect, 3, "more than 10000 digits"},
        {"begin\n1 2 rational\n1 1/0\nend\n", detect, 3, "zero denominator"},
        {"linearity 1 3\nbegin\n2 2 integer\n1 0\n0 1\nend\n", detect, 1,
         "linearity row 3 is out of range 1..2"},
        {"begin\n2 2 integer\n1 0\n0 1\nend\nlinearity 1 0\n", detect, 6,
         "linearity row 0 is out of range"},
        {"linearity 2 1\nbegin\n2 2 integer\n1 0\n0 1\nend\n", detect, 1,
         "linearity says 2 rows but lists 1"},
        {"linearity 1 x\nbegin\n1 2 integer\n1 0\nend\n", detect, 1, "bad linearity row number"},
        {"H-representation\n2 2 integer\n1 0\n", detect, 3, "missing 'begin'"},
        {"1 0\n0 1\n", format_choice::hrep, 2, "missing 'begin'"},
        {"", format_choice::vrep, 1, "missing 'begin'"},
        {"begin\n2 2 integer\n1 0\n0 1\n", detect, 4, "missing 'end'"},
        {"begin\n", detect, 1, "missing the size line"},
        {"begin\n2 2 complex\n1 0\n0 1\nend\n", detect, 2, "unknown number type 'complex'"},
        {"begin\n2 integer\nend\n", detect, 2, "bad column count"},
        {"begin\n-2 2 integer\nend\n", detect, 2, "bad row count"},
        {"begin\n0 0 integer\nend\n", detect, 2, "at least 1"},
        {"begin\n1 99999999999 integer\nend\n", detect, 2, "more than 100000 columns"},
        {"V-representation\nH-representation\nbegin\n", detect, 2,
         "H-representation after V-representation on line 1"},
        {"1 2\n1 2 3\n", detect, 2, "row 2 has 3 numbers, expected 2 as on line 1"},
        {"1 2\n1 two\n", detect, 2, "bad number 'two'"},
    };
    for (const auto& c : cases) {
        try {
            read(c.text, c.choice);
            // Reached only if the reader accepted the text; the loop then goes on to the next
            // case.
            ADD_FAILURE() << "no error for:\n" << c.text;
        } catch (const input_error& error) {
            EXPECT_EQ(error.line(), c.line) << error.what() << "\nfor:\n" << c.text;
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos)
                << error.what() << "\nexpected: " << c.fragment;
            // The message must open with the same line that line() returns, so the two cannot
            // drift apart.
            EXPECT_EQ(std::string(error.what()).rfind("in.ine:" + std::to_string(c.line) + ": ", 0),
                      0u)
                << error.what();
        }
    }
}

TEST(ReadRepresentation, AWrappedFileBlamesTheLineWhereARowOverruns)
{
    // Once rows are known to wrap, a short line is no longer an error by itself.
    const std::string text = "begin\n2 4 integer\n1 2\n3 4\n1 2\n3 4 5\nend\n";
    try {
        read(text);
        ADD_FAILURE() << "no error";
    } catch (const input_error& error) {
        EXPECT_EQ(error.line(), 6u) << error.what();
        EXPECT_NE(std::string(error.what()).find("row 2 (from line 5) ends inside this line"),
                  std::string::npos)
            << error.what();
    }
}

TEST(ReadRepresentation, SurvivesArbitraryDamageToAValidFile)
{
    // Whatever bytes come in, the reader returns a problem or throws
    // input_error; sanitizer builds check that it reads nothing out of bounds.
    const std::string valid = "name\nH-representation\nlinearity 1 2\nbegin\n***** 3 rational\n"
                              " 1 -1/2 0\n 2 0 -1.5e1\n 0 1 1\nend\nnonnegative\n";
    // The string holds a zero byte, so its length must come from sizeof, less one for the
    // terminator; strlen would stop early and never pick 0xff.
    const char alphabet[] = "0123456789 \n\t-+./eE*#abegindlr\x00\xff";
    // The seed differs on each run; the trace prints it with a failure so that the same edits can
    // be repeated.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int trial = 0; trial < 3000; ++trial) {
        // Each trial starts again from the valid text and makes one to six edits, so damage does
        // not pile up and much of the structure remains.
        std::string text = valid;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            // The extra position lets an insertion append at the end. Erasing and overwriting need
            // an existing character, hence their size checks.
            const std::size_t pos = random() % (text.size() + 1);
            const char c = alphabet[random() % (sizeof alphabet - 1)];
            switch (random() % 3) {
            case 0: text.insert(pos, 1, c); break;
            case 1:
                if (pos < text.size())
                    text.erase(pos, 1);
                break;
            default:
                if (pos < text.size())
                    text[pos] = c;
                break;
            }
        }
        try {
            const problem p = read(text);
            // Whatever was accepted must be a full matrix, and each linearity row must be usable
            // as an index from 0. An input_error is an equally good outcome; another exception
            // type would escape and fail the test.
            ASSERT_EQ(p.entries.size(), p.nrows * p.ncols);
            for (std::size_t row : p.linearity)
                ASSERT_LT(row, p.nrows);
        } catch (const input_error&) {
        }
    }
}

}  // namespace
