// H- and V-representations. Rows are read as a stream of numbers, so a row may
// wrap over several lines as the tools of the field write long rows; but a row
// must end at the end of a line, which is what lets a short or long row be
// reported at its own line instead of shifting every row after it.
#include "io/input_error.hpp"
#include "io/option_words.hpp"
#include "io/parse_number.hpp"
#include "io/quote_token.hpp"
#include "io/read_problem.hpp"
#include "io/text_lines.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vorlith::io {
namespace {

constexpr std::size_t max_rows = 1000000000;

// A row or count number: digits only, at most limit.
std::optional<std::size_t> parse_count(std::string_view token, std::size_t limit)
{
    if (token.empty() || token.size() > 12)
        return std::nullopt;
    std::size_t value = 0;
    for (char c : token) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (value > limit)
        return std::nullopt;
    return value;
}

bool only_stars(std::string_view token)
{
    return !token.empty() && token.find_first_not_of('*') == std::string_view::npos;
}

std::string text_of(std::size_t n) { return std::to_string(n); }

// The keywords that change what the rows mean. The tools of the field match
// them exactly and take 'V-Representation' for the problem's name, reading the
// file as an H-representation; a keyword in another case is therefore refused
// rather than read in either of the two ways.
constexpr std::string_view case_sensitive_keywords[] = {"H-representation", "V-representation",
                                                        "begin", "linearity", "nonnegative"};

const std::string_view* keyword_in_other_case(std::string_view word)
{
    for (const std::string_view& keyword : case_sensitive_keywords)
        if (word != keyword && equals_ignoring_case(word, keyword))
            return &keyword;
    return nullptr;
}

bool is_lower_case_word(std::string_view word)
{
    return word.size() >= 2 &&
           word.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string_view::npos;
}

// Whether a and b differ by at most two letters inserted, removed or changed.
bool within_two_edits(std::string_view a, std::string_view b)
{
    constexpr std::size_t limit = 2;
    if (a.size() > b.size() + limit || b.size() > a.size() + limit || b.size() > 31)
        return false;
    std::size_t row[32];
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()] <= limit;
}

class representation_reader {
public:
    representation_reader(std::string_view text, const std::string& source, representation kind)
        : lines_(text), source_(source), forced_(kind)
    {
        result_.source = source;
    }

    problem read()
    {
        read_header();
        read_size_line();
        read_rows();
        read_trailer();
        finish();
        return std::move(result_);
    }

private:
    [[noreturn]] void fail(std::size_t line, const std::string& message) const
    {
        throw input_error(source_, line, message);
    }

    // The number of the last line, for errors found at the end of the text.
    std::size_t last_line() const { return std::max<std::size_t>(lines_.last_number(), 1); }

    bool next_tokens()
    {
        while (lines_.next(line_)) {
            split_tokens(line_.text, tokens_);
            if (!tokens_.empty())
                return true;
        }
        return false;
    }

    void read_linearity()
    {
        const auto count = tokens_.size() < 2 ? std::nullopt : parse_count(tokens_[1], max_rows);
        if (!count)
            fail(line_.number, "expected 'linearity K' followed by K row numbers");
        if (tokens_.size() - 2 != *count)
            fail(line_.number, "linearity says " + text_of(*count) + " rows but lists " +
                                   text_of(tokens_.size() - 2));
        for (std::size_t k = 2; k < tokens_.size(); ++k) {
            const auto row = parse_count(tokens_[k], max_rows);
            if (!row)
                fail(line_.number, "bad linearity row number " + quote_token(tokens_[k]));
            linearity_.push_back({line_.number, *row});
        }
    }

    void read_header()
    {
        bool named = false;
        std::size_t keyword_line = 0;
        while (next_tokens()) {
            const std::string_view word = tokens_.front();
            refuse_keyword_in_other_case(word);
            if (word == "begin")
                return;
            if (word == "H-representation" || word == "V-representation") {
                const representation kind =
                    word == "H-representation" ? representation::h : representation::v;
                if (keyword_line != 0 && kind != keyword_)
                    fail(line_.number, std::string(word) + " after " +
                                           representation_keyword(keyword_) + " on line " +
                                           text_of(keyword_line));
                keyword_ = kind;
                keyword_line = line_.number;
            } else if (word == "linearity") {
                read_linearity();
            } else if (word == "nonnegative") {
                nonnegative_line_ = line_.number;
            } else if (!named && keyword_line == 0) {
                // A leading line that is no keyword names the problem.
                std::string_view name = line_.text;
                while (!name.empty() &&
                       (name.back() == ' ' || name.back() == '\t' || name.back() == '\r'))
                    name.remove_suffix(1);
                while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
                    name.remove_prefix(1);
                result_.name = std::string(name);
            } else if (option_not_carried_out(word) && only_numbers_follow()) {
                warn_not_carried_out(word);
            } else if (looks_like_misspelt_option()) {
                warn_unknown_option(word);
            }
            named = true;
        }
        fail(last_line(), "missing 'begin'");
    }

    // A line of text may start with 'Begin' or 'Linearity'; it stands for the
    // keyword when nothing but row numbers follow.
    void refuse_keyword_in_other_case(std::string_view word) const
    {
        const std::string_view* keyword = keyword_in_other_case(word);
        if (keyword == nullptr)
            return;
        const bool representation = keyword->find("-representation") != std::string_view::npos;
        if (representation || tokens_.size() == 1 || only_row_numbers_follow())
            fail(line_.number, quote_token(word) + " is not a keyword; write '" +
                                   std::string(*keyword) +
                                   "' (the field's tools take this line for other text)");
    }

    // Lines before 'begin' other than the keywords describe the problem, in
    // any words; one that reads like 'linearity 1 4' with the keyword
    // misspelt ('linearty 1 4') would silently turn equations into inequalities.
    bool looks_like_misspelt_option() const
    {
        const std::string_view word = tokens_.front();
        return is_lower_case_word(word) && only_row_numbers_follow() && word != "linearity" &&
               word != "nonnegative" &&
               (within_two_edits(word, "linearity") || within_two_edits(word, "nonnegative"));
    }

    // An option line: the option and its arguments, not a sentence that
    // happens to start with an option's word.
    bool only_numbers_follow() const
    {
        for (std::size_t k = 1; k < tokens_.size(); ++k)
            if (!parse_number(tokens_[k]).ok)
                return false;
        return true;
    }

    bool only_row_numbers_follow() const
    {
        for (std::size_t k = 1; k < tokens_.size(); ++k)
            if (!parse_count(tokens_[k], max_rows))
                return false;
        return true;
    }

    // One warning for each option of the field's tools that asks for something
    // vorlith does not do, so that its absence from the output is no surprise.
    void warn_not_carried_out(std::string_view word)
    {
        const auto note = option_not_carried_out(word);
        if (!note || !warned_.insert(std::string(word)).second)
            return;
        result_.warnings.push_back(source_ + ":" + text_of(line_.number) + ": option '" +
                                   std::string(word) + "' " + *note);
    }

    void warn_unknown_option(std::string_view word)
    {
        if (is_option_of_the_field(word))
            return;
        result_.warnings.push_back(source_ + ":" + text_of(line_.number) + ": unknown option " +
                                   quote_token(word) + "; ignored");
    }

    void read_size_line()
    {
        // Tools that count rows while they write them put stars in place of the
        // row count ("***** 4 rational"); the rows then run up to 'end'.
        tokens_.clear();
        while (lines_.next(line_)) {
            std::string_view rest = line_.text;
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
                rest.remove_prefix(1);
            const std::size_t star_end = rest.find_first_of(" \t\r");
            if (only_stars(rest.substr(0, star_end)) && star_end != std::string_view::npos) {
                split_tokens(rest.substr(star_end), tokens_);
                if (tokens_.size() >= 2 && parse_count(tokens_[0], max_columns)) {
                    tokens_.insert(tokens_.begin(), std::string_view());
                    break;
                }
            }
            split_tokens(line_.text, tokens_);
            if (!tokens_.empty())
                break;
        }
        if (tokens_.empty())
            fail(last_line(), "missing the size line 'ROWS COLUMNS TYPE' after 'begin'");
        size_line_ = line_.number;
        if (tokens_.size() < 2 || tokens_.size() > 3)
            fail(line_.number, "expected the size line 'ROWS COLUMNS TYPE'");
        if (!tokens_[0].empty()) {
            const auto rows = parse_count(tokens_[0], max_rows);
            if (!rows)
                fail(line_.number, "bad row count " + quote_token(tokens_[0]));
            declared_rows_ = *rows;
        }
        const auto cols = parse_count(tokens_[1], max_columns);
        if (!cols) {
            if (parse_count(tokens_[1], ~std::size_t{0} / 10))
                fail(line_.number, "more than " + text_of(max_columns) + " columns");
            fail(line_.number, "bad column count " + quote_token(tokens_[1]));
        }
        if (*cols == 0)
            fail(line_.number, "the column count must be at least 1");
        result_.ncols = *cols;
        if (tokens_.size() == 3 && tokens_[2] != "integer" && tokens_[2] != "rational" &&
            tokens_[2] != "real")
            fail(line_.number, "unknown number type " + quote_token(tokens_[2]) +
                                   " (expected integer, rational or real)");
        integer_type_ = tokens_.size() == 3 && tokens_[2] == "integer";
    }

    void read_rows()
    {
        const std::size_t n = result_.ncols;
        // Room for the declared rows, but never more numbers than the rest of
        // the text can hold (two bytes each), whatever the size line claims.
        if (declared_rows_) {
            const std::size_t room = lines_.remaining() / 2;
            const std::size_t wanted = *declared_rows_ <= room / n ? *declared_rows_ * n : room;
            result_.exact.reserve(wanted);
            result_.entries.reserve(wanted);
        }
        std::size_t in_row = 0;         // numbers of the current row read so far
        std::size_t row_line = 0;       // the line on which the current row starts
        std::size_t on_first_line = 0;  // how many of its numbers stand on that line
        bool wrapped = false;           // some earlier row spanned several lines
        while (next_tokens()) {
            if (tokens_.front() == "end") {
                if (in_row != 0)
                    fail(row_line, "row " + text_of(result_.nrows + 1) + " has only " +
                                       text_of(in_row) + " of " + text_of(n) + " numbers");
                if (declared_rows_ && result_.nrows != *declared_rows_)
                    fail(line_.number, "found " + text_of(result_.nrows) +
                                           " rows, but the size line (line " + text_of(size_line_) +
                                           ") says " + text_of(*declared_rows_));
                return;
            }
            for (std::size_t k = 0; k < tokens_.size(); ++k) {
                if (in_row == 0) {
                    if (declared_rows_ && result_.nrows == *declared_rows_)
                        fail(line_.number, "more rows than the " + text_of(*declared_rows_) +
                                               " of the size line (line " + text_of(size_line_) +
                                               ")");
                    row_line = line_.number;
                }
                const parsed_entry number = parse_entry(tokens_[k], large_);
                if (!number.ok)
                    fail(line_.number, number.error);
                if (integer_type_)
                    check_integer_entry(tokens_[k]);
                result_.add_entry(number, large_, line_.number);
                ++in_row;
                if (line_.number == row_line)
                    on_first_line = in_row;
                if (in_row < n)
                    continue;
                if (k + 1 < tokens_.size())
                    report_row_not_ending_at_line_end(row_line, on_first_line, wrapped);
                wrapped = wrapped || row_line != line_.number;
                in_row = 0;
                ++result_.nrows;
            }
        }
        fail(last_line(), "missing 'end'");
    }

    // A decimal in a file of integers is refused: lrs refuses it too, and
    // cddlib's exact reader takes '1.5' for another number. A fraction p/q is
    // read as it stands, as both of them do, with one warning.
    void check_integer_entry(std::string_view token)
    {
        if (token.find_first_of(".eE") != std::string_view::npos)
            fail(line_.number, quote_token(token) + " is not an integer, but the size line (line " +
                                   text_of(size_line_) + ") says integer");
        if (!fraction_reported_ && token.find('/') != std::string_view::npos) {
            fraction_reported_ = true;
            result_.warnings.push_back(source_ + ":" + text_of(line_.number) + ": fraction " +
                                       quote_token(token) + " in a file whose size line (line " +
                                       text_of(size_line_) + ") says integer; read as a fraction");
        }
    }

    [[noreturn]] void report_row_not_ending_at_line_end(std::size_t row_line,
                                                        std::size_t on_first_line,
                                                        bool wrapped) const
    {
        const std::string row = text_of(result_.nrows + 1);
        const std::string n = text_of(result_.ncols);
        if (row_line == line_.number)
            fail(line_.number,
                 "row " + row + " has " + text_of(tokens_.size()) + " numbers, expected " + n);
        // In a file whose rows each fit on a line, the row that took numbers from
        // the next line is the short one.
        if (!wrapped)
            fail(row_line,
                 "row " + row + " has " + text_of(on_first_line) + " numbers, expected " + n);
        fail(line_.number, "row " + row + " (from line " + text_of(row_line) +
                               ") ends inside this line; rows have " + n + " numbers");
    }

    void read_trailer()
    {
        // Options of other tools follow 'end'; the two that change the meaning of
        // the rows are honoured, the others skipped, and words that are no option
        // of any tool, most often misspellings, said.
        while (next_tokens()) {
            const std::string_view word = tokens_.front();
            refuse_keyword_in_other_case(word);
            if (word == "linearity")
                read_linearity();
            else if (word == "nonnegative")
                nonnegative_line_ = line_.number;
            else if (option_not_carried_out(word))
                warn_not_carried_out(word);
            else if (!parse_number(word).ok)  // numbers are the arguments of an option above
                warn_unknown_option(word);
        }
    }

    void finish()
    {
        result_.kind = forced_ != representation::plain ? forced_ : keyword_;
        const std::size_t m = result_.nrows;
        for (const auto& [line, row] : linearity_) {
            if (row < 1 || row > m)
                fail(line, "linearity row " + text_of(row) + " is out of range " +
                               (m == 0 ? std::string("(there are no rows)") : "1.." + text_of(m)));
            result_.linearity.push_back(row - 1);
        }
        std::sort(result_.linearity.begin(), result_.linearity.end());
        result_.linearity.erase(std::unique(result_.linearity.begin(), result_.linearity.end()),
                                result_.linearity.end());
        if (nonnegative_line_ != 0) {
            if (result_.kind == representation::h)
                result_.nonnegative = true;
            else
                result_.warnings.push_back(source_ + ":" + text_of(nonnegative_line_) +
                                           ": 'nonnegative' applies to H-representations; "
                                           "ignored");
        }
    }

    struct linearity_entry {
        std::size_t line;
        std::size_t row;
    };

    line_cursor lines_;
    const std::string& source_;
    representation forced_;
    representation keyword_ = representation::h;
    problem result_;
    text_line line_;
    std::vector<std::string_view> tokens_;
    mpq_class large_;  // a number that does not fit in words, on its way to result_
    std::vector<linearity_entry> linearity_;
    std::optional<std::size_t> declared_rows_;
    std::size_t size_line_ = 0;
    std::size_t nonnegative_line_ = 0;
    std::set<std::string> warned_;  // options not carried out, each said once
    bool integer_type_ = false;
    bool fraction_reported_ = false;
};

}  // namespace

problem read_representation(std::string_view text, const std::string& source, representation kind)
{
    return representation_reader(text, source, kind).read();
}

}  // namespace vorlith::io
