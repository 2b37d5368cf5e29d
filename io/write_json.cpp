// Writing one JSON object.
#include "io/format_number.hpp"
#include "io/write_output.hpp"

#include <cmath>

namespace vorlith::io {
namespace {

// JSON has no infinities or NaN; such an entry can only come from a broken
// computation, and null keeps the document readable.
void write_value(std::ostream& out, double value)
{
    if (std::isfinite(value))
        out << format_number(value);
    else
        out << "null";
}

void write_matrix(std::ostream& out, const std::vector<double>& entries, std::size_t nrows,
                  std::size_t ncols)
{
    out << '[';
    for (std::size_t i = 0; i < nrows; ++i) {
        out << (i == 0 ? "\n    [" : ",\n    [");
        for (std::size_t j = 0; j < ncols; ++j) {
            if (j != 0)
                out << ", ";
            write_value(out, entries[i * ncols + j]);
        }
        out << ']';
    }
    out << (nrows == 0 ? "]" : "\n  ]");
}

const char* kind_name(representation kind)
{
    return kind == representation::plain ? "cone" : representation_keyword(kind);
}

}  // namespace

void write_json(std::ostream& out, const output_block& block)
{
    out << "{\n  \"representation\": \"" << kind_name(block.kind) << "\",\n"
        << "  \"empty\": " << (block.empty ? "true" : "false") << ",\n"
        << "  \"columns\": " << block.ncols << ",\n  \"rays\": ";
    write_matrix(out, block.rows, block.nrows, block.ncols);
    out << ",\n  \"lineality\": ";
    write_matrix(out, block.lineality, block.nlineality, block.ncols);
    if (block.has_values) {
        out << ",\n  \"value_rows\": [";
        for (std::size_t k = 0; k < block.value_rows.size(); ++k)
            out << (k == 0 ? "" : ", ") << block.value_rows[k];
        out << "],\n  \"values\": ";
        write_matrix(out, block.values, block.nrows, block.value_rows.size());
    }
    if (block.has_edges) {
        out << ",\n  \"edges\": [";
        for (std::size_t k = 0; k < block.edges.size(); ++k)
            out << (k == 0 ? "" : ", ") << '[' << block.edges[k].first << ", "
                << block.edges[k].second << ']';
        out << ']';
    }
    if (block.has_stats) {
        out << ",\n  \"stats\": {\"rays_constructed\": " << block.stats.rays_constructed
            << ", \"edges_constructed\": " << block.stats.edges_constructed << ", \"seconds\": ";
        write_value(out, block.stats.seconds);
        out << '}';
    }
    out << "\n}\n";
}

}  // namespace vorlith::io
