// The edge construction for doubles at its documented entry, and the
// population count of support sets.
#include "solver/construct_edges.hpp"

#include "solver/construct_edges_impl.hpp"
#include "solver/double_arithmetic.hpp"

namespace vorlith {

std::size_t bit_count(const std::uint32_t* set, std::size_t nbits)
{
    // nbits must be at least 1, since 0 would wrap around in the subtraction. 33 bits give 2
    // words; bits past nbits in the last word are counted too, so they must be clear.
    const std::size_t words = (nbits - 1) / 32 + 1;
    std::size_t total = 0;
    for (std::size_t k = 0; k < words; ++k) {
        // Parallel bit count: no branch, no table.
        std::uint32_t x = set[k];
        // Each 2-bit field now holds its own count, then 4-bit fields, then bytes: 0xFF becomes
        // 0xAA, 0x44, 0x08.
        x = x - ((x >> 1) & 0x55555555u);
        x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0Fu;
        // The product sums the four byte counts into the top byte; at most 32, the sum cannot
        // overflow it.
        total += (x * 0x01010101u) >> 24;
    }
    return total;
}

template std::size_t find_edges(const edge_request<double_arithmetic>&, const ray_list&,
                                edge_list&);

void construct_edges(std::size_t ineq_count, std::size_t rank, std::size_t last,
                     const position_list& processed, const position_list& remaining,
                     const ray_list& pool, edge_list& edges, int static_order, std::size_t& count,
                     int filter_edges, int filter_by_next, int edge_test_per_ray, int log_console,
                     int log_to_stream, std::ostream& log_stream, const double& eps, int threads)
{
    // Initialised by position, so this order must follow the fields of edge_request. The omitted
    // cached_in_rays stays false, as arbitrary callers cannot promise what it requires.
    const edge_request<double_arithmetic> request{
        ineq_count,
        rank,
        last,
        processed,
        remaining,
        static_order != 0,
        filter_edges != 0,
        filter_by_next != 0,
        edge_test_per_ray != 0,
        double_arithmetic{eps},
        log_context{log_console, log_to_stream, log_stream},
        threads > 1 ? static_cast<unsigned>(threads) : 1u,
        nullptr};
    count = find_edges(request, pool, edges);
}

}  // namespace vorlith
