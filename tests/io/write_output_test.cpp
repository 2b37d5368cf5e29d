// The writers' rows, which are formatted on several threads block by block:
// the text must be the same for every thread count, each row in its place.
#include "io/row_text.hpp"
#include "io/write_output.hpp"

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace {

using vorlith::io::output_block;

// Row i of nrows x 3 exact entries: i, -i/3 and, in row 1700, a number of
// forty digits; values (one input row) 2i.
output_block exact_block(std::size_t nrows)
{
    output_block block;
    block.kind = vorlith::io::representation::v;
    block.numbers = vorlith::io::arithmetic::exact;
    block.ncols = 3;
    block.nrows = nrows;
    block.has_values = true;
    block.value_rows = {4};
    std::vector<Moravex::exact_rational> rows;
    std::vector<Moravex::exact_rational> values;
    for (std::size_t i = 0; i < nrows; ++i) {
        const long k = static_cast<long>(i);
        rows.emplace_back(mpq_class(1));
        rows.emplace_back(mpq_class(k));
        mpq_class third(-k, 3);
        third.canonicalize();
        rows.emplace_back(i == 1700 ? mpq_class("1234567890123456789012345678901234567890")
                                    : third);
        values.emplace_back(mpq_class(2 * k));
    }
    block.exact.rows = vorlith::io::rows_of(std::move(rows), 3);
    block.exact.values = vorlith::io::rows_of(std::move(values), 1);
    block.exact.integral = false;
    return block;
}

// The lines of text.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

TEST(WriteOutput, RowsComeInTheirOrderOnEveryThreadCount)
{
    const std::size_t nrows = 40000;  // many blocks, more than one round of them on 8 threads
    const output_block block = exact_block(nrows);
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "cdd");
        auto write = [&](unsigned threads) {
            std::ostringstream out;
            if (plain)
                vorlith::io::write_plain(out, block, threads);
            else
                vorlith::io::write_cdd(out, block, threads);
            return out.str();
        };
        const std::string one = write(1);
        for (const unsigned threads : {2u, 8u})
            EXPECT_EQ(write(threads), one) << "threads " << threads;
        // Rows at the ends of blocks and the long number, in place: the cdd
        // text has 3 lines before row 0, the plain text 1.
        const std::vector<std::string> text = lines(one);
        const std::size_t first = plain ? 1 : 3;
        const std::string lead = plain ? "" : " ";
        ASSERT_GT(text.size(), first + nrows);
        EXPECT_EQ(text[first], lead + "1 0 0");
        EXPECT_EQ(text[first + 512], lead + "1 512 -512/3");
        EXPECT_EQ(text[first + 1700], lead + "1 1700 1234567890123456789012345678901234567890");
        EXPECT_EQ(text[first + nrows - 1], lead + "1 39999 -13333");
        if (!plain) {
            EXPECT_EQ(text[first + nrows + 2], "* 1: 0");
            EXPECT_EQ(text.back(), "* 40000: 79998");
        }
    }
}

// Each entry as GMP spells it, in rows wider than the writer keeps on its
// stack: words at their limits (a sign and 19 digits), just beyond them,
// zero, integers and fractions of both signs.
TEST(WriteOutput, EntriesAreSpeltAsGmpSpellsThemInRowsOfAnyWidth)
{
    const char* spellings[] = {"0",
                               "-7",
                               "5/6",
                               "-1/2",
                               "4611686018427387903",
                               "-4611686018427387903",
                               "4611686018427387904",
                               "1/4611686018427387903",
                               "-4611686018427387903/4611686018427387902",
                               "4611686018427387904/3",
                               "-1234567890123456789012345678901234567890/7"};
    const std::size_t count = sizeof spellings / sizeof spellings[0];
    for (const std::size_t ncols : {std::size_t{5}, std::size_t{32}, std::size_t{41}}) {
        SCOPED_TRACE("columns " + std::to_string(ncols));
        const std::size_t nrows = 3;
        std::vector<Moravex::exact_rational> rows;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < nrows; ++i) {
            std::string line;
            for (std::size_t j = 0; j < ncols; ++j) {
                const mpq_class q(spellings[(i * ncols + j) % count]);
                rows.emplace_back(q);
                line += ' ' + q.get_str();
            }
            expected.push_back(line);
        }
        output_block block;
        block.kind = vorlith::io::representation::h;
        block.numbers = vorlith::io::arithmetic::exact;
        block.ncols = ncols;
        block.nrows = nrows;
        block.exact.rows = vorlith::io::rows_of(std::move(rows), ncols);
        block.exact.integral = false;
        for (const unsigned threads : {1u, 4u}) {
            std::ostringstream out;
            vorlith::io::write_cdd(out, block, threads);
            const std::vector<std::string> text = lines(out.str());
            ASSERT_GE(text.size(), 3 + nrows);
            for (std::size_t i = 0; i < nrows; ++i)
                EXPECT_EQ(text[3 + i], expected[i]) << "row " << i << ", threads " << threads;
        }
    }
}

// A stream buffer that fails once `room` bytes are written, as a full disk does.
class failing_buffer : public std::streambuf {
public:
    explicit failing_buffer(std::size_t room) : room_(room) {}

protected:
    int_type overflow(int_type c) override
    {
        char one = traits_type::to_char_type(c);
        xsputn(&one, 1);
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        if (static_cast<std::size_t>(n) > room_)
            throw std::runtime_error("disk full");
        room_ -= static_cast<std::size_t>(n);
        return n;
    }

private:
    std::size_t room_;
};

// A row that cannot be formatted (an exhausted allocation on any thread) or
// a write that fails stops the writing with that error, on every thread
// count, whichever thread met it and however many blocks are under way.
TEST(WriteOutput, AFailedRowOrWriteEndsTheWritingWithItsError)
{
    struct failure_case {
        std::size_t failing_row;  // nrows: none
        std::size_t room;         // bytes the stream takes
    };
    constexpr std::size_t nrows = 50000;
    const failure_case cases[] = {
        {0, 1u << 30}, {30000, 1u << 30}, {nrows - 1, 1u << 30}, {nrows, 0}, {nrows, 100000}};
    for (const failure_case& c : cases)
        for (const unsigned threads : {1u, 3u, 8u}) {
            SCOPED_TRACE("row " + std::to_string(c.failing_row) + ", room " +
                         std::to_string(c.room) + ", threads " + std::to_string(threads));
            failing_buffer buffer(c.room);
            std::ostream out(&buffer);
            out.exceptions(std::ios::badbit | std::ios::failbit);
            EXPECT_THROW(vorlith::io::write_rows(out, nrows, threads,
                                                 [&](std::size_t i, std::string& text) {
                                                     if (i == c.failing_row)
                                                         throw std::bad_alloc();
                                                     text += std::to_string(i);
                                                     text += '\n';
                                                 }),
                         std::exception);
        }
}

}  // namespace
