// The candidates of a ray for the per-ray adjacency test: every other ray
// whose support united with the ray's stays within the size bound, found by
// comparing with every ray or, for simple rays, through shared zero subsets.
#ifndef VORLITH_SOLVER_CANDIDATE_SEARCH_HPP
#define VORLITH_SOLVER_CANDIDATE_SEARCH_HPP

#include "solver/adjacency_tables.hpp"
#include "solver/edge_kernels.hpp"
#include "solver/for_each_block.hpp"
#include "solver/parallel_blocks.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vorlith::detail {

// The candidates of one ray in increasing ray number, with the size of each
// one's union with that ray, and the same rays ordered by that size.
struct candidate_list {
    std::vector<std::size_t> rays;
    std::vector<std::size_t> union_sizes;
    std::vector<std::size_t> by_union;
    std::vector<char> split_later;  // indexed by ray number; valid for partners above
    std::vector<std::size_t> bucket_start;
    std::vector<std::size_t> kept;  // the entries of rays that by_union holds
    std::size_t smallest = 0;
    std::size_t largest = 0;

    std::vector<std::size_t> seen;      // per ray: the stamp of the last ray that collected it
    std::vector<std::size_t> unsorted;  // a collection before it is sorted

    explicit candidate_list(std::size_t n) : split_later(n), seen(n)
    {
        rays.reserve(n);
        union_sizes.reserve(n);
        by_union.reserve(n);
    }

    void clear()
    {
        rays.clear();
        union_sizes.clear();
    }

    void add(std::size_t ray_number, std::size_t union_size)
    {
        rays.push_back(ray_number);
        union_sizes.push_back(union_size);
    }

    /// The candidates as prepare_candidates (construct_edges_impl.hpp)
    /// leaves them, without the room indexed by ray number: kept aside by
    /// keep_prepared and given back by take_prepared, to a list of as many
    /// rays or more.
    struct prepared {
        std::vector<std::size_t> rays;
        std::vector<std::size_t> union_sizes;
        std::vector<std::size_t> by_union;
        std::vector<std::size_t> bucket_start;
        std::vector<std::uint32_t> sorted_supports;
        std::vector<char> split;  // split[c]: the flag of rays[c]
        std::size_t smallest = 0;
        std::size_t largest = 0;
    };

    /// Moves the prepared candidates to `to`; this list is left empty.
    void keep_prepared(prepared& to)
    {
        to.split.resize(rays.size());
        for (std::size_t c = 0; c < rays.size(); ++c)
            to.split[c] = split_later[rays[c]];
        swap_prepared(to);
        clear();
        by_union.clear();
    }

    /// Takes the candidates of keep_prepared back from `from`.
    void take_prepared(prepared& from)
    {
        swap_prepared(from);
        for (std::size_t c = 0; c < rays.size(); ++c)
            split_later[rays[c]] = from.split[c];
    }

    void mark_split(std::size_t ray_number, bool split) { split_later[ray_number] = split; }
    bool is_split(std::size_t ray_number) const { return split_later[ray_number] != 0; }

    // A stable counting sort over the sizes that occur, smallest to largest,
    // of the rays that may_refute a pair.
    template <class MayRefute>
    void sort_by_union(std::size_t bound, const MayRefute& may_refute)
    {
        kept.clear();
        for (std::size_t c = 0; c < rays.size(); ++c)
            if (may_refute(rays[c]))
                kept.push_back(c);
        smallest = bound;
        largest = 0;
        for (const std::size_t c : kept) {
            smallest = std::min(smallest, union_sizes[c]);
            largest = std::max(largest, union_sizes[c]);
        }
        if (kept.empty())
            smallest = largest = 0;
        bucket_start.assign(largest - smallest + 2, 0);
        for (const std::size_t c : kept)
            ++bucket_start[union_sizes[c] - smallest + 1];
        for (std::size_t k = 1; k < bucket_start.size(); ++k)
            bucket_start[k] += bucket_start[k - 1];
        by_union.resize(kept.size());
        for (const std::size_t c : kept)
            by_union[bucket_start[union_sizes[c] - smallest]++] = rays[c];
        // bucket_start[s - smallest] now ends the rays of union size s.
    }

    void sort_by_union(std::size_t bound)
    {
        sort_by_union(bound, [](std::size_t) { return true; });
    }

    /// The number of leading entries of by_union whose union size is at most size.
    std::size_t count_up_to(std::size_t size) const
    {
        if (size < smallest)
            return 0;
        if (size >= largest)
            return by_union.size();
        return bucket_start[size - smallest];
    }

    /// The supports of by_union, in its order, for the containment scan.
    void gather_supports(const std::uint32_t* supports, std::size_t words)
    {
        sorted_supports.resize(by_union.size() * words);
        std::uint32_t* target = sorted_supports.data();
        for (const std::size_t g : by_union) {
            const std::uint32_t* source = supports + g * words;
            for (std::size_t k = 0; k < words; ++k)
                *target++ = source[k];
        }
    }

    std::vector<std::uint32_t> sorted_supports;

private:
    void swap_prepared(prepared& other)
    {
        rays.swap(other.rays);
        union_sizes.swap(other.union_sizes);
        by_union.swap(other.by_union);
        bucket_start.swap(other.bucket_start);
        sorted_supports.swap(other.sorted_supports);
        std::swap(smallest, other.smallest);
        std::swap(largest, other.largest);
    }
};

/// Appends the candidates of ray i among the rays numbered from .. to-1.
void find_candidates(const adjacency_tables& tables, std::size_t from, std::size_t to,
                     std::size_t i, std::size_t bound, candidate_list& candidates);

// Candidates without comparing every pair. A pair is a candidate exactly
// when the rays share at least q = r - 2 of the hyperplanes 0 .. last (the
// complement of the size bound on the union of their supports). Call a ray
// simple when it lies on q or q + 1 of them: two simple rays share q
// hyperplanes exactly when they share a q-subset of their zero sets, and a
// simple ray has at most q + 1 such subsets. The subsets of all simple rays
// are sorted so that equal ones meet; the other rays are few when the index
// is used at all, and are compared with every ray as before.
class candidate_index {
public:
    /// The index of tables under bound, made on up to `threads` threads.
    /// Tables that know how many rays have each number of zeros over their
    /// positions (entry z of rays_by_zeros, all z) pass them, and no pass
    /// over the rays is made where they leave too many rays degenerate for
    /// the index to pay (fq48-19: at every iteration half the rays).
    candidate_index(const adjacency_tables& tables, std::size_t bound, unsigned threads,
                    const std::vector<std::size_t>* rays_by_zeros = nullptr)
        : words_(tables.words()), n_(tables.size())
    {
        const std::size_t positions = tables.last() + 1;
        if (bound + 1 >= positions || n_ < 512)
            return;
        q_ = positions - bound;
        if (rays_by_zeros != nullptr) {
            std::size_t past_simple = 0;
            for (std::size_t z = q_ + 2; z < rays_by_zeros->size(); ++z)
                past_simple += (*rays_by_zeros)[z];
            if (too_many_degenerate(past_simple))
                return;
        }
        kind_.assign(n_, isolated);
        // The kinds by blocks of rays on the worker threads (one after
        // another a tenth of a threaded iteration's index, fq48-19), each
        // block's degenerate rays then joined in block order.
        constexpr std::size_t block = 8192;
        const std::size_t blocks = (n_ + block - 1) / block;
        std::vector<std::vector<std::size_t>> degenerate_in(blocks);
        std::vector<std::size_t> entries_in(blocks, 0);
        run_blocks(
            blocks, blocks > 1 ? threads : 1u, [] { return 0; },
            [&](int, std::size_t b) {
                for (std::size_t k = b * block; k < std::min(n_, (b + 1) * block); ++k) {
                    const std::size_t zeros =
                        positions - bit_count(tables.supports() + k * words_, positions);
                    if (zeros < q_)
                        continue;
                    if (zeros <= q_ + 1) {
                        kind_[k] = simple;
                        entries_in[b] += zeros == q_ ? 1 : q_ + 1;
                    } else {
                        kind_[k] = degenerate;
                        degenerate_in[b].push_back(k);
                    }
                }
            },
            [](std::size_t) {}, [] {});
        std::size_t entries = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            entries += entries_in[b];
            degenerate_.insert(degenerate_.end(), degenerate_in[b].begin(), degenerate_in[b].end());
        }
        if (too_many_degenerate(degenerate_.size()) || entries > max_entries)
            return;
        build(tables, positions, entries, threads);
        usable_ = true;
    }

    bool covers(std::size_t i) const { return usable_ && kind_[i] == simple; }

    /// The candidates of the simple ray i, in increasing ray number.
    void collect(const adjacency_tables& tables, std::size_t i, std::size_t bound,
                 candidate_list& candidates) const
    {
        candidates.clear();
        const std::size_t stamp = i + 1;
        std::vector<std::size_t>& seen = candidates.seen;
        std::vector<std::size_t>& found = candidates.unsorted;
        found.clear();
        for (std::size_t e = ray_start_[i]; e < ray_start_[i + 1]; ++e) {
            const std::size_t group = ray_groups_[e];
            for (std::size_t m = group_start_[group]; m < group_start_[group + 1]; ++m) {
                const std::size_t j = members_[m];
                if (j != i && seen[j] != stamp) {
                    seen[j] = stamp;
                    found.push_back(j);
                }
            }
        }
        std::sort(found.begin(), found.end());
        // Merge the rays found by subset, all within the bound, with the
        // other rays that pass it; both run in increasing ray number.
        const std::uint32_t* supports = tables.supports();
        const std::uint32_t* si = supports + i * words_;
        auto next_found = found.begin();
        for (const std::size_t j : degenerate_) {
            const std::size_t united = union_size(si, supports + j * words_, words_);
            if (united > bound)
                continue;
            for (; next_found != found.end() && *next_found < j; ++next_found)
                candidates.add(*next_found,
                               union_size(si, supports + *next_found * words_, words_));
            candidates.add(j, united);
        }
        for (; next_found != found.end(); ++next_found)
            candidates.add(*next_found, union_size(si, supports + *next_found * words_, words_));
    }

private:
    enum : unsigned char { isolated, simple, degenerate };
    // Arrays that are filled whole after they are made, so not zeroed first.
    template <class T>
    using room = std::unique_ptr<T[]>;
    static constexpr std::size_t max_entries = std::size_t{1} << 24;
    static constexpr std::uint32_t whole_set = 0xFFFFFFFFu;

    // The index is worth it only when few rays must still be compared with
    // all others.
    bool too_many_degenerate(std::size_t count) const { return count * 8 > n_; }

    struct entry {
        std::uint64_t hash;
        std::uint32_t ray;
        std::uint32_t left_out;  // the zero position left out of the subset, or whole_set
    };

    // The zero set of ray k within 0 .. positions-1, less one position.
    void subset_of(const adjacency_tables& tables, std::size_t positions, const entry& e,
                   std::uint32_t* target) const
    {
        const std::uint32_t* support = tables.supports() + std::size_t{e.ray} * words_;
        for (std::size_t w = 0; w < words_; ++w) {
            const std::size_t first = w * 32;
            const std::size_t bits = positions - first < 32 ? positions - first : 32;
            const std::uint32_t valid = bits == 32 ? whole_set : (std::uint32_t{1} << bits) - 1;
            target[w] = ~support[w] & valid;
        }
        if (e.left_out != whole_set)
            target[e.left_out / 32] &= ~(std::uint32_t{1} << (e.left_out % 32));
    }

    static std::uint64_t hash_of(const std::uint32_t* set, std::size_t words)
    {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::size_t w = 0; w < words; ++w) {
            h ^= set[w] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        return h;
    }

    std::size_t zeros_of(const adjacency_tables& tables, std::size_t positions, std::size_t k) const
    {
        return positions - bit_count(tables.supports() + k * words_, positions);
    }

    // Two stable counting passes over 16-bit digits of the hash's high half.
    // Each pass cuts the entries into parts that are counted and then moved
    // on threads of their own; a part's entries of a digit go after those of
    // the parts before it, which is where the serial pass puts them.
    static void radix_sort_by_hash(room<entry>& entries, std::size_t n, unsigned threads)
    {
        constexpr std::size_t digits = std::size_t{1} << 16;
        constexpr std::size_t smallest_part = std::size_t{1} << 18;
        const std::size_t parts =
            std::max<std::size_t>(1, std::min<std::size_t>(threads, n / smallest_part));
        auto part_begin = [&](std::size_t t) { return n * t / parts; };
        auto no_state = [] { return 0; };
        auto no_report = [](std::size_t) {};
        auto nothing_held = [] {};
        room<entry> buffer(new entry[n]);
        std::vector<std::size_t> start(parts * digits);
        for (const unsigned shift : {32u, 48u}) {
            auto digit = [shift](const entry& e) { return (e.hash >> shift) & 0xFFFFu; };
            std::fill(start.begin(), start.end(), 0);
            run_blocks(
                parts, threads, no_state,
                [&](int, std::size_t t) {
                    std::size_t* count = start.data() + t * digits;
                    for (std::size_t e = part_begin(t); e < part_begin(t + 1); ++e)
                        ++count[digit(entries[e])];
                },
                no_report, nothing_held);
            std::size_t total = 0;
            for (std::size_t d = 0; d < digits; ++d)
                for (std::size_t t = 0; t < parts; ++t) {
                    std::size_t& s = start[t * digits + d];
                    const std::size_t count = s;
                    s = total;
                    total += count;
                }
            run_blocks(
                parts, threads, no_state,
                [&](int, std::size_t t) {
                    std::size_t* next = start.data() + t * digits;
                    for (std::size_t e = part_begin(t); e < part_begin(t + 1); ++e)
                        buffer[next[digit(entries[e])]++] = entries[e];
                },
                no_report, nothing_held);
            std::swap(entries, buffer);
        }
    }

    void build(const adjacency_tables& tables, std::size_t positions, std::size_t count,
               unsigned threads)
    {
        // Each simple ray's subsets have their own place, so the rays can be
        // hashed in parallel.
        std::vector<std::size_t> first_entry(n_ + 1, 0);
        for (std::size_t k = 0; k < n_; ++k) {
            std::size_t own = 0;
            if (kind_[k] == simple)
                own = zeros_of(tables, positions, k) == q_ ? 1 : q_ + 1;
            first_entry[k + 1] = first_entry[k] + own;
        }
        // The room of the entries and of the arrays after them is filled
        // on the worker threads, which touch its pages first.
        room<entry> entries(new entry[count]);
        for_each_block(n_, threads, [&](std::size_t begin, std::size_t end) {
            std::vector<std::uint32_t> zero_set(words_);
            std::vector<std::uint32_t> subset(words_);
            for (std::size_t k = begin; k < end; ++k) {
                if (kind_[k] != simple)
                    continue;
                entry* target = &entries[first_entry[k]];
                const auto ray = static_cast<std::uint32_t>(k);
                subset_of(tables, positions, entry{0, ray, whole_set}, zero_set.data());
                if (zeros_of(tables, positions, k) == q_) {
                    *target = entry{hash_of(zero_set.data(), words_), ray, whole_set};
                    continue;
                }
                for (std::size_t w = 0; w < words_; ++w)
                    for (std::uint32_t bits = zero_set[w]; bits != 0; bits &= bits - 1) {
                        const auto p = static_cast<std::uint32_t>(
                            w * 32 + static_cast<std::size_t>(__builtin_ctz(bits)));
                        subset_of(tables, positions, entry{0, ray, p}, subset.data());
                        *target++ = entry{hash_of(subset.data(), words_), ray, p};
                    }
            }
        });
        // Equal subsets meet after a radix sort by the high half of their
        // hash; the few runs of equal halves are split by the subsets.
        radix_sort_by_hash(entries, count, threads);
        group_entries(tables, positions, entries.get(), count, threads);
    }

    // The groups of equal subsets among the sorted entries, numbered in
    // the order of their first entries, and from them the members of each
    // group and the groups of each ray. The entries are cut into parts
    // where the high half of the hash changes, so that no group spans two
    // parts; each part is numbered, and then filled, on a thread of its
    // own, in the places one pass over all entries would give.
    void group_entries(const adjacency_tables& tables, std::size_t positions, const entry* entries,
                       std::size_t total, unsigned threads)
    {
        constexpr std::size_t smallest_part = std::size_t{1} << 14;
        const std::size_t parts =
            std::max<std::size_t>(1, std::min<std::size_t>(threads, total / smallest_part));
        std::vector<std::size_t> part_start(parts + 1, total);
        part_start[0] = 0;
        for (std::size_t t = 1; t < parts; ++t) {
            std::size_t e = std::max(part_start[t - 1], total * t / parts);
            while (e > 0 && e < total && entries[e].hash >> 32 == entries[e - 1].hash >> 32)
                ++e;
            part_start[t] = e;
        }
        auto no_report = [](std::size_t) {};
        auto nothing_held = [] {};

        // Within each part: the group of each entry (numbered from 0 in the
        // part) and the size of each group.
        room<std::uint32_t> group_of_entry(new std::uint32_t[total]);
        std::vector<std::vector<std::size_t>> group_size(parts);
        struct subsets {
            std::vector<std::uint32_t> one, other;
        };
        run_blocks(
            parts, threads,
            [&] {
                return subsets{std::vector<std::uint32_t>(words_),
                               std::vector<std::uint32_t>(words_)};
            },
            [&](subsets& own, std::size_t t) {
                auto same_subset = [&](const entry& x, const entry& y) {
                    if (x.hash != y.hash)
                        return false;
                    subset_of(tables, positions, x, own.one.data());
                    subset_of(tables, positions, y, own.other.data());
                    return std::equal(own.one.begin(), own.one.end(), own.other.begin());
                };
                std::vector<std::size_t>& sizes = group_size[t];
                for (std::size_t first = part_start[t]; first < part_start[t + 1];) {
                    const std::uint64_t half = entries[first].hash >> 32;
                    std::size_t end = first + 1;
                    while (end < total && entries[end].hash >> 32 == half)
                        ++end;
                    for (std::size_t e = first; e < end; ++e) {
                        std::size_t match = e;
                        for (std::size_t earlier = first; earlier < e && match == e; ++earlier)
                            if (same_subset(entries[earlier], entries[e]))
                                match = earlier;
                        if (match == e) {
                            group_of_entry[e] = static_cast<std::uint32_t>(sizes.size());
                            sizes.push_back(1);
                        } else {
                            group_of_entry[e] = group_of_entry[match];
                            ++sizes[group_of_entry[e]];
                        }
                    }
                    first = end;
                }
            },
            no_report, nothing_held);

        // Groups of two or more rays sharing a subset; lone subsets give no
        // pair. Each part's kept groups and their members follow those of
        // the parts before it.
        std::vector<std::size_t> first_kept(parts + 1, 0);
        std::vector<std::size_t> first_member(parts + 1, 0);
        for (std::size_t t = 0; t < parts; ++t) {
            std::size_t kept = 0;
            std::size_t members = 0;
            for (const std::size_t size : group_size[t])
                if (size >= 2) {
                    ++kept;
                    members += size;
                }
            first_kept[t + 1] = first_kept[t] + kept;
            first_member[t + 1] = first_member[t] + members;
        }
        group_start_.assign(first_kept[parts] + 1, 0);
        members_.reset(new std::uint32_t[first_member[parts]]);
        // counts[t * n + k]: the kept entries of ray k in part t, then
        // where the part's first of them goes in ray_groups_.
        std::vector<std::size_t> counts(parts * n_, 0);
        run_blocks(
            parts, threads, [] { return 0; },
            [&](int, std::size_t t) {
                std::vector<std::uint32_t> kept_as(group_size[t].size(), no_group);
                std::vector<std::size_t> next_member;
                std::size_t g = first_kept[t];
                std::size_t member = first_member[t];
                for (std::size_t local = 0; local < group_size[t].size(); ++local)
                    if (group_size[t][local] >= 2) {
                        kept_as[local] = static_cast<std::uint32_t>(g);
                        next_member.push_back(member);
                        member += group_size[t][local];
                        group_start_[++g] = member;
                    }
                std::size_t* count = counts.data() + t * n_;
                for (std::size_t e = part_start[t]; e < part_start[t + 1]; ++e) {
                    const std::uint32_t kept = kept_as[group_of_entry[e]];
                    group_of_entry[e] = kept;
                    if (kept == no_group)
                        continue;
                    members_[next_member[kept - first_kept[t]]++] = entries[e].ray;
                    ++count[entries[e].ray];
                }
            },
            no_report, nothing_held);

        ray_start_.assign(n_ + 1, 0);
        for (std::size_t k = 0; k < n_; ++k) {
            std::size_t at = ray_start_[k];
            for (std::size_t t = 0; t < parts; ++t) {
                const std::size_t count = counts[t * n_ + k];
                counts[t * n_ + k] = at;
                at += count;
            }
            ray_start_[k + 1] = at;
        }
        ray_groups_.reset(new std::uint32_t[ray_start_[n_]]);
        run_blocks(
            parts, threads, [] { return 0; },
            [&](int, std::size_t t) {
                std::size_t* next = counts.data() + t * n_;
                for (std::size_t e = part_start[t]; e < part_start[t + 1]; ++e)
                    if (group_of_entry[e] != no_group)
                        ray_groups_[next[entries[e].ray]++] = group_of_entry[e];
            },
            no_report, nothing_held);
    }

    // Entries number fewer than max_entries, so their groups fit 32 bits.
    static constexpr std::uint32_t no_group = 0xFFFFFFFFu;
    static_assert(max_entries < no_group, "a group number for every entry");

    std::size_t words_;
    std::size_t n_;
    std::size_t q_ = 0;
    bool usable_ = false;
    std::vector<unsigned char> kind_;
    std::vector<std::size_t> degenerate_;
    std::vector<std::size_t> group_start_;
    room<std::uint32_t> members_;
    std::vector<std::size_t> ray_start_;
    room<std::uint32_t> ray_groups_;
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_CANDIDATE_SEARCH_HPP
