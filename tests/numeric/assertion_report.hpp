// Death-test support: the exact text that a failed assertion leaves on the
// standard error stream, and a table row naming one assertion site.
#ifndef VORLITH_TESTS_NUMERIC_ASSERTION_REPORT_HPP
#define VORLITH_TESTS_NUMERIC_ASSERTION_REPORT_HPP

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace numeric_test {

/// Matches the whole error-stream text of a failed assertion. The line number
/// may be any decimal number; when line_out is given, the parent process
/// stores the number it saw there, so that two sites can be told apart.
class assertion_report_matcher : public testing::MatcherInterface<const std::string&> {
public:
    assertion_report_matcher(const std::string& before, const std::string& expression,
                             const std::string& source, unsigned* line_out)
        : head_(before + "\nMoravex assertion failed.\n\tSource: " + source + "\n\tLine: "),
          tail_("\n\tExpression: " + expression +
                "\nAdditional information:\nMoravex exception \"Moravex::assert_failed\""
                "\nPress Enter key for exit."),
          line_out_(line_out)
    {
    }

    bool MatchAndExplain(const std::string& text,
                         testing::MatchResultListener* listener) const override
    {
        if (text.size() < head_.size() + tail_.size() + 1 ||
            text.compare(0, head_.size(), head_) != 0 ||
            text.compare(text.size() - tail_.size(), tail_.size(), tail_) != 0) {
            *listener << "which is not the expected report";
            return false;
        }
        const std::string digits =
            text.substr(head_.size(), text.size() - head_.size() - tail_.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') {
            *listener << "whose line \"" << digits << "\" is not a decimal number";
            return false;
        }
        if (line_out_ != nullptr)
            *line_out_ = static_cast<unsigned>(std::stoul(digits));
        return true;
    }

    void DescribeTo(std::ostream* os) const override
    {
        *os << "is exactly the report " << testing::PrintToString(head_ + "<line>" + tail_);
    }

private:
    std::string head_;
    std::string tail_;
    unsigned* line_out_;
};

inline testing::Matcher<const std::string&> assertion_report(const std::string& expression,
                                                             const std::string& source,
                                                             unsigned* line_out = nullptr)
{
    return testing::MakeMatcher(new assertion_report_matcher("", expression, source, line_out));
}

/// The report preceded by other text that the failing call wrote first.
inline testing::Matcher<const std::string&> assertion_report_after(const std::string& before,
                                                                   const std::string& expression,
                                                                   const std::string& source)
{
    return testing::MakeMatcher(new assertion_report_matcher(before, expression, source, nullptr));
}

/// Standard input at end of file, so that the wait for a key returns at once.
inline void stdin_at_eof()
{
    if (std::freopen("/dev/null", "r", stdin) == nullptr)
        std::_Exit(99);
}

/// One assertion site: a call that must fail it, the expression text and the
/// source file that the report names.
struct assertion_site {
    const char* name;
    void (*call)();
    const char* expression;
    const char* source;
};

inline void PrintTo(const assertion_site& site, std::ostream* os) { *os << site.name; }

inline std::string site_name(const testing::TestParamInfo<assertion_site>& info)
{
    return info.param.name;
}

/// The call writes the site's report, and the process aborts.
inline void expect_assertion_failure(const assertion_site& site, unsigned* line_out = nullptr)
{
    EXPECT_EXIT(
        {
            stdin_at_eof();
            site.call();
        },
        testing::KilledBySignal(SIGABRT), assertion_report(site.expression, site.source, line_out));
}

/// Suite of death tests over a table of sites: each file aliases this fixture.
class assertion_site_test : public testing::TestWithParam<assertion_site> {};

}  // namespace numeric_test

#endif  // VORLITH_TESTS_NUMERIC_ASSERTION_REPORT_HPP
