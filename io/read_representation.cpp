// H- and V-representations. Rows are read as a stream of numbers, so a row may
// wrap over several lines as the tools of the field write long rows; but a row
// must end at the end of a line, which is what lets a short or long row be
// reported at its own line instead of shifting every row after it.
#include "io/input_error.hpp"
#include "io/parse_number.hpp"
#include "io/quote_token.hpp"
#include "io/read_problem.hpp"
#include "io/text_lines.hpp"

#include <algorithm>
#include <optional>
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
                while (!name.empty() && (name.back() == ' ' || name.back() == '\t' ||
                                         name.back() == '\r'))
                    name.remove_suffix(1);
                while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
                    name.remove_prefix(1);
                result_.name = std::string(name);
            }
            named = true;
        }
        fail(last_line(), "missing 'begin'");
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
    }

    void read_rows()
    {
        const std::size_t n = result_.ncols;
        std::size_t in_row = 0;        // numbers of the current row read so far
        std::size_t row_line = 0;      // the line on which the current row starts
        std::size_t on_first_line = 0; // how many of its numbers stand on that line
        bool wrapped = false;          // some earlier row spanned several lines
        while (next_tokens()) {
            if (tokens_.front() == "end") {
                if (in_row != 0)
                    fail(row_line, "row " + text_of(result_.nrows + 1) + " has only " +
                                       text_of(in_row) + " of " + text_of(n) + " numbers");
                if (declared_rows_ && result_.nrows != *declared_rows_)
                    fail(line_.number, "found " + text_of(result_.nrows) +
                                           " rows, but the size line (line " +
                                           text_of(size_line_) + ") says " +
                                           text_of(*declared_rows_));
                return;
            }
            for (std::size_t k = 0; k < tokens_.size(); ++k) {
                if (in_row == 0) {
                    if (declared_rows_ && result_.nrows == *declared_rows_)
                        fail(line_.number, "more rows than the " + text_of(*declared_rows_) +
                                               " of the size line (line " +
                                               text_of(size_line_) + ")");
                    row_line = line_.number;
                }
                const parsed_number number = parse_number(tokens_[k]);
                if (!number.ok)
                    fail(line_.number, number.error);
                result_.entries.push_back(number.value);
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
            fail(row_line, "row " + row + " has " + text_of(on_first_line) +
                               " numbers, expected " + n);
        fail(line_.number, "row " + row + " (from line " + text_of(row_line) +
                               ") ends inside this line; rows have " + n + " numbers");
    }

    void read_trailer()
    {
        // Options of other tools follow 'end'; the two that change the meaning of
        // the rows are honoured, the others skipped.
        while (next_tokens()) {
            if (tokens_.front() == "linearity")
                read_linearity();
            else if (tokens_.front() == "nonnegative")
                nonnegative_line_ = line_.number;
        }
    }

    void finish()
    {
        result_.kind = forced_ != representation::plain ? forced_ : keyword_;
        const std::size_t m = result_.nrows;
        for (const auto& [line, row] : linearity_) {
            if (row < 1 || row > m)
                fail(line, "linearity row " + text_of(row) + " is out of range " +
                               (m == 0 ? std::string("(there are no rows)")
                                       : "1.." + text_of(m)));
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
    std::vector<linearity_entry> linearity_;
    std::optional<std::size_t> declared_rows_;
    std::size_t size_line_ = 0;
    std::size_t nonnegative_line_ = 0;
};

}  // namespace

problem read_representation(std::string_view text, const std::string& source,
                            representation kind)
{
    return representation_reader(text, source, kind).read();
}

}  // namespace vorlith::io
