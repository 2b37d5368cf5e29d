// What the tool writes: the rows of the computed representation with the
// values, edges and statistics asked for, independent of the output format.
#ifndef VORLITH_IO_OUTPUT_BLOCK_HPP
#define VORLITH_IO_OUTPUT_BLOCK_HPP

#include "io/problem.hpp"

#include "numeric/exact_rational.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorlith::io {

/// The arithmetic an answer was computed in.
enum class arithmetic {
    exact,          ///< integers and rationals of any size
    floating_point  ///< doubles with a tolerance
};

/// The name of an arithmetic on the command line and in statistics: "exact" or "double".
inline const char* arithmetic_name(arithmetic kind)
{
    return kind == arithmetic::exact ? "exact" : "double";
}

/// Counters of one solver run.
struct run_stats {
    std::int64_t rays_constructed = 0;
    std::int64_t edges_constructed = 0;
    double seconds = 0.0;
    /// Which way the answer came ("double attempt, proven", "exact engine
    /// (stopped)", ...); not written when empty.
    std::string answered_by;
};

/// Makes the entries of one output row: fill(i, entries) writes the
/// entries of row i to entries[0 ..]. It may be called for several rows at
/// once from different threads.
template <class Number>
using row_fill = std::function<void(std::size_t, Number*)>;

/// A fill that reads the rows of entries, a matrix of ncols columns stored
/// row after row, which must outlive it.
template <class Number>
auto rows_in(const std::vector<Number>& entries, std::size_t ncols)
{
    return [&entries, ncols](std::size_t i, Number* out) {
        const auto first = entries.begin() + static_cast<std::ptrdiff_t>(i * ncols);
        std::copy(first, first + static_cast<std::ptrdiff_t>(ncols), out);
    };
}

/// A fill that holds entries, stored as for rows_in.
template <class Number>
row_fill<Number> rows_of(std::vector<Number> entries, std::size_t ncols)
{
    auto held = std::make_shared<const std::vector<Number>>(std::move(entries));
    return [held, ncols](std::size_t i, Number* out) { rows_in(*held, ncols)(i, out); };
}

/// The entries of the output matrices in the arithmetic of the run. The rows
/// and their values are made as they are written, from the solver's answer
/// that the fill functions hold, instead of being held a second time as
/// output numbers (rand01-12x64-V: 4.2 million entries).
template <class Number>
struct number_rows {
    row_fill<Number> rows;          ///< nrows rows of ncols entries
    std::vector<Number> lineality;  ///< nlineality x ncols: lines or equations
    row_fill<Number> values;        ///< nrows rows of value_rows.size() entries
    bool integral = true;           ///< every entry of rows and lineality is an integer
};

/// The computed representation. Rows come first and lineality rows after
/// them, so that row k (1-based) of the file is row k of rows, the row that
/// edges and values refer to.
struct output_block {
    representation kind = representation::plain;  ///< h: facets; v: vertices and rays; plain: cone
    std::string comment;                          ///< one line said first, may be empty
    bool empty = false;                           ///< the polyhedron of an H-input has no point
    bool unproven = false;  ///< neither checked nor proven (--double --no-check): may be wrong
    arithmetic numbers = arithmetic::floating_point;  ///< real or exact holds the entries
    std::size_t ncols = 0;
    std::size_t nrows = 0;
    std::size_t nlineality = 0;
    number_rows<double> real;                    ///< the entries in double arithmetic
    number_rows<Moravex::exact_rational> exact;  ///< the entries in exact arithmetic

    bool has_values = false;
    std::vector<std::size_t> value_rows;  ///< 1-based input rows the values belong to

    bool has_edges = false;
    std::vector<std::pair<std::size_t, std::size_t>> edges;  ///< 1-based rows, first < second

    bool has_stats = false;
    run_stats stats;
};

}  // namespace vorlith::io

#endif  // VORLITH_IO_OUTPUT_BLOCK_HPP
