// Writing an H- or V-representation.
#include "io/format_number.hpp"
#include "io/row_text.hpp"
#include "io/write_output.hpp"

#include <string>
#include <vector>

namespace vorlith::io {
namespace {

// Rows of ncols entries, each entry after a blank; fill(i, entries) makes
// the entries of row i and prefix(i, text) starts its text.
template <class Number, class Fill, class Prefix>
void write_table(std::ostream& out, const Fill& fill, std::size_t nrows, std::size_t ncols,
                 unsigned threads, const Prefix& prefix)
{
    // The row's text is built in a string that write_rows passes in, not on out, so rows can be
    // made on several threads. fill and prefix are shared by those threads and must not change
    // common state.
    write_rows(out, nrows, threads, [&](std::size_t i, std::string& text) {
        // The buffer belongs to this one call; a buffer shared between rows could be overwritten
        // by another thread.
        row_entries<Number> entries(ncols);
        fill(i, entries.data());
        prefix(i, text);
        for (std::size_t j = 0; j < ncols; ++j) {
            // A blank goes before the first entry too, so entries 1 and -2 give " 1 -2", and a
            // prefix needs no blank of its own at its end.
            text += ' ';
            append_number(text, entries.data()[j]);
        }
        text += '\n';
    });
}

const auto no_prefix = [](std::size_t, std::string&) {};

// The size line's number type: what the peers expect of entries like these.
const char* number_type(const number_rows<double>&) { return "real"; }

// The size line holds a single type, so one flag answers for all the rows.
const char* number_type(const number_rows<Moravex::exact_rational>& numbers)
{
    return numbers.integral ? "integer" : "rational";
}

template <class Number>
void write_numbers(std::ostream& out, const output_block& block, const number_rows<Number>& numbers,
                   unsigned threads)
{
    // Lineality rows count as rows here: 4 rows, 1 lineality row and 3 integral exact columns give
    // " 5 3 integer".
    out << "begin\n"
        << ' ' << block.nrows + block.nlineality << ' ' << block.ncols << ' '
        << number_type(numbers) << '\n';
    write_table<Number>(out, numbers.rows, block.nrows, block.ncols, threads, no_prefix);
    // These rows must come last, because the linearity line in write_cdd refers to them by the
    // positions after block.nrows.
    write_table<Number>(out, rows_in(numbers.lineality, block.ncols), block.nlineality, block.ncols,
                        threads, no_prefix);
    out << "end\n";

    if (block.has_values) {
        out << "* values: for each row, the values of input rows";
        for (std::size_t r : block.value_rows)
            out << ' ' << r;
        out << " at it\n";
        write_table<Number>(out, numbers.values, block.nrows, block.value_rows.size(), threads,
                            [](std::size_t i, std::string& text) {
                                // Row numbers count from 1 here as in the linearity line, so row 0
                                // with values 0 and 2 reads "* 1: 0 2".
                                text += "* ";
                                text += std::to_string(i + 1);
                                text += ':';
                            });
    }
}

}  // namespace

void write_cdd(std::ostream& out, const output_block& block, unsigned threads)
{
    if (!block.comment.empty())
        out << "* " << block.comment << '\n';
    out << representation_keyword(block.kind) << '\n';
    // With 4 rows and 2 lineality rows this line is "linearity 2 5 6"; without lineality it is
    // left out.
    if (block.nlineality != 0) {
        out << "linearity " << block.nlineality;
        for (std::size_t k = 0; k < block.nlineality; ++k)
            out << ' ' << block.nrows + k + 1;
        out << '\n';
    }
    if (block.numbers == arithmetic::exact)
        write_numbers(out, block, block.exact, threads);
    else
        write_numbers(out, block, block.real, threads);
    if (block.has_edges) {
        out << "* edges: " << block.edges.size() << " pairs of adjacent rows\n";
        // The pair is written as stored, with no 1 added as for the values.
        for (const auto& [a, b] : block.edges)
            out << "* " << a << ' ' << b << '\n';
    }
    if (block.has_stats)
        out << "* arithmetic: " << arithmetic_name(block.numbers)
            << "\n* rays constructed: " << block.stats.rays_constructed
            << "\n* edges constructed: " << block.stats.edges_constructed
            << "\n* seconds: " << format_number(block.stats.seconds) << '\n';
    if (block.has_stats && !block.stats.answered_by.empty())
        out << "* answered by: " << block.stats.answered_by << '\n';
}

}  // namespace vorlith::io
