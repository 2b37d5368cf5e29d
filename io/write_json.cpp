// Writing one JSON object.
#include "io/format_number.hpp"
#include "io/write_output.hpp"

#include <cmath>
#include <vector>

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

// Integers of any size are JSON numbers; a fraction is the string "p/q", since
// a JSON number would be read back as the nearest double.
void write_value(std::ostream& out, const Moravex::exact_rational& value)
{
    if (is_integer(value))
        out << format_number(value);
    else
        out << '"' << format_number(value) << '"';
}

// fill(i, entries) makes the entries of row i.
template <class Number, class Fill>
void write_matrix(std::ostream& out, const Fill& fill, std::size_t nrows, std::size_t ncols)
{
    // One buffer serves all rows, since they are made in order on the calling thread. fill has to
    // set all ncols entries, or values of the row before would stay.
    std::vector<Number> entries(ncols);
    out << '[';
    for (std::size_t i = 0; i < nrows; ++i) {
        // The comma is written ahead of each row but the first, so none trails the last one, which
        // JSON forbids.
        out << (i == 0 ? "\n    [" : ",\n    [");
        fill(i, entries.data());
        for (std::size_t j = 0; j < ncols; ++j) {
            if (j != 0)
                out << ", ";
            write_value(out, entries[j]);
        }
        out << ']';
    }
    // No rows give "[]" on one line; otherwise the closing bracket goes on a line of its own.
    out << (nrows == 0 ? "]" : "\n  ]");
}

// Each member written here starts with its own comma and line break, so it relies on a finished
// member before it and leaves the last one open for whatever follows.
template <class Number>
void write_numbers(std::ostream& out, const output_block& block, const number_rows<Number>& numbers)
{
    out << ",\n  \"rays\": ";
    write_matrix<Number>(out, numbers.rows, block.nrows, block.ncols);
    out << ",\n  \"lineality\": ";
    write_matrix<Number>(out, rows_in(numbers.lineality, block.ncols), block.nlineality,
                         block.ncols);
    if (block.has_values) {
        // The two members belong together: a row of values has as many entries as value_rows has
        // numbers.
        out << ",\n  \"value_rows\": [";
        for (std::size_t k = 0; k < block.value_rows.size(); ++k)
            out << (k == 0 ? "" : ", ") << block.value_rows[k];
        out << "],\n  \"values\": ";
        write_matrix<Number>(out, numbers.values, block.nrows, block.value_rows.size());
    }
}

// The plain kind gets its own name here; the other kinds share the keyword that write_cdd prints.
const char* kind_name(representation kind)
{
    return kind == representation::plain ? "cone" : representation_keyword(kind);
}

}  // namespace

// Unlike the other two writers, this one sends rows straight to out without threads and does not
// write block.comment.
void write_json(std::ostream& out, const output_block& block)
{
    out << "{\n  \"representation\": \"" << kind_name(block.kind) << "\",\n"
        << "  \"arithmetic\": \"" << arithmetic_name(block.numbers) << "\",\n"
        << "  \"empty\": " << (block.empty ? "true" : "false") << ",\n";
    // The member appears only with the value false; a reader has to take its absence as the normal
    // case.
    if (block.unproven)
        out << "  \"proven\": false,\n";
    // No comma follows, because which members come next depends on the block.
    out << "  \"columns\": " << block.ncols;
    if (block.numbers == arithmetic::exact)
        write_numbers(out, block, block.exact);
    else
        write_numbers(out, block, block.real);
    if (block.has_edges) {
        out << ",\n  \"edges\": [";
        for (std::size_t k = 0; k < block.edges.size(); ++k)
            out << (k == 0 ? "" : ", ") << '[' << block.edges[k].first << ", "
                << block.edges[k].second << ']';
        out << ']';
    }
    if (block.has_stats) {
        out << ",\n  \"stats\": {\"arithmetic\": \"" << arithmetic_name(block.numbers)
            << "\", \"rays_constructed\": " << block.stats.rays_constructed
            << ", \"edges_constructed\": " << block.stats.edges_constructed << ", \"seconds\": ";
        // Going through write_value turns an infinite or NaN time into null, so the object still
        // parses.
        write_value(out, block.stats.seconds);
        if (!block.stats.answered_by.empty())
            out << ", \"answered_by\": \"" << block.stats.answered_by << '"';
        out << '}';
    }
    out << "\n}\n";
}

}  // namespace vorlith::io
