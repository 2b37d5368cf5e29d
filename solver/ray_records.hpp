// The pairing engine's rays, as a struct of arrays: ray k is a dense id, its
// coordinates are d consecutive numbers of one arena, its support (the
// processed positions where it is not zero) a row of 32-bit words, and the
// classification leaves one sign byte per ray. No ray owns a heap block of
// its own, and no ray carries the values of the inequalities: the
// classification takes one dot product per ray, and the value of a ray that
// makes a new one is taken again then. In exact arithmetic the sign comes
// from a 128-bit sum, and a value is made for a few rays only, where a value
// kept for every ray was a large integer for many (sphere6x480-H: 11.3
// million products, 0.26 million new rays).
//
// After each iteration the records are laid out anew, the rays kept and the
// room of the new ones made by blocks of rays on the worker threads: moving,
// making and freeing a cone's numbers one after another on one thread took
// a tenth of a threaded solve (fq48-19).
#ifndef VORLITH_SOLVER_RAY_RECORDS_HPP
#define VORLITH_SOLVER_RAY_RECORDS_HPP

#include "numeric/exact_integer.hpp"
#include "solver/parallel_blocks.hpp"
#include "solver/worker_integers.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorlith::detail {

/// a . b over n entries, summed in order.
inline double dot_product(const double* a, const double* b, std::size_t n)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        sum += a[k] * b[k];
    return sum;
}

/// a . b over n entries, exactly.
inline Moravex::exact_integer dot_product(const Moravex::exact_integer* a,
                                          const Moravex::exact_integer* b, std::size_t n)
{
    return Moravex::dot(a, b, n);
}

/// The arithmetic's sign of a . b over n entries.
template <class Arithmetic>
signed char product_sign(const Arithmetic& arithmetic, const double* a, const double* b,
                         std::size_t n)
{
    return arithmetic.sign(dot_product(a, b, n));
}

/// The same exactly, without making the value where it fits 128 bits.
template <class Arithmetic>
signed char product_sign(const Arithmetic&, const Moravex::exact_integer* a,
                         const Moravex::exact_integer* b, std::size_t n)
{
    return static_cast<signed char>(Moravex::dot_sign(a, b, n));
}

/// Rays of the current cone with their supports over positions 0 .. w-1
/// (bits of positions not yet processed are 0) and what the latest
/// classification found.
template <class Number>
class ray_records {
    static_assert(std::is_nothrow_default_constructible_v<Number> &&
                      std::is_nothrow_move_constructible_v<Number> &&
                      std::is_nothrow_move_assignable_v<Number>,
                  "the records are laid out in parallel blocks that cannot fail");

public:
    ray_records(std::size_t dimension, std::size_t positions)
        : d_(dimension), words_(positions / 32 + 1)
    {
    }
    ray_records(ray_records&& other) noexcept
        : d_(other.d_), words_(other.words_), count_(other.count_), row_(other.row_),
          arena_(other.arena_)
    {
        other.count_ = 0;
        other.arena_ = arena();
    }
    ray_records(const ray_records&) = delete;
    ray_records& operator=(const ray_records&) = delete;
    ray_records& operator=(ray_records&&) = delete;
    ~ray_records() { release(arena_, arena_.capacity, 1); }

    std::size_t size() const { return count_; }
    std::size_t dimension() const { return d_; }
    /// The words of a support row.
    std::size_t words() const { return words_; }

    const Number* coords(std::size_t k) const { return arena_.coords + k * d_; }
    const std::uint32_t* support(std::size_t k) const { return arena_.supports + k * words_; }
    /// The value at the inequality of the latest classification, until
    /// keep_and_append: the product with its row, taken again.
    Number value(std::size_t k) const { return dot_product(row_, coords(k), d_); }
    signed char sign(std::size_t k) const { return arena_.signs[k]; }

    /// Appends a ray whose coordinates are moved from coords (d entries).
    void append(Number* coords, const std::uint32_t* support)
    {
        if (count_ == arena_.capacity) {
            constexpr bool keep_all = true;
            lay_out(count_ + count_ / 2 + 16, keep_all, 0, 1);
        }
        for (std::size_t k = 0; k < d_; ++k)
            arena_.coords[count_ * d_ + k] = std::move(coords[k]);
        std::copy(support, support + words_, arena_.supports + count_ * words_);
        ++count_;
    }

    Number* coords_at(std::size_t k) { return arena_.coords + k * d_; }
    std::uint32_t* support_at(std::size_t k) { return arena_.supports + k * words_; }

    /// The row (d entries) of the next classification, which value() reads
    /// until the one after; set before classify runs on any thread.
    void classify_by(const Number* row) { row_ = row; }

    /// Sets the sign of rays from .. to-1 from their product with the row.
    template <class Arithmetic>
    void classify(const Arithmetic& arithmetic, std::size_t from, std::size_t to)
    {
        for (std::size_t k = from; k < to; ++k)
            arena_.signs[k] = product_sign(arithmetic, row_, coords(k), d_);
    }

    /// Keeps the rays of sign 0 and +1 in their order, dropping those of sign
    /// -1 (the kept rays of sign +1 get position p in their supports), and
    /// appends `added` rays of zero coordinates, empty supports and sign 0,
    /// to be filled through coords_at and support_at; returns the first new
    /// one's number. Blocks of rays go to up to
    /// `threads` threads; a failed allocation leaves the records as they
    /// were.
    std::size_t keep_and_append(std::size_t p, std::size_t added, unsigned threads)
    {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < count_; ++k)
            kept += arena_.signs[k] >= 0;
        const bool fits = kept + added <= arena_.capacity;
        if (threads <= 1 || count_ < 2 * block) {
            // On one thread the rays move up in place, and the room grows
            // by half when it must, as a vector's does.
            compact(p);
            if (!fits) {
                constexpr bool keep_all = true;
                lay_out(std::max(kept + added, kept + kept / 2 + 16), keep_all, 0, 1);
            }
        } else if (kept == count_ && fits) {
            const std::uint32_t bit = std::uint32_t{1} << (p % 32);
            run_on_blocks(blocks_of(count_), threads, [&](std::size_t b) {
                for (std::size_t k = b * block; k < std::min(count_, (b + 1) * block); ++k)
                    if (arena_.signs[k] > 0)
                        arena_.supports[k * words_ + p / 32] |= bit;
            });
        } else {
            // In place, a block's rays could land on those another block
            // has still to move.
            constexpr bool keep_all = false;
            lay_out(kept + added, keep_all, p, threads);
        }
        count_ = kept + added;
        return kept;
    }

    /// Keeps the rays of sign 0 and +1 as keep_and_append does.
    void drop_negative(std::size_t p, unsigned threads) { keep_and_append(p, 0, threads); }

    /// Drops every ray.
    void clear(unsigned threads)
    {
        release(arena_, arena_.capacity, threads);
        count_ = 0;
    }

    /// The arena's bytes, for the statistics of a run.
    std::size_t bytes() const
    {
        return arena_.capacity * (d_ * sizeof(Number) + words_ * sizeof(std::uint32_t) + 1);
    }

private:
    // Room for `capacity` rays. Every entry of the rays below the capacity is
    // made, those past size() zero.
    struct arena {
        Number* coords = nullptr;
        std::uint32_t* supports = nullptr;
        signed char* signs = nullptr;
        std::size_t capacity = 0;
    };

    static constexpr std::size_t block = 4096;
    static std::size_t blocks_of(std::size_t rays) { return (rays + block - 1) / block; }

    // body(b) for every block b < blocks, on up to `threads` threads when
    // there are several. The blocks cannot fail; should the loop's own
    // bookkeeping fail (before any block ran), this thread does them.
    template <class Body>
    static void run_on_blocks(std::size_t blocks, unsigned threads, const Body& body) noexcept
    {
        const std::thread::id caller = std::this_thread::get_id();
        try {
            run_blocks(
                blocks, threads, [] { return 0; },
                [&](int, std::size_t b) {
                    const worker_integers integers(caller);
                    body(b);
                },
                [](std::size_t) {}, [] {});
        } catch (...) {
            for (std::size_t b = 0; b < blocks; ++b)
                body(b);
        }
    }

    // The room of `capacity` rays, nothing made in it; a failed allocation
    // frees what was had.
    arena allocate(std::size_t capacity) const
    {
        arena room;
        try {
            room.coords = std::allocator<Number>().allocate(capacity * d_);
            room.supports = std::allocator<std::uint32_t>().allocate(capacity * words_);
            room.signs = std::allocator<signed char>().allocate(capacity);
        } catch (...) {
            free_room(room, capacity);
            throw;
        }
        room.capacity = capacity;
        return room;
    }

    void free_room(arena& room, std::size_t capacity) const noexcept
    {
        if (room.coords != nullptr)
            std::allocator<Number>().deallocate(room.coords, capacity * d_);
        if (room.supports != nullptr)
            std::allocator<std::uint32_t>().deallocate(room.supports, capacity * words_);
        if (room.signs != nullptr)
            std::allocator<signed char>().deallocate(room.signs, capacity);
        room = arena();
    }

    // Makes rays from .. to-1 of room zero, or destroys their numbers.
    void make(arena& room, std::size_t from, std::size_t to) const noexcept
    {
        for (std::size_t k = from * d_; k < to * d_; ++k)
            ::new (static_cast<void*>(room.coords + k)) Number();
        std::fill(room.supports + from * words_, room.supports + to * words_, 0);
        std::fill(room.signs + from, room.signs + to, 0);
    }
    void destroy(arena& room, std::size_t from, std::size_t to) const noexcept
    {
        if (std::is_trivially_destructible_v<Number>)
            return;
        for (std::size_t k = from * d_; k < to * d_; ++k)
            room.coords[k].~Number();
    }

    // Destroys the entries of the first `rays` rays of room, on up to
    // `threads` threads, and frees the room.
    void release(arena& room, std::size_t rays, unsigned threads) const noexcept
    {
        if (room.capacity == 0)
            return;
        run_on_blocks(blocks_of(rays), threads, [&](std::size_t b) {
            destroy(room, b * block, std::min(rays, (b + 1) * block));
        });
        free_room(room, room.capacity);
    }

    // Moves the rays of sign 0 and +1 up in their order, those of sign +1
    // gaining position p, and makes the rest of the rays zero (the rays
    // dropped, which are now there, freed).
    void compact(std::size_t p)
    {
        std::size_t kept = 0;
        const std::uint32_t bit = std::uint32_t{1} << (p % 32);
        for (std::size_t k = 0; k < count_; ++k) {
            const signed char s = arena_.signs[k];
            if (s < 0)
                continue;
            if (kept != k) {
                std::move(arena_.coords + k * d_, arena_.coords + (k + 1) * d_,
                          arena_.coords + kept * d_);
                std::copy(arena_.supports + k * words_, arena_.supports + (k + 1) * words_,
                          arena_.supports + kept * words_);
                arena_.signs[kept] = s;
            }
            if (s > 0)
                arena_.supports[kept * words_ + p / 32] |= bit;
            ++kept;
        }
        destroy(arena_, kept, count_);
        make(arena_, kept, count_);
    }

    // Moves the rays to a new arena of `capacity` rays: all of them, or
    // those of sign 0 and +1 with position p added to the supports of the
    // latter. One pass on the worker threads moves each block of rays to its
    // place, makes the rest of the new room and destroys the old.
    void lay_out(std::size_t capacity, bool keep_all, std::size_t p, unsigned threads)
    {
        const std::size_t old_blocks = blocks_of(count_);
        // first[b]: the new place of the first ray kept of old block b.
        std::vector<std::size_t> first(old_blocks + 1, 0);
        for (std::size_t b = 0; b < old_blocks; ++b) {
            std::size_t kept = 0;
            for (std::size_t k = b * block; k < std::min(count_, (b + 1) * block); ++k)
                kept += keep_all || arena_.signs[k] >= 0;
            first[b + 1] = first[b] + kept;
        }
        const std::size_t kept = first[old_blocks];
        arena next = allocate(capacity);
        // Then the blocks of the old room past size() and of the new room
        // past the kept rays.
        const std::size_t spare_old = arena_.capacity - count_;
        const std::size_t spare_new = capacity - kept;
        const std::size_t spare_old_blocks = blocks_of(spare_old);
        const std::size_t bit_word = p / 32;
        const std::uint32_t bit = keep_all ? 0 : std::uint32_t{1} << (p % 32);
        arena& old = arena_;
        run_on_blocks(
            old_blocks + spare_old_blocks + blocks_of(spare_new), threads, [&](std::size_t b) {
                if (b >= old_blocks + spare_old_blocks) {
                    const std::size_t from = kept + (b - old_blocks - spare_old_blocks) * block;
                    make(next, from, std::min(capacity, from + block));
                    return;
                }
                if (b >= old_blocks) {
                    const std::size_t from = count_ + (b - old_blocks) * block;
                    destroy(old, from, std::min(old.capacity, from + block));
                    return;
                }
                std::size_t to = first[b];
                const std::size_t end = std::min(count_, (b + 1) * block);
                for (std::size_t k = b * block; k < end; ++k) {
                    const signed char s = old.signs[k];
                    if (!keep_all && s < 0)
                        continue;
                    for (std::size_t c = 0; c < d_; ++c)
                        ::new (static_cast<void*>(next.coords + to * d_ + c))
                            Number(std::move(old.coords[k * d_ + c]));
                    std::uint32_t* support = next.supports + to * words_;
                    std::copy(old.supports + k * words_, old.supports + (k + 1) * words_, support);
                    if (s > 0)
                        support[bit_word] |= bit;
                    next.signs[to] = s;
                    ++to;
                }
                destroy(old, b * block, end);
            });
        free_room(old, old.capacity);
        arena_ = next;
    }

    std::size_t d_;
    std::size_t words_;
    std::size_t count_ = 0;
    const Number* row_ = nullptr;
    arena arena_;
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_RAY_RECORDS_HPP
