// The adjacency tables of the pairing engine: the supports of its ray
// records over the processed positions, laid out for the shared candidate
// search and containment test, with the rays of one side of the hyperplane
// first so that a scan of those rays pairs each with the other side only.
#ifndef VORLITH_SOLVER_RECORD_TABLES_HPP
#define VORLITH_SOLVER_RECORD_TABLES_HPP

#include "solver/adjacency_tables.hpp"
#include "solver/construct_edges.hpp"
#include "solver/parallel_blocks.hpp"
#include "solver/ray_records.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vorlith::detail {

/// Table row t holds the record order_[t]; rows 0 .. scanned-1 are the rays
/// to scan and rows scanned .. partners-1 the rays they may pair with. The
/// rows are filled on up to `threads` threads.
class record_tables : public adjacency_tables {
public:
    template <class Number>
    record_tables(const ray_records<Number>& records, std::size_t rank, std::size_t last,
                  std::vector<std::size_t> order, std::size_t scanned, std::size_t partners,
                  unsigned threads)
        : adjacency_tables(0, rank, last, order.size()), order_(std::move(order)),
          scanned_(scanned), partners_(partners)
    {
        // Each support is counted once, for the zeros, the rays of each
        // number of zeros and the flag of a simple ray, by blocks of rows
        // that the worker threads take in turn, each block's counts added to
        // the others'. The rays of each number of zeros are counted only
        // where the positions are few: with a count for every position, the
        // rows of cube16-V (65,536 and a few rays at each) cost seconds.
        const std::size_t positions = last + 1;
        start_simple_flags();
        if (positions < most_counted_positions)
            rays_by_zeros_.assign(positions + 1, 0);
        std::mutex adding;
        constexpr std::size_t block = 4096;
        const std::size_t blocks = (n_ + block - 1) / block;
        run_blocks(
            blocks, blocks > 1 ? threads : 1u, [] { return 0; },
            [&](int, std::size_t b) {
                const std::size_t begin = b * block;
                const std::size_t end = std::min(n_, begin + block);
                std::vector<std::size_t> own(rays_by_zeros_.size(), 0);
                std::size_t own_zeros = 0;
                std::size_t own_scanned = 0;
                for (std::size_t t = begin; t < end; ++t) {
                    records.copy_support(order_[t], support_row(t), words_);
                    const std::size_t size = bit_count(support_row(t), positions);
                    if (!own.empty())
                        ++own[positions - size];
                    own_zeros += positions - size;
                    if (t < scanned_)
                        own_scanned += positions - size;
                    mark_simple_ray(t, size);
                }
                const std::lock_guard<std::mutex> hold(adding);
                for (std::size_t z = 0; z < own.size(); ++z)
                    rays_by_zeros_[z] += own[z];
                zeros_ += own_zeros;
                scanned_zeros_ += own_scanned;
            },
            [](std::size_t) {}, [] {});
    }

    /// Lays the supports out word by word, as the candidate search by
    /// comparing supports reads them on processors with AVX2.
    void arrange(unsigned threads) { arrange_by_word(threads, rays_by_zeros()); }

    /// The number of zeros of all rays over positions 0 .. last.
    std::size_t zeros() const { return zeros_; }
    /// The same of the rays to scan.
    std::size_t scanned_zeros() const { return scanned_zeros_; }
    /// Entry z: the number of rays with z zeros over positions 0 .. last;
    /// null where they were not counted.
    const std::vector<std::size_t>* rays_by_zeros() const
    {
        return rays_by_zeros_.empty() ? nullptr : &rays_by_zeros_;
    }

    /// The record of table row t.
    std::size_t record(std::size_t t) const { return order_[t]; }
    std::size_t scanned() const { return scanned_; }

    /// The pair is no pair to make: the scan pairs a scanned ray with the
    /// rays of the other side alone.
    bool no_later_split(std::size_t, std::size_t f) const { return f < scanned_ || f >= partners_; }

private:
    static constexpr std::size_t most_counted_positions = 4096;

    std::vector<std::size_t> order_;
    std::size_t scanned_;
    std::size_t partners_;
    std::size_t zeros_ = 0;
    std::size_t scanned_zeros_ = 0;
    std::vector<std::size_t> rays_by_zeros_;
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_RECORD_TABLES_HPP
