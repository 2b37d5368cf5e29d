// The error classes' texts, and the failure sequence of MORAVEX_ASSERT with
// every state that standard input can be in.
#include "numeric/assert.hpp"
#include "numeric/exception.hpp"

#include "assertion_report.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace numeric_test {

// Records what reaches add_information, to show that add_location goes through it.
class recording_exception : public Moravex::exception {
public:
    void add_information(const std::string& text) override
    {
        seen.push_back(text);
        Moravex::exception::add_information(text);
    }
    std::vector<std::string> seen;
};

class fixed_message : public Moravex::exception {
public:
    std::string message() const override { return "fixed"; }
};

namespace {

const std::string exception_head = "Moravex exception \"Moravex::exception\"";

TEST(ExceptionTest, MessageListsItemsInOrderAfterTheClassName)
{
    Moravex::exception e;
    EXPECT_EQ(e.message(), exception_head);
    e.add_information("A");
    e.add_information("B");
    EXPECT_EQ(e.message(), exception_head + "\nA\nB");
}

TEST(ExceptionTest, AddLocationBuildsOneItem)
{
    struct location_case {
        const char* description;
        const char* item;
    };
    const location_case cases[] = {
        {"", "Location:\n\tSource: f\n\tLine: 12"},
        {"d", "Location:\n\tSource: f\n\tLine: 12\n\tDescription: d"},
    };
    for (const location_case& c : cases) {
        SCOPED_TRACE(c.description);
        recording_exception e;
        e.add_location("f", 12, c.description);
        EXPECT_EQ(e.seen, std::vector<std::string>{c.item});
        EXPECT_EQ(e.message(), "Moravex exception \"numeric_test::recording_exception\"\n" +
                                   std::string(c.item));
    }
}

TEST(ExceptionTest, OutputWritesTheVirtualMessage)
{
    Moravex::exception plain;
    plain.add_information("A");
    std::ostringstream out;
    plain.output(out);
    EXPECT_EQ(out.str(), exception_head + "\nA");

    fixed_message derived;
    std::ostringstream derived_out;
    static_cast<const Moravex::exception&>(derived).output(derived_out);
    EXPECT_EQ(derived_out.str(), "fixed");
}

TEST(AssertFailedTest, MessageIsTheReport)
{
    Moravex::assert_failed failure("x < 1", "numeric/example.hpp", 42);
    const std::string report =
        "Moravex assertion failed.\n\tSource: numeric/example.hpp\n\tLine: 42\n\tExpression: x < 1"
        "\nAdditional information:\nMoravex exception \"Moravex::assert_failed\"";
    std::ostringstream out;
    failure.output(out);
    EXPECT_EQ(out.str(), report);
    EXPECT_EQ(failure.message(), report);

    // Items follow the class name; the message stays the same text as the output,
    // also when asked through the base class.
    failure.add_information("A");
    const Moravex::exception& base = failure;
    std::ostringstream with_item;
    base.output(with_item);
    EXPECT_EQ(with_item.str(), report + "\nA");
    EXPECT_EQ(base.message(), with_item.str());
}

TEST(AssertTest, EvaluatesAHoldingExpressionOnce)
{
    int evaluations = 0;
    MORAVEX_ASSERT(++evaluations == 1);
    EXPECT_EQ(evaluations, 1);
}

bool fails_noisily()
{
    std::cerr << "evaluated";
    return false;
}

TEST(AssertDeathTest, EvaluatesAFailingExpressionOnceBeforeTheReport)
{
    EXPECT_EXIT(
        {
            stdin_at_eof();
            MORAVEX_ASSERT(fails_noisily());
        },
        testing::KilledBySignal(SIGABRT),
        assertion_report_after("evaluated", "fails_noisily()", "tests/numeric/exception_test.cpp"));
}

// A pipe on standard input whose write end stays open in the same process,
// so a read that wants more than the pipe holds would block.
void stdin_pipe_holding(const char* contents)
{
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[0], 0) != 0)
        std::_Exit(99);
    const ssize_t length = static_cast<ssize_t>(std::char_traits<char>::length(contents));
    if (write(ends[1], contents, static_cast<std::size_t>(length)) != length)
        std::_Exit(99);
}

struct stdin_case {
    const char* name;
    void (*prepare)();
    int signal;
};

// The report is complete before the wait for a key; one character ends the
// wait, and an input that is closed or at its end does not hold the process.
// An empty open pipe keeps it waiting until the alarm.
const stdin_case stdin_cases[] = {
    {"closed", [] { close(0); }, SIGABRT},
    {"at_end_of_file", [] { stdin_at_eof(); }, SIGABRT},
    {"one_character_waiting", [] { stdin_pipe_holding("x"); }, SIGABRT},
    {"nothing_typed_yet", [] { stdin_pipe_holding(""); }, SIGALRM},
};

void PrintTo(const stdin_case& c, std::ostream* os) { *os << c.name; }

class AssertStdinDeathTest : public testing::TestWithParam<stdin_case> {};

TEST_P(AssertStdinDeathTest, ReportsThenWaitsForOneCharacter)
{
    const stdin_case& c = GetParam();
    EXPECT_EXIT(
        {
            c.prepare();
            alarm(1);
            MORAVEX_ASSERT(1 + 1 == 3);
        },
        testing::KilledBySignal(c.signal),
        assertion_report("1 + 1 == 3", "tests/numeric/exception_test.cpp"));
}

std::string stdin_case_name(const testing::TestParamInfo<stdin_case>& param_info)
{
    return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(StdinStates, AssertStdinDeathTest, testing::ValuesIn(stdin_cases),
                         stdin_case_name);

}  // namespace
}  // namespace numeric_test
