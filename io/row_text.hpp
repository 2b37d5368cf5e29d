// The text of many output rows, made on several threads and written in row
// order: a large answer (a hundred thousand rays of twenty exact numbers)
// takes about as long to write on one thread as to solve on eight.
#ifndef VORLITH_IO_ROW_TEXT_HPP
#define VORLITH_IO_ROW_TEXT_HPP

#include "numeric/exact_integer.hpp"
#include "solver/worker_pool.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace vorlith::io {

/// The entries of one output row as they are made: on the stack for rows of
/// up to 32 entries, where an allocation for each row cost a tenth of the
/// row's text.
template <class Number>
class row_entries {
public:
    explicit row_entries(std::size_t n) : data_(held_.data())
    {
        if (n > held_.size()) {
            more_.resize(n);
            data_ = more_.data();
        }
    }
    row_entries(const row_entries&) = delete;
    row_entries& operator=(const row_entries&) = delete;

    Number* data() { return data_; }

private:
    std::array<Number, 32> held_{};
    std::vector<Number> more_;
    Number* data_;
};

/// Writes the text that format_row(i, text) appends for the rows i = 0 ..
/// nrows-1 to out, in that order. On several threads the rows are formatted
/// in blocks, at most a few blocks for each thread ahead of the last one
/// written, so that the text held at once stays small beside the answer;
/// the calling thread writes each block as soon as it and those before it
/// are done, and formats blocks while it waits. The text is the same for
/// every number of threads. Formatting a window of blocks and then writing
/// it kept every other thread waiting for each write and for the slowest
/// block of each window.
template <class FormatRow>
void write_rows(std::ostream& out, std::size_t nrows, unsigned threads, const FormatRow& format_row)
{
    constexpr std::size_t block = 512;
    const std::size_t blocks = (nrows + block - 1) / block;
    const auto format_block = [&](std::size_t b, std::string& text) {
        text.clear();
        for (std::size_t i = b * block; i < std::min(nrows, (b + 1) * block); ++i)
            format_row(i, text);
    };
    if (threads <= 1 || blocks <= 1) {
        std::string text;
        for (std::size_t b = 0; b < blocks; ++b) {
            format_block(b, text);
            out << text;
        }
        return;
    }
    const std::size_t window = 4 * std::size_t{threads};
    std::vector<std::string> texts(window);
    // done[b % window] is b + 1 once block b's text is made.
    std::unique_ptr<std::atomic<std::size_t>[]> done(new std::atomic<std::size_t>[window]);
    for (std::size_t w = 0; w < window; ++w)
        done[w].store(0, std::memory_order_relaxed);
    std::atomic<std::size_t> next{0};     // the next block to format
    std::atomic<std::size_t> written{0};  // the blocks written
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex lock;
    std::condition_variable changed;
    const auto tell = [&] {
        {
            const std::lock_guard<std::mutex> hold(lock);
        }
        changed.notify_all();
    };
    const auto fail = [&] {
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (!failure)
                failure = std::current_exception();
            stop.store(true);
        }
        changed.notify_all();
    };
    const auto make = [&](std::size_t b) {
        try {
            // Made in a string of this thread's own, which keeps the room of
            // the text before it: the strings side by side in texts share
            // cache lines, and every character appended to one of them there
            // wrote its length into a line that other threads write too.
            std::string text = std::move(texts[b % window]);
            format_block(b, text);
            texts[b % window] = std::move(text);
            done[b % window].store(b + 1, std::memory_order_release);
        } catch (...) {
            fail();
        }
        tell();
    };
    // A helper formats the blocks it takes in turn, each once its room is
    // written out. Large integers freed on a helper go back when it ends.
    const auto help = [&] {
        for (std::size_t b = next++; b < blocks && !stop.load(); b = next++) {
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return stop.load() || b < written.load() + window; });
            }
            if (stop.load())
                break;
            make(b);
        }
        Moravex::release_thread_integers();
    };
    {
        const std::size_t helpers = std::min<std::size_t>(threads, blocks) - 1;
        const vorlith::detail::worker_team team(helpers, help);
        while (!stop.load()) {
            const std::size_t w = written.load();
            if (w == blocks)
                break;
            if (done[w % window].load(std::memory_order_acquire) == w + 1) {
                try {
                    out << texts[w % window];
                } catch (...) {
                    fail();
                    break;
                }
                written.store(w + 1);
                tell();
                continue;
            }
            std::size_t b = next.load();
            if (b < blocks && b < w + window && next.compare_exchange_strong(b, b + 1)) {
                make(b);
                continue;
            }
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] {
                return stop.load() || done[w % window].load(std::memory_order_acquire) == w + 1;
            });
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace vorlith::io

#endif  // VORLITH_IO_ROW_TEXT_HPP
