// Writers of an output_block in the three output formats.
#ifndef VORLITH_IO_WRITE_OUTPUT_HPP
#define VORLITH_IO_WRITE_OUTPUT_HPP

#include "io/output_block.hpp"

#include <ostream>

namespace vorlith::io {

/// An H- or V-representation that the tools of the field read back (number
/// type real for doubles; integer or rational for exact numbers, written as
/// integers or p/q); values, edges and statistics follow 'end' as '*' comment lines.
/// block.kind must be h or v. The rows' text is made on up to `threads`
/// threads; it is the same for any number.
void write_cdd(std::ostream& out, const output_block& block, unsigned threads = 1);

/// Sections of plain rows, each opened by a '#' line naming it and its size:
/// "# rays P N", "# lineality L N", then "# values P Q" and "# edges E" if
/// present; the rows' text made on up to `threads` threads.
void write_plain(std::ostream& out, const output_block& block, unsigned threads = 1);

/// One JSON object with the members representation, arithmetic, empty, columns,
/// rays, lineality and, if present, value_rows, values, edges and stats. Exact
/// numbers are JSON integers or "p/q" strings.
void write_json(std::ostream& out, const output_block& block);

}  // namespace vorlith::io

#endif  // VORLITH_IO_WRITE_OUTPUT_HPP
