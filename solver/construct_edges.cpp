// Adjacency of rays by the combinatorial test on packed support sets.
//
// Two extreme rays a, b of a cone of rank r are adjacent exactly when no
// other extreme ray lies on every hyperplane that both lie on; in terms of
// support sets (the positions where a ray is not zero), when no other ray's
// support is contained in support(a) | support(b). Adjacent rays share at
// least r - 2 hyperplanes among positions 0 .. last, which bounds the size
// of the union and lets most pairs be rejected by one population count.
#include "solver/construct_edges.hpp"

#include "solver/progress_log.hpp"

#include <cstdint>
#include <vector>

namespace vorlith {

std::size_t bit_count(const std::uint32_t* set, std::size_t nbits)
{
    const std::size_t words = (nbits - 1) / 32 + 1;
    std::size_t total = 0;
    for (std::size_t k = 0; k < words; ++k) {
        // Parallel bit count: no branch, no table.
        std::uint32_t x = set[k];
        x = x - ((x >> 1) & 0x55555555u);
        x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0Fu;
        total += (x * 0x01010101u) >> 24;
    }
    return total;
}

namespace {

// The sign of a value under the tolerance; both ends of [-eps, eps] are 0.
signed char sign_of(double v, double eps)
{
    if (v < -eps)
        return -1;
    if (v > eps)
        return 1;
    return 0;
}

// The working tables of one construct_edges call.
class adjacency_tables {
public:
    adjacency_tables(std::size_t ineq_count, std::size_t rank, std::size_t last,
                     const position_list& processed, const position_list& remaining,
                     const ray_list& pool, int static_order, int filter_by_next, double eps)
        : w_(ineq_count), r_(rank), last_(last), words_(last / 32 + 1),
          n_(pool.size()), filter_by_next_(filter_by_next),
          signs_(n_ * w_), supports_(n_ * words_), rays_(n_), union_(words_)
    {
        std::vector<position> order;
        if (static_order == 0) {
            order.reserve(w_);
            order.insert(order.end(), processed.begin(), processed.end());
            order.insert(order.end(), remaining.begin(), remaining.end());
        }
        std::size_t k = 0;
        for (ray* each : pool) {
            rays_[k] = each;
            const double* values = each->values.data();
            signed char* row = &signs_[k * w_];
            if (static_order != 0) {
                for (std::size_t p = 0; p < w_; ++p)
                    row[p] = sign_of(values[p], eps);
            } else {
                for (std::size_t p = 0; p < w_; ++p)
                    row[p] = sign_of(values[order[p]], eps);
            }
            std::uint32_t* support = &supports_[k * words_];
            for (std::size_t p = 0; p <= last_; ++p)
                if (row[p] != 0)
                    support[p / 32] |= std::uint32_t{1} << (p % 32);
            ++k;
        }
    }

    std::size_t size() const { return n_; }
    ray* ray_at(std::size_t k) const { return rays_[k]; }

    // The pair may be skipped: no later inequality puts its rays strictly
    // on opposite sides (or, by the first later inequality either ray
    // violates, the other ray is not strictly inside it).
    bool no_later_split(std::size_t a, std::size_t b) const
    {
        const signed char* sa = &signs_[a * w_];
        const signed char* sb = &signs_[b * w_];
        for (std::size_t p = last_ + 1; p < w_; ++p) {
            const int x = sa[p];
            const int y = sb[p];
            if (filter_by_next_ == 0) {
                if ((x < 0 && 0 < y) || (y < 0 && 0 < x))
                    return false;
            } else {
                if (x >= 0 && y >= 0)
                    continue;
                const int other = x < 0 ? y : x;
                return other != 1;
            }
        }
        return true;
    }

    // union_ := support(a) | support(b); returns its population.
    std::size_t unite(std::size_t a, std::size_t b)
    {
        const std::uint32_t* sa = support(a);
        const std::uint32_t* sb = support(b);
        for (std::size_t k = 0; k < words_; ++k)
            union_[k] = sa[k] | sb[k];
        return bit_count(union_.data(), last_ + 1);
    }

    // support(t) is a subset of union_.
    bool is_within_union(std::size_t t) const
    {
        const std::uint32_t* st = support(t);
        for (std::size_t k = 0; k < words_; ++k)
            if ((~st[k] | union_[k]) != 0xFFFFFFFFu)
                return false;
        return true;
    }

    bool adjacent_pair(std::size_t a, std::size_t b)
    {
        if (unite(a, b) > last_ + 4 - r_)
            return false;
        for (std::size_t t = 0; t < n_; ++t) {
            if (t == a || t == b)
                continue;
            if (is_within_union(t))
                return false;
        }
        return true;
    }

    std::size_t ineq_count() const { return w_; }
    std::size_t last() const { return last_; }
    std::size_t rank() const { return r_; }

private:
    const std::uint32_t* support(std::size_t k) const { return &supports_[k * words_]; }

    std::size_t w_;
    std::size_t r_;
    std::size_t last_;
    std::size_t words_;
    std::size_t n_;
    int filter_by_next_;
    std::vector<signed char> signs_;
    std::vector<std::uint32_t> supports_;
    std::vector<ray*> rays_;
    std::vector<std::uint32_t> union_;
};

void per_ray_method(adjacency_tables& tables, edge_list& edges, std::size_t& count,
                    int filter_edges, const log_context& log)
{
    const std::size_t n = tables.size();
    const std::size_t bound = tables.last() + 3 - tables.rank();
    const auto iteration = static_cast<std::uint32_t>(tables.last() + 1);
    const auto w = static_cast<std::uint32_t>(tables.ineq_count());
    std::vector<std::size_t> candidates;
    candidates.reserve(n > 0 ? n - 1 : 0);

    log.write("        All ", static_cast<std::uint32_t>(n), " rays being scanned", "\n");
    for (std::size_t i = 0; i < n; ++i) {
        if (n > 100 && (i == 0 || i % 100 == 99 || i == n - 1))
            log.write("            Ray ", static_cast<std::uint32_t>(i + 1), " / ",
                      static_cast<std::uint32_t>(n), " (",
                      static_cast<std::uint32_t>(100 * (i + 1) / n), " %)", " on iteration ",
                      iteration, " / ", w, "\n");
        candidates.clear();
        for (std::size_t j = 0; j < n; ++j)
            if (j != i && tables.unite(i, j) <= bound)
                candidates.push_back(j);

        for (const std::size_t f : candidates) {
            if (!(i < f))
                continue;
            if (filter_edges != 0 && tables.no_later_split(i, f))
                continue;
            tables.unite(i, f);
            bool adjacent = true;
            // Every ray whose support lies in the union is a candidate of i.
            for (const std::size_t g : candidates) {
                if (g != f && tables.is_within_union(g)) {
                    adjacent = false;
                    break;
                }
            }
            if (adjacent) {
                ++count;
                edges.push_back(edge{tables.ray_at(i), tables.ray_at(f)});
            }
        }
    }
}

void pairwise_method(adjacency_tables& tables, edge_list& edges, std::size_t& count,
                     int filter_edges, const log_context& log)
{
    const std::size_t n = tables.size();
    const auto pairs = static_cast<std::int64_t>(n) * (static_cast<std::int64_t>(n) - 1) / 2;
    const auto iteration = static_cast<std::uint32_t>(tables.last() + 1);
    const auto w = static_cast<std::uint32_t>(tables.ineq_count());

    log.write("        ", static_cast<std::uint32_t>(n), " rays\n");
    log.write("        All ", pairs, " pairs of rays being scanned\n");
    std::int64_t u = 0;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        for (std::size_t k = j + 1; k < n; ++k) {
            ++u;
            if (pairs > 10000000 && (u == 1 || u % 10000000 == 0 || u == pairs))
                log.write("            Step ", u, " / ", pairs, " (", 100 * u / pairs, " %)",
                          " on iteration ", iteration, " / ", w, "\n");
            if (filter_edges != 0 && tables.no_later_split(j, k))
                continue;
            if (tables.adjacent_pair(j, k)) {
                ++count;
                edges.push_back(edge{tables.ray_at(j), tables.ray_at(k)});
            }
        }
    }
}

}  // namespace

void construct_edges(std::size_t ineq_count, std::size_t rank, std::size_t last,
                     const position_list& processed, const position_list& remaining,
                     const ray_list& pool, edge_list& edges, int static_order,
                     std::size_t& count, int filter_edges, int filter_by_next,
                     int edge_test_per_ray, int log_console, int log_to_stream,
                     std::ostream& log_stream, const double& eps, int threads)
{
    (void)threads;
    if (pool.empty()) {
        count = 0;
        return;
    }
    adjacency_tables tables(ineq_count, rank, last, processed, remaining, pool, static_order,
                            filter_by_next, eps);
    const log_context log{log_console, log_to_stream, log_stream};
    count = 0;
    if (edge_test_per_ray != 0)
        per_ray_method(tables, edges, count, filter_edges, log);
    else
        pairwise_method(tables, edges, count, filter_edges, log);
}

}  // namespace vorlith
