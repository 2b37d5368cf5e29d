// The text of many output rows, made on several threads and written in row
// order: a large answer (a hundred thousand rays of twenty exact numbers)
// takes about as long to write on one thread as to solve on eight.
#ifndef VORLITH_IO_ROW_TEXT_HPP
#define VORLITH_IO_ROW_TEXT_HPP

#include "numeric/exact_integer.hpp"
#include "solver/parallel_blocks.hpp"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace vorlith::io {

/// Writes the text that format_row(i, text) appends for the rows i = 0 ..
/// nrows-1 to out, in that order. On several threads the rows are formatted
/// in blocks, a few blocks for each thread at a time, so that the text held
/// at once stays small beside the answer; the text is the same for every
/// number of threads.
template <class FormatRow>
void write_rows(std::ostream& out, std::size_t nrows, unsigned threads, const FormatRow& format_row)
{
    constexpr std::size_t block = 512;
    const std::size_t blocks = (nrows + block - 1) / block;
    const std::size_t window = threads <= 1 ? 1 : 4 * std::size_t{threads};
    std::vector<std::string> texts(std::min(window, blocks));
    for (std::size_t first = 0; first < blocks; first += window) {
        const std::size_t count = std::min(window, blocks - first);
        auto format_block = [&](int, std::size_t b) {
            std::string& text = texts[b];
            text.clear();
            const std::size_t begin = (first + b) * block;
            for (std::size_t i = begin; i < std::min(nrows, begin + block); ++i)
                format_row(i, text);
        };
        // Large integers freed on a worker go back when it ends.
        vorlith::detail::run_blocks(
            count, count > 1 ? threads : 1u, [] { return 0; }, format_block, [](std::size_t) {},
            [] { Moravex::release_thread_integers(); });
        for (std::size_t b = 0; b < count; ++b)
            out << texts[b];
    }
}

}  // namespace vorlith::io

#endif  // VORLITH_IO_ROW_TEXT_HPP
