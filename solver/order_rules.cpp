// Static permutations of the positions after the pivots, and the dynamic
// choice of the next inequality from the current rays.
#include "solver/order_rules.hpp"

#include <utility>

namespace vorlith {

std::uint32_t order_random_state = 0;

bool is_dynamic_order(int code)
{
    return code == mincutoff || code == maxcutoff || code == minpairs || code == maxpairs;
}

namespace {

void swap_positions(Moravex::matrix<double>& reduced, Moravex::vector<std::size_t>& index,
                    std::size_t a, std::size_t b)
{
    if (a == b)
        return;
    reduced.swap_columns(a, b);
    std::swap(index[a], index[b]);
}

// Column p before column q at the first row where they differ; compared
// exactly, since the rule must give one fixed order for equal inputs.
bool column_less(const Moravex::matrix<double>& reduced, std::size_t p, std::size_t q)
{
    const std::size_t rows = reduced.nrows();
    const std::size_t cols = reduced.ncols();
    const double* data = reduced.data();
    for (std::size_t k = 0; k < rows; ++k) {
        const double x = data[k * cols + p];
        const double y = data[k * cols + q];
        if (x != y)
            return x < y;
    }
    return false;
}

void select_lexicographic(Moravex::matrix<double>& reduced, Moravex::vector<std::size_t>& index,
                          std::size_t r, bool smallest_first)
{
    const std::size_t w = reduced.ncols();
    for (std::size_t a = r; a < w; ++a) {
        std::size_t b = a;
        for (std::size_t i = a + 1; i < w; ++i) {
            const bool better = smallest_first ? column_less(reduced, i, b)
                                               : column_less(reduced, b, i);
            if (better)
                b = i;
        }
        swap_positions(reduced, index, a, b);
    }
}

}  // namespace

void apply_order_rule(Moravex::matrix<double>& reduced, Moravex::vector<std::size_t>& index,
                      std::size_t r, int code)
{
    const std::size_t w = reduced.ncols();
    switch (code) {
    case maxindex:
        for (std::size_t i = r; i < (r + w) / 2; ++i)
            swap_positions(reduced, index, i, r + w - 1 - i);
        break;
    case lexmin:
        select_lexicographic(reduced, index, r, true);
        break;
    case lexmax:
        select_lexicographic(reduced, index, r, false);
        break;
    case random:
        for (std::size_t a = r; a < w; ++a) {
            order_random_state = order_random_state * 25173u + 13849u;
            const std::size_t t = a + (order_random_state % (w - a));
            swap_positions(reduced, index, a, t);
        }
        break;
    default:
        break;
    }
}

position_list::iterator choose_inequality(const ray_list& current, position_list& remaining,
                                          int code)
{
    auto chosen = remaining.begin();
    std::size_t best = 0;
    bool first = true;
    for (auto candidate = remaining.begin(); candidate != remaining.end(); ++candidate) {
        const position j = *candidate;
        std::size_t pos = 0;
        std::size_t neg = 0;
        // The scores compare with exactly 0, not with the tolerance.
        for (const ray* each : current) {
            const double v = each->values.data()[j];
            if (v > 0.0)
                ++pos;
            else if (v < 0.0)
                ++neg;
        }
        std::size_t score = 0;
        switch (code) {
        case mincutoff: score = pos; break;
        case maxcutoff: score = neg; break;
        default: score = neg * pos; break;
        }
        const bool better = first || (code == minpairs ? score < best : score > best);
        if (better) {
            chosen = candidate;
            best = score;
            first = false;
        }
    }
    return chosen;
}

}  // namespace vorlith
