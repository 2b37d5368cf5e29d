// Writing plain sections of rows.
#include "io/format_number.hpp"
#include "io/row_text.hpp"
#include "io/write_output.hpp"

#include <string>

namespace vorlith::io {
namespace {

template <class Number>
void write_table(std::ostream& out, const std::vector<Number>& entries, std::size_t nrows,
                 std::size_t ncols, unsigned threads)
{
    write_rows(out, nrows, threads, [&](std::size_t i, std::string& text) {
        for (std::size_t j = 0; j < ncols; ++j) {
            if (j != 0)
                text += ' ';
            text += format_number(entries[i * ncols + j]);
        }
        text += '\n';
    });
}

template <class Number>
void write_numbers(std::ostream& out, const output_block& block, const number_rows<Number>& numbers,
                   unsigned threads)
{
    out << "# rays " << block.nrows << ' ' << block.ncols << '\n';
    write_table(out, numbers.rows, block.nrows, block.ncols, threads);
    out << "# lineality " << block.nlineality << ' ' << block.ncols << '\n';
    write_table(out, numbers.lineality, block.nlineality, block.ncols, threads);
    if (block.has_values) {
        out << "# values " << block.nrows << ' ' << block.value_rows.size() << " (input rows";
        for (std::size_t r : block.value_rows)
            out << ' ' << r;
        out << ")\n";
        write_table(out, numbers.values, block.nrows, block.value_rows.size(), threads);
    }
}

}  // namespace

void write_plain(std::ostream& out, const output_block& block, unsigned threads)
{
    if (!block.comment.empty())
        out << "# " << block.comment << '\n';
    if (block.numbers == arithmetic::exact)
        write_numbers(out, block, block.exact, threads);
    else
        write_numbers(out, block, block.real, threads);
    if (block.has_edges) {
        out << "# edges " << block.edges.size() << '\n';
        for (const auto& [a, b] : block.edges)
            out << a << ' ' << b << '\n';
    }
    if (block.has_stats)
        out << "# arithmetic " << arithmetic_name(block.numbers) << "\n# rays constructed "
            << block.stats.rays_constructed << "\n# edges constructed "
            << block.stats.edges_constructed << "\n# seconds " << format_number(block.stats.seconds)
            << '\n';
}

}  // namespace vorlith::io
