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
// The rays lie in chunks of room of a few thousand rays each, which the
// records gain and free as the cone grows and shrinks: one array of them,
// grown or laid out anew, held the old and the new arrays at once, the
// largest part of a solve's peak (rand01-12x64-V). A ray dropped by an
// iteration leaves a hole, its numbers freed, and the new rays go after the
// last: where few rays go at each step (hulls of points on a sphere: a dozen
// of ten thousand), moving every ray after the first hole up took a third of
// the solve. Once the holes are many the rays move up in place, in their
// order, the dropped ones freed chunk by chunk on the worker threads:
// freeing a cone's numbers one after another on one thread took a tenth of a
// threaded solve (fq48-19). Either way the rays kept and made come in the
// same order; only their ids differ.
//
// Nor does a ray inside gain its bit in the support row at each iteration,
// a write to every row (a seventh of the same solve): each ray has a mark,
// the position from which it is nonzero at every position processed, and
// its row holds the positions below the mark. A ray on the hyperplane fills
// its row to the position and moves its mark past it; reading a support
// fills in the positions from the mark.
#ifndef VORLITH_SOLVER_RAY_RECORDS_HPP
#define VORLITH_SOLVER_RAY_RECORDS_HPP

#include "numeric/exact_integer.hpp"
#include "solver/edge_kernels.hpp"
#include "solver/mapped_room.hpp"
#include "solver/parallel_blocks.hpp"
#include "solver/worker_integers.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorlith {
struct double_arithmetic;
}

namespace vorlith::detail {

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
/// classification found. Ids 0 .. size()-1 include holes, of sign `gone`,
/// which no scan takes and no edge names.
template <class Number>
class ray_records {
    static_assert(std::is_nothrow_default_constructible_v<Number> &&
                      std::is_nothrow_move_constructible_v<Number> &&
                      std::is_nothrow_move_assignable_v<Number>,
                  "the records are laid out in parallel blocks that cannot fail");

public:
    /// The rays of one chunk of room.
    static constexpr std::size_t chunk_rays = 4096;
    /// The sign of a hole.
    static constexpr signed char gone = -2;
    /// The id a ray outside gets from ids_after_keep.
    static constexpr std::uint32_t no_id = 0xFFFFFFFFu;
    /// The mark of a ray whose row holds its whole support.
    static constexpr std::uint32_t unmarked = 0xFFFFFFFFu;

    ray_records(std::size_t dimension, std::size_t positions)
        : d_(dimension), words_(positions / 32 + 1)
    {
    }
    ray_records(ray_records&& other) noexcept
        : d_(other.d_), words_(other.words_), count_(other.count_), holes_(other.holes_),
          done_(other.done_), any_unmarked_(other.any_unmarked_), row_(other.row_),
          chunks_(std::move(other.chunks_)), signs_(std::move(other.signs_)),
          marks_(std::move(other.marks_))
    {
        other.count_ = 0;
        other.holes_ = 0;
        other.chunks_.clear();
        other.signs_.clear();
        other.marks_.clear();
    }
    ray_records(const ray_records&) = delete;
    ray_records& operator=(const ray_records&) = delete;
    ray_records& operator=(ray_records&&) = delete;
    ~ray_records() { clear(1); }

    /// The ids in use, holes included.
    std::size_t size() const { return count_; }
    /// The rays of the cone: size() less the holes.
    std::size_t live() const { return count_ - holes_; }
    std::size_t dimension() const { return d_; }
    /// The words of a support row.
    std::size_t words() const { return words_; }

    const Number* coords(std::size_t k) const
    {
        return chunks_[k / chunk_rays].coords + k % chunk_rays * d_;
    }
    /// Writes the first `count` words (at most words()) of the support of
    /// ray k to out.
    void copy_support(std::size_t k, std::uint32_t* out, std::size_t count) const
    {
        const std::uint32_t* row = row_of(k);
        std::copy(row, row + count, out);
        const std::size_t end = std::min(done_, 32 * count);
        if (marks_[k] < end)
            fill_ones(out, marks_[k], end);
    }
    /// Writes the support of ray k (words() words) to out.
    void copy_support(std::size_t k, std::uint32_t* out) const { copy_support(k, out, words_); }
    /// Writes the union of the supports of rays a and b to out.
    void unite_supports(std::size_t a, std::size_t b, std::uint32_t* out) const
    {
        copy_support(a, out);
        const std::uint32_t* row = row_of(b);
        for (std::size_t w = 0; w < words_; ++w)
            out[w] |= row[w];
        if (marks_[b] < done_)
            fill_ones(out, marks_[b], done_);
    }
    /// The value at the inequality of the latest classification, until
    /// keep_and_append: the product with its row, taken again.
    Number value(std::size_t k) const { return dot_product(row_, coords(k), d_); }
    signed char sign(std::size_t k) const { return signs_[k]; }
    /// The signs of rays 0 .. size()-1.
    const signed char* signs() const { return signs_.data(); }

    /// The rays of each sign: outside, on and inside.
    struct sign_counts {
        std::size_t outside = 0;
        std::size_t on = 0;
        std::size_t inside = 0;
    };
    sign_counts count_signs() const
    {
        sign_counts counts;
        for (std::size_t k = 0; k < count_; ++k) {
            const signed char s = signs_[k];
            counts.outside += s == -1;
            counts.on += s == 0;
            counts.inside += s == 1;
        }
        return counts;
    }

    /// body(k) for the rays from .. to-1 not of sign +1, in order: most rays
    /// are inside, and eight signs of +1 are passed at once.
    template <class Body>
    void for_each_not_inside(std::size_t from, std::size_t to, const Body& body) const
    {
        constexpr std::uint64_t all_inside = 0x0101010101010101u;
        std::size_t k = from;
        while (k < to) {
            if (k % 8 == 0 && k + 8 <= to) {
                std::uint64_t eight;
                std::memcpy(&eight, signs_.data() + k, 8);
                if (eight == all_inside) {
                    k += 8;
                    continue;
                }
            }
            if (signs_[k] != 1)
                body(k);
            ++k;
        }
    }

    /// Appends a ray whose coordinates are moved from coords (d entries),
    /// of the given support over the positions below the next
    /// keep_and_append's.
    void append(Number* coords, const std::uint32_t* support)
    {
        if (count_ == chunks_.size() * chunk_rays)
            add_chunks(1, 1);
        Number* to = coords_at(count_);
        for (std::size_t k = 0; k < d_; ++k)
            to[k] = std::move(coords[k]);
        std::copy(support, support + words_, support_at(count_));
        marks_[count_] = unmarked;
        any_unmarked_ = true;
        ++count_;
    }

    Number* coords_at(std::size_t k)
    {
        return chunks_[k / chunk_rays].coords + k % chunk_rays * d_;
    }
    /// The support row of a new ray of keep_and_append, to be filled.
    std::uint32_t* support_at(std::size_t k)
    {
        return chunks_[k / chunk_rays].supports + k % chunk_rays * words_;
    }

    /// The row (d entries) of the next classification, which value() reads
    /// until the one after; set before classify runs on any thread.
    void classify_by(const Number* row) { row_ = row; }

    /// Sets the signs of all rays to those classify would give them, found
    /// ahead (signs[k] for ray k); holes stay holes.
    void set_signs(const std::vector<signed char>& signs)
    {
        // Through plain pointers and without a branch, so that the bytes
        // go many at a time: written through the vector, a byte might be
        // its own pointer or count, read again at every ray (a tenth of a
        // hull of points on a sphere).
        signed char* to = signs_.data();
        const signed char* from = signs.data();
        const std::size_t count = count_;
        for (std::size_t k = 0; k < count; ++k) {
            const auto hole = static_cast<signed char>(-static_cast<int>(to[k] == gone));
            to[k] = static_cast<signed char>((hole & gone) | (~hole & from[k]));
        }
    }

    /// Sets the sign of rays from .. to-1 from their product with the row;
    /// holes stay holes.
    template <class Arithmetic>
    void classify(const Arithmetic& arithmetic, std::size_t from, std::size_t to)
    {
        signs_at(arithmetic, row_, signs_.data(), from, to);
    }

    /// Writes to out[k] the sign classify would give ray k (from <= k < to)
    /// at row (d entries); holes stay holes. out may be signs().
    template <class Arithmetic>
    void signs_at(const Arithmetic& arithmetic, const Number* row, signed char* out,
                  std::size_t from, std::size_t to) const
    {
        // Doubles go many rays at once, each chunk's rays through one kernel
        // (the hulls of points in few dimensions, where the classification is
        // a quarter of the solve); the sums are the same, in the same order.
        if constexpr (std::is_same_v<Arithmetic, double_arithmetic>) {
            while (from < to) {
                const std::size_t end = std::min(to, (from / chunk_rays + 1) * chunk_rays);
                product_signs(row, coords(from), d_, end - from, arithmetic.eps,
                              signs_.data() + from, gone, out + from);
                from = end;
            }
        } else {
            signs_in_chunks(arithmetic, row, out, from, to);
        }
    }

    /// Whether keep_and_append moves the rays up, closing the holes: when
    /// the holes, with the rays of sign -1 that go now, pass an eighth of
    /// the ids. A hole costs a product at each classification and its room;
    /// moving the rays up costs each ray after the first hole a move.
    bool moves_up() const { return moves_up_after(outside()); }

    /// The id each ray keeps under keep_and_append, no_id for rays of sign
    /// -1 and holes.
    std::vector<std::uint32_t> ids_after_keep() const
    {
        std::vector<std::uint32_t> ids(count_, no_id);
        const bool moving = moves_up();
        std::uint32_t next = 0;
        for (std::size_t k = 0; k < count_; ++k) {
            if (signs_[k] >= 0)
                ids[k] = moving ? next : static_cast<std::uint32_t>(k);
            next += signs_[k] >= 0;
        }
        return ids;
    }

    /// Keeps the rays of sign 0 and +1 in their order, dropping those of sign
    /// -1 (the kept rays of sign +1 get position p in their supports), and
    /// appends `added` rays of zero coordinates, empty supports and sign 0,
    /// to be filled through coords_at and support_at; returns the first new
    /// one's id. The dropped rays leave holes or, where moves_up(), the rays
    /// move up (ids_after_keep). Chunks of rays go to up to `threads`
    /// threads; a failed allocation leaves the records as they were.
    std::size_t keep_and_append(std::size_t p, std::size_t added, unsigned threads)
    {
        const std::size_t going = outside();
        std::size_t first = count_;
        if (!moves_up_after(going)) {
            const std::size_t needed = chunks_for(count_ + added);
            if (needed > chunks_.size())
                add_chunks(needed - chunks_.size(), threads);
            mark_appended(p);
            run_on_chunks(
                chunks_for(count_), count_ < 2 * chunk_rays ? 1 : threads, [&](std::size_t c) {
                    for_each_not_inside(c * chunk_rays, std::min(count_, (c + 1) * chunk_rays),
                                        [&](std::size_t k) {
                                            const signed char s = signs_[k];
                                            if (s == 0)
                                                zero_at(k, p);
                                            else if (s == -1)
                                                make_hole(k);
                                        });
                });
            holes_ += going;
            count_ += added;
        } else {
            mark_appended(p);
            first = move_up(p, true, added, threads);
        }
        // The new rays' rows are filled to p, where they are zero.
        std::fill(marks_.begin() + static_cast<std::ptrdiff_t>(first),
                  marks_.begin() + static_cast<std::ptrdiff_t>(first + added),
                  static_cast<std::uint32_t>(p + 1));
        done_ = std::max(done_, p + 1);
        return first;
    }

    /// Closes the holes: the rays move up in their order (ids as
    /// ids_after_keep gives them after a classification), their signs kept.
    void close_holes(unsigned threads)
    {
        if (holes_ != 0)
            move_up(0, false, 0, threads);
    }

    /// Keeps the rays of sign 0 and +1 as keep_and_append does.
    void drop_negative(std::size_t p, unsigned threads) { keep_and_append(p, 0, threads); }

    /// Frees the chunks that hold rays below `end` alone (every chunk when
    /// end is size()), on up to `threads` threads; the rays of those chunks
    /// are not read again, and the records are then only cleared or
    /// destroyed.
    void release_rays_below(std::size_t end, unsigned threads)
    {
        const std::size_t last = end >= count_ ? chunks_.size() : end / chunk_rays;
        run_on_chunks(last, threads, [&](std::size_t c) { free_chunk(chunks_[c]); });
    }

    /// Drops every ray.
    void clear(unsigned threads)
    {
        release_rays_below(count_, threads);
        chunks_.clear();
        signs_.clear();
        marks_.clear();
        count_ = 0;
        holes_ = 0;
    }

    /// The room's bytes, for the statistics of a run.
    std::size_t bytes() const
    {
        return chunks_.size() * chunk_rays *
               (d_ * sizeof(Number) + (words_ + 1) * sizeof(std::uint32_t) + 1);
    }

private:
    // Room for the coordinates and supports of chunk_rays rays. Every entry
    // of it is made (doubles are the room's zero bits), those of rays past
    // size() zero; freed room has null pointers. The signs, read ray after
    // ray by the scans, lie in one array.
    struct chunk {
        Number* coords = nullptr;
        std::uint32_t* supports = nullptr;
    };

    // The rays of sign -1.
    std::size_t outside() const { return count_signs().outside; }

    bool moves_up_after(std::size_t going) const
    {
        return going != 0 && 8 * (holes_ + going) > count_;
    }

    const std::uint32_t* row_of(std::size_t k) const
    {
        return chunks_[k / chunk_rays].supports + k % chunk_rays * words_;
    }

    // Sets the bits of positions from .. to-1 of row.
    static void fill_ones(std::uint32_t* row, std::size_t from, std::size_t to) noexcept
    {
        for (; from < to && from % 32 != 0; ++from)
            row[from / 32] |= std::uint32_t{1} << (from % 32);
        for (; from + 32 <= to; from += 32)
            row[from / 32] = ~std::uint32_t{0};
        for (; from < to; ++from)
            row[from / 32] |= std::uint32_t{1} << (from % 32);
    }

    // The rays appended since the last keep_and_append hold their supports
    // below p.
    void mark_appended(std::size_t p) noexcept
    {
        if (!any_unmarked_)
            return;
        for (std::size_t k = 0; k < count_; ++k)
            if (marks_[k] == unmarked)
                marks_[k] = static_cast<std::uint32_t>(p);
        any_unmarked_ = false;
    }

    // Ray k is zero at position p: its row takes the positions from its mark
    // to p.
    void zero_at(std::size_t k, std::size_t p) noexcept
    {
        if (marks_[k] < p)
            fill_ones(support_at(k), marks_[k], p);
        marks_[k] = static_cast<std::uint32_t>(p + 1);
    }

    // Ray k, of sign -1, becomes a hole, its numbers freed.
    void make_hole(std::size_t k) noexcept
    {
        if (!std::is_trivially_destructible_v<Number>) {
            Number* coords = coords_at(k);
            for (std::size_t c = 0; c < d_; ++c)
                coords[c] = Number();
        }
        signs_[k] = gone;
    }

    // The rays of sign 0 and +1 move up in their order, those of sign 0
    // zero at position p where `at_p`, and `added` zero rays follow; returns
    // the first new one's id.
    std::size_t move_up(std::size_t p, bool at_p, std::size_t added, unsigned threads)
    {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < count_; ++k)
            kept += signs_[k] >= 0;
        const std::size_t needed = chunks_for(kept + added);
        // The room of the new rays first, so that nothing has changed when
        // it cannot be had.
        if (needed > chunks_.size())
            add_chunks(needed - chunks_.size(), threads);
        if (threads <= 1 || count_ < 2 * chunk_rays) {
            // The rays move up in place, one after another.
            compact_range(0, count_, 0, p, at_p);
        } else if (kept == count_) {
            run_on_chunks(chunks_for(count_), threads, [&](std::size_t c) {
                compact_range(c * chunk_rays, std::min(count_, (c + 1) * chunk_rays),
                              c * chunk_rays, p, at_p);
            });
        } else {
            // Each chunk's rays move up within it on the worker threads, the
            // dropped rays freed there, and then each chunk's rays to their
            // place, also on the worker threads (one after another that took
            // two thirds of the moving on eight threads, fq48-19).
            const std::size_t old_chunks = chunks_for(count_);
            std::vector<std::size_t> kept_in(old_chunks, 0);
            run_on_chunks(old_chunks, threads, [&](std::size_t c) {
                kept_in[c] = compact_range(c * chunk_rays, std::min(count_, (c + 1) * chunk_rays),
                                           c * chunk_rays, p, at_p);
            });
            move_chunks_to_place(kept_in, kept, threads);
        }
        count_ = kept + added;
        holes_ = 0;
        // One chunk past the rays stays, so that a cone whose size hovers
        // about a chunk's edge does not take and give back room each time.
        free_chunks_from(needed + 1);
        return kept;
    }

    static std::size_t chunks_for(std::size_t rays) { return (rays + chunk_rays - 1) / chunk_rays; }

    // Moves the first kept_in[c] rays of each chunk c, in their order, to
    // follow those of the chunks before it, on up to `threads` threads; the
    // room left past the `kept` rays is made zero. A chunk's rays land below
    // their own, on room that dropped rays left or that rays of earlier
    // chunks leave as they move: a chunk moves its rays a piece at a time,
    // each once the rays of those chunks are out of its way. Waiting for
    // whole chunks would chain them where most rays are kept (each landing
    // on the one before). The chunks are taken in order, so the earliest
    // chunk still moving never waits. A move swaps the numbers, so the room
    // a ray leaves holds the zeros of its new place.
    void move_chunks_to_place(const std::vector<std::size_t>& kept_in, std::size_t kept,
                              unsigned threads) noexcept
    {
        constexpr std::size_t piece = 256;
        const std::size_t count = kept_in.size();
        std::vector<std::size_t> place(count + 1, 0);
        for (std::size_t c = 0; c < count; ++c)
            place[c + 1] = place[c] + kept_in[c];
        // moved[c]: the rays of chunk c out of their room, all of them for
        // a chunk whose rays stay.
        const std::unique_ptr<std::atomic<std::size_t>[]> moved(
            new std::atomic<std::size_t>[count]);
        for (std::size_t c = 0; c < count; ++c)
            moved[c].store(place[c] == c * chunk_rays ? kept_in[c] : 0, std::memory_order_relaxed);
        run_on_chunks(count, threads, [&](std::size_t c) {
            const std::size_t from = c * chunk_rays;
            const std::size_t to = place[c];
            const std::size_t n = kept_in[c];
            if (to == from)
                return;
            for (std::size_t done = 0; done < n;) {
                const std::size_t next = std::min(n, done + piece);
                // The rays of earlier chunks on room to + done .. to + next-1.
                const std::size_t end = to + next;
                for (std::size_t o = (to + done) / chunk_rays; o < c && o * chunk_rays < end; ++o) {
                    const std::size_t needed = std::min(kept_in[o], end - o * chunk_rays);
                    const auto out = [&] {
                        return moved[o].load(std::memory_order_acquire) >= needed;
                    };
                    // Past a spin, the wait sleeps in short steps: where the
                    // system runs more threads than it has processors, a
                    // waiter spinning on took the processor the chunk it
                    // waits on needed.
                    while (!spin_until(out))
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
                for (std::size_t k = done; k < next; ++k)
                    move_ray(from + k, to + k);
                done = next;
                moved[c].store(done, std::memory_order_release);
            }
            // No ray lands past the kept ones: the room left there is
            // this chunk's alone.
            zero_rays(std::max(from, kept), std::max(from + n, kept));
        });
    }

    // signs_at one ray after another.
    template <class Arithmetic>
    void signs_in_chunks(const Arithmetic& arithmetic, const Number* row, signed char* out,
                         std::size_t from, std::size_t to) const
    {
        const std::size_t d = d_;
        const signed char* signs = signs_.data();
        while (from < to) {
            const std::size_t end = std::min(to, (from / chunk_rays + 1) * chunk_rays);
            const Number* x = coords(from);
            for (std::size_t k = from; k < end; ++k, x += d) {
                const signed char s = product_sign(arithmetic, row, x, d);
                out[k] = signs[k] == gone ? gone : s;
            }
            from = end;
        }
    }

    // body(c) for every chunk c < count, on up to `threads` threads when
    // there are several. The bodies cannot fail; should the loop's own
    // bookkeeping fail (before any body ran), this thread does them.
    template <class Body>
    static void run_on_chunks(std::size_t count, unsigned threads, const Body& body) noexcept
    {
        if (threads <= 1 || count < 2) {
            for (std::size_t c = 0; c < count; ++c)
                body(c);
            return;
        }
        const std::thread::id caller = std::this_thread::get_id();
        try {
            run_blocks(
                count, threads, [] { return 0; },
                [&](int, std::size_t c) {
                    const worker_integers integers(caller);
                    body(c);
                },
                [](std::size_t) {}, [] {});
        } catch (...) {
            for (std::size_t c = 0; c < count; ++c)
                body(c);
        }
    }

    // The bytes of a chunk: the coordinates, then the supports.
    std::size_t coords_bytes() const { return chunk_rays * d_ * sizeof(Number); }
    std::size_t chunk_bytes() const
    {
        return coords_bytes() + chunk_rays * words_ * sizeof(std::uint32_t);
    }

    // Appends `count` chunks of zero rays, made on up to `threads` threads;
    // a failed allocation frees what was had and leaves the chunks as they
    // were.
    void add_chunks(std::size_t count, unsigned threads)
    {
        const std::size_t total = chunks_.size() + count;
        chunks_.reserve(total);
        signs_.reserve(total * chunk_rays);
        marks_.reserve(total * chunk_rays);
        std::vector<chunk> fresh(count);
        try {
            for (chunk& room : fresh) {
                auto* bytes = static_cast<unsigned char*>(map_room(chunk_bytes()));
                room.coords = reinterpret_cast<Number*>(bytes);
                room.supports = reinterpret_cast<std::uint32_t*>(bytes + coords_bytes());
            }
        } catch (...) {
            for (chunk& room : fresh)
                deallocate(room);
            throw;
        }
        // The supports are zero as the system gives the room, and so are
        // doubles made as 0.0: writing them would fault in every page of a
        // chunk that a small hull fills a tenth of (the double engine's 4,096
        // rays of 4 coordinates: 32 pages, 80 us here).
        if constexpr (!std::is_same_v<Number, double>)
            run_on_chunks(count, threads, [&](std::size_t c) {
                chunk& room = fresh[c];
                for (std::size_t k = 0; k < chunk_rays * d_; ++k)
                    ::new (static_cast<void*>(room.coords + k)) Number();
            });
        chunks_.insert(chunks_.end(), fresh.begin(), fresh.end());
        signs_.resize(total * chunk_rays, 0);
        marks_.resize(total * chunk_rays, 0);
    }

    void deallocate(chunk& room) const noexcept
    {
        if (room.coords != nullptr)
            unmap_room(room.coords, chunk_bytes());
        room = chunk();
    }

    // Destroys the numbers of room and frees it.
    void free_chunk(chunk& room) const noexcept
    {
        if (room.coords == nullptr)
            return;
        if (!std::is_trivially_destructible_v<Number>)
            for (std::size_t k = 0; k < chunk_rays * d_; ++k)
                room.coords[k].~Number();
        deallocate(room);
    }

    // Frees the chunks from `first` on.
    void free_chunks_from(std::size_t first) noexcept
    {
        for (std::size_t c = first; c < chunks_.size(); ++c)
            free_chunk(chunks_[c]);
        if (first < chunks_.size()) {
            chunks_.resize(first);
            signs_.resize(first * chunk_rays);
            marks_.resize(first * chunk_rays);
        }
    }

    // Makes rays from .. end-1 zero, their numbers freed.
    void zero_rays(std::size_t from, std::size_t end) noexcept
    {
        for (std::size_t k = from; k < end; ++k) {
            Number* coords = coords_at(k);
            for (std::size_t c = 0; c < d_; ++c)
                coords[c] = Number();
            std::uint32_t* support = support_at(k);
            std::fill(support, support + words_, 0);
            signs_[k] = 0;
        }
    }

    // Moves ray from to ray to, whose numbers go to ray from or are
    // overwritten there.
    void move_ray(std::size_t from, std::size_t to) noexcept
    {
        if (from == to)
            return;
        Number* source = coords_at(from);
        std::move(source, source + d_, coords_at(to));
        const std::uint32_t* bits = row_of(from);
        std::copy(bits, bits + words_, support_at(to));
        signs_[to] = signs_[from];
        marks_[to] = marks_[from];
    }

    // Moves the rays of sign 0 and +1 of from .. end-1 up in their order to
    // into, into + 1, ..., those of sign 0 zero at p where at_p, and makes
    // the rest zero; rays into .. from-1 are not kept. Every number not kept
    // ends in the rest (a move of an exact number swaps it) and is freed
    // there. Returns how many were kept.
    std::size_t compact_range(std::size_t from, std::size_t end, std::size_t into, std::size_t p,
                              bool at_p) noexcept
    {
        std::size_t to = into;
        for (std::size_t k = from; k < end; ++k) {
            const signed char s = signs_[k];
            if (s < 0)
                continue;
            move_ray(k, to);
            if (s == 0 && at_p)
                zero_at(to, p);
            ++to;
        }
        zero_rays(to, end);
        return to - into;
    }

    std::size_t d_;
    std::size_t words_;
    std::size_t count_ = 0;
    std::size_t holes_ = 0;
    std::size_t done_ = 0;  // the positions below are processed
    bool any_unmarked_ = false;
    const Number* row_ = nullptr;
    std::vector<chunk> chunks_;
    std::vector<signed char> signs_;  // of every ray of the chunks
    std::vector<std::uint32_t> marks_;
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_RAY_RECORDS_HPP
