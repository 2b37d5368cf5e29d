// Writing plain sections of rows.
#include "io/format_number.hpp"
#include "io/write_output.hpp"

namespace vorlith::io {
namespace {

void write_rows(std::ostream& out, const std::vector<double>& entries, std::size_t nrows,
                std::size_t ncols)
{
    for (std::size_t i = 0; i < nrows; ++i) {
        for (std::size_t j = 0; j < ncols; ++j) {
            if (j != 0)
                out << ' ';
            out << format_number(entries[i * ncols + j]);
        }
        out << '\n';
    }
}

}  // namespace

void write_plain(std::ostream& out, const output_block& block)
{
    if (!block.comment.empty())
        out << "# " << block.comment << '\n';
    out << "# rays " << block.nrows << ' ' << block.ncols << '\n';
    write_rows(out, block.rows, block.nrows, block.ncols);
    out << "# lineality " << block.nlineality << ' ' << block.ncols << '\n';
    write_rows(out, block.lineality, block.nlineality, block.ncols);
    if (block.has_values) {
        out << "# values " << block.nrows << ' ' << block.value_rows.size() << " (input rows";
        for (std::size_t r : block.value_rows)
            out << ' ' << r;
        out << ")\n";
        write_rows(out, block.values, block.nrows, block.value_rows.size());
    }
    if (block.has_edges) {
        out << "# edges " << block.edges.size() << '\n';
        for (const auto& [a, b] : block.edges)
            out << a << ' ' << b << '\n';
    }
    if (block.has_stats)
        out << "# rays constructed " << block.stats.rays_constructed
            << "\n# edges constructed " << block.stats.edges_constructed << "\n# seconds "
            << format_number(block.stats.seconds) << '\n';
}

}  // namespace vorlith::io
