// Writing an H- or V-representation.
#include "io/format_number.hpp"
#include "io/write_output.hpp"

namespace vorlith::io {
namespace {

void write_row(std::ostream& out, const std::vector<double>& entries, std::size_t row,
               std::size_t ncols)
{
    for (std::size_t j = 0; j < ncols; ++j)
        out << ' ' << format_number(entries[row * ncols + j]);
    out << '\n';
}

}  // namespace

void write_cdd(std::ostream& out, const output_block& block)
{
    if (!block.comment.empty())
        out << "* " << block.comment << '\n';
    out << representation_keyword(block.kind) << '\n';
    if (block.nlineality != 0) {
        out << "linearity " << block.nlineality;
        for (std::size_t k = 0; k < block.nlineality; ++k)
            out << ' ' << block.nrows + k + 1;
        out << '\n';
    }
    out << "begin\n"
        << ' ' << block.nrows + block.nlineality << ' ' << block.ncols << " real\n";
    for (std::size_t i = 0; i < block.nrows; ++i)
        write_row(out, block.rows, i, block.ncols);
    for (std::size_t i = 0; i < block.nlineality; ++i)
        write_row(out, block.lineality, i, block.ncols);
    out << "end\n";

    if (block.has_values) {
        out << "* values: for each row, the values of input rows";
        for (std::size_t r : block.value_rows)
            out << ' ' << r;
        out << " at it\n";
        const std::size_t q = block.value_rows.size();
        for (std::size_t i = 0; i < block.nrows; ++i) {
            out << "* " << i + 1 << ':';
            write_row(out, block.values, i, q);
        }
    }
    if (block.has_edges) {
        out << "* edges: " << block.edges.size() << " pairs of adjacent rows\n";
        for (const auto& [a, b] : block.edges)
            out << "* " << a << ' ' << b << '\n';
    }
    if (block.has_stats)
        out << "* rays constructed: " << block.stats.rays_constructed
            << "\n* edges constructed: " << block.stats.edges_constructed
            << "\n* seconds: " << format_number(block.stats.seconds) << '\n';
}

}  // namespace vorlith::io
