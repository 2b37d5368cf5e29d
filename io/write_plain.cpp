// Writing plain sections of rows.
#include "io/format_number.hpp"
#include "io/row_text.hpp"
#include "io/write_output.hpp"

#include <string>
#include <vector>

namespace vorlith::io {
namespace {

// Rows of ncols entries; fill(i, entries) makes the entries of row i.
template <class Number, class Fill>
void write_table(std::ostream& out, const Fill& fill, std::size_t nrows, std::size_t ncols,
                 unsigned threads)
{
    // As rows may be made on several threads, each call has its own entries buffer and appends
    // only to the text it is given.
    write_rows(out, nrows, threads, [&](std::size_t i, std::string& text) {
        row_entries<Number> entries(ncols);
        fill(i, entries.data());
        for (std::size_t j = 0; j < ncols; ++j) {
            // Blanks stand only between entries, so 1, 0 and 2 give "1 0 2" with nothing ahead of
            // the first.
            if (j != 0)
                text += ' ';
            append_number(text, entries.data()[j]);
        }
        text += '\n';
    });
}

template <class Number>
void write_numbers(std::ostream& out, const output_block& block, const number_rows<Number>& numbers,
                   unsigned threads)
{
    // numbers.rows makes a row when called, and rows_in gives the stored lineality the same form,
    // so one write_table serves both.
    out << "# rays " << block.nrows << ' ' << block.ncols << '\n';
    write_table<Number>(out, numbers.rows, block.nrows, block.ncols, threads);
    // This heading is written even without lineality, as "# lineality 0 3" for 3 columns, so a
    // reader finds both sections each time and knows from the sizes how many lines follow.
    out << "# lineality " << block.nlineality << ' ' << block.ncols << '\n';
    write_table<Number>(out, rows_in(numbers.lineality, block.ncols), block.nlineality, block.ncols,
                        threads);
    if (block.has_values) {
        out << "# values " << block.nrows << ' ' << block.value_rows.size() << " (input rows";
        for (std::size_t r : block.value_rows)
            out << ' ' << r;
        out << ")\n";
        // The table has one line per ray and one column per input row named in the heading, in the
        // same order of columns as value_rows.
        write_table<Number>(out, numbers.values, block.nrows, block.value_rows.size(), threads);
    }
}

}  // namespace

void write_plain(std::ostream& out, const output_block& block, unsigned threads)
{
    if (!block.comment.empty())
        out << "# " << block.comment << '\n';
    // block.numbers decides which of the two sets of numbers is read; the other is not touched.
    if (block.numbers == arithmetic::exact)
        write_numbers(out, block, block.exact, threads);
    else
        write_numbers(out, block, block.real, threads);
    if (block.has_edges) {
        // Present but empty edges still give "# edges 0", which differs from edges that were not
        // asked for in the block, where no heading appears.
        out << "# edges " << block.edges.size() << '\n';
        for (const auto& [a, b] : block.edges)
            out << a << ' ' << b << '\n';
    }
    if (block.has_stats)
        out << "# arithmetic " << arithmetic_name(block.numbers) << "\n# rays constructed "
            << block.stats.rays_constructed << "\n# edges constructed "
            << block.stats.edges_constructed << "\n# seconds " << format_number(block.stats.seconds)
            << '\n';
    if (block.has_stats && !block.stats.answered_by.empty())
        out << "# answered by " << block.stats.answered_by << '\n';
}

}  // namespace vorlith::io
