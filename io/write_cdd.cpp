// Writing an H- or V-representation.
#include "io/format_number.hpp"
#include "io/write_output.hpp"

#include <algorithm>

namespace vorlith::io {
namespace {

template <class Number>
void write_row(std::ostream& out, const std::vector<Number>& entries, std::size_t row,
               std::size_t ncols)
{
    for (std::size_t j = 0; j < ncols; ++j)
        out << ' ' << format_number(entries[row * ncols + j]);
    out << '\n';
}

// The size line's number type: what the peers expect of entries like these.
const char* number_type(const number_rows<double>&) { return "real"; }

const char* number_type(const number_rows<Moravex::exact_rational>& numbers)
{
    const auto integral = [](const std::vector<Moravex::exact_rational>& entries) {
        return std::all_of(entries.begin(), entries.end(),
                           [](const Moravex::exact_rational& x) { return is_integer(x); });
    };
    return integral(numbers.rows) && integral(numbers.lineality) ? "integer" : "rational";
}

template <class Number>
void write_numbers(std::ostream& out, const output_block& block, const number_rows<Number>& numbers)
{
    out << "begin\n"
        << ' ' << block.nrows + block.nlineality << ' ' << block.ncols << ' '
        << number_type(numbers) << '\n';
    for (std::size_t i = 0; i < block.nrows; ++i)
        write_row(out, numbers.rows, i, block.ncols);
    for (std::size_t i = 0; i < block.nlineality; ++i)
        write_row(out, numbers.lineality, i, block.ncols);
    out << "end\n";

    if (block.has_values) {
        out << "* values: for each row, the values of input rows";
        for (std::size_t r : block.value_rows)
            out << ' ' << r;
        out << " at it\n";
        const std::size_t q = block.value_rows.size();
        for (std::size_t i = 0; i < block.nrows; ++i) {
            out << "* " << i + 1 << ':';
            write_row(out, numbers.values, i, q);
        }
    }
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
    if (block.numbers == arithmetic::exact)
        write_numbers(out, block, block.exact);
    else
        write_numbers(out, block, block.real);
    if (block.has_edges) {
        out << "* edges: " << block.edges.size() << " pairs of adjacent rows\n";
        for (const auto& [a, b] : block.edges)
            out << "* " << a << ' ' << b << '\n';
    }
    if (block.has_stats)
        out << "* arithmetic: " << arithmetic_name(block.numbers)
            << "\n* rays constructed: " << block.stats.rays_constructed
            << "\n* edges constructed: " << block.stats.edges_constructed
            << "\n* seconds: " << format_number(block.stats.seconds) << '\n';
}

}  // namespace vorlith::io
