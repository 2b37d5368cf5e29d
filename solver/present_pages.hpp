// Fresh room made present before a step fills it on one thread. The first
// write to a page of fresh room costs a fault, which the system serves one
// page at a time; a step that fills the room on one thread (a vector
// resized, its numbers made zero) pays every fault of it there: the 18 MB
// of an answer's rays resized took 11 ms of a solve of 0.35 s on eight
// threads (fq48-19). Asked for at once, in slices on the worker threads,
// the same pages took 5 to 8 ms, and the resize then 2 ms.
#ifndef VORLITH_SOLVER_PRESENT_PAGES_HPP
#define VORLITH_SOLVER_PRESENT_PAGES_HPP

#include "solver/parallel_blocks.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vorlith::detail {

/// Asks the system to back the whole pages of [room, room + bytes) now, as
/// a write to each would, without writing: the contents stay as they are.
/// Slices of the room go to up to `threads` threads. Where the system
/// cannot (another system, an older kernel), nothing is done and the pages
/// come as the room is written.
inline void make_pages_present(void* room, std::size_t bytes, unsigned threads) noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const long size = ::sysconf(_SC_PAGESIZE);
    if (size <= 0 || bytes == 0)
        return;
    const auto page = static_cast<std::uintptr_t>(size);
    const auto start = reinterpret_cast<std::uintptr_t>(room);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    if (end <= first)
        return;
    // A slice large enough that a call costs little beside its faults.
    constexpr std::size_t slice_pages = 64;
    const std::size_t pages = (end - first) / page;
    const std::size_t slices = (pages + slice_pages - 1) / slice_pages;
    const auto populate = [&](std::size_t s) {
        const std::size_t from = s * slice_pages;
        const std::size_t count = std::min(pages, from + slice_pages) - from;
        // A failure leaves the pages to come as they are written.
        static_cast<void>(::madvise(reinterpret_cast<void*>(first + from * page), count * page,
                                    MADV_POPULATE_WRITE));
    };
    try {
        run_blocks(
            slices, threads, [] { return 0; }, [&](int, std::size_t s) { populate(s); },
            [](std::size_t) {}, [] {});
    } catch (...) {
        // The pages not yet present come as the room is written.
    }
#else
    static_cast<void>(room);
    static_cast<void>(bytes);
    static_cast<void>(threads);
#endif
}

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_PRESENT_PAGES_HPP
