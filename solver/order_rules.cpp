// Static permutations of the positions after the pivots, and the dynamic
// choice of the next inequality from the current rays.
#include "solver/order_rules_impl.hpp"

namespace vorlith {

// The overload without a state argument passes this by reference, so each random call goes on from
// where the last one ended and repeated solves permute differently.
std::uint32_t order_random_state = 0;

bool is_dynamic_order(int code)
{
    return code == mincutoff || code == maxcutoff || code == minpairs || code == maxpairs;
}

void apply_order_rule(Moravex::matrix<double>& reduced, Moravex::vector<std::size_t>& index,
                      std::size_t r, int code)
{
    apply_order_rule(reduced, index, r, code, order_random_state);
}

// Both count vectors are indexed by position, so they must reach past the largest entry of
// remaining. On an empty list the result is end().
position_list::iterator choose_by_counts(position_list& remaining, int code,
                                         const std::vector<std::size_t>& positive,
                                         const std::vector<std::size_t>& negative)
{
    auto chosen = remaining.begin();
    std::size_t best = 0;
    bool first = true;
    for (auto candidate = remaining.begin(); candidate != remaining.end(); ++candidate) {
        const std::size_t pos = positive[*candidate];
        const std::size_t neg = negative[*candidate];
        std::size_t score = 0;
        switch (code) {
        case mincutoff: score = pos; break;
        case maxcutoff: score = neg; break;
        // This covers minpairs and maxpairs: the number of pairs of one ray on each side.
        default: score = neg * pos; break;
        }
        // Only minpairs looks for the smallest score; strict comparisons keep the earliest entry
        // on ties. With (pos, neg) of (3, 4) and then (5, 2), the products are 12 and 10: minpairs
        // and mincutoff take the second, maxpairs and maxcutoff the first.
        const bool better = first || (code == minpairs ? score < best : score > best);
        if (better) {
            chosen = candidate;
            best = score;
            first = false;
        }
    }
    return chosen;
}

template void apply_order_rule(Moravex::matrix<double>&, Moravex::vector<std::size_t>&, std::size_t,
                               int, std::uint32_t&);
template position_list::iterator choose_inequality(const ray_list&, position_list&, int);
template void restore_row_order(Moravex::matrix<double>&, Moravex::vector<std::size_t>&,
                                std::size_t);

}  // namespace vorlith
