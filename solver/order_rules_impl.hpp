// The order rules as templates over the number type; included by the files
// that instantiate them (order_rules.cpp for doubles, exact_core.cpp for
// exact integers).
#ifndef VORLITH_SOLVER_ORDER_RULES_IMPL_HPP
#define VORLITH_SOLVER_ORDER_RULES_IMPL_HPP

#include "solver/order_rules.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace vorlith {

namespace detail {

// Column and index entry move together, so index[q] still names the row that column q came from.
template <class Number>
void swap_positions(Moravex::matrix<Number>& reduced, Moravex::vector<std::size_t>& index,
                    std::size_t a, std::size_t b)
{
    if (a == b)
        return;
    reduced.swap_columns(a, b);
    std::swap(index[a], index[b]);
}

// Column p before column q at the first row where they differ; compared
// exactly, since the rule must give one fixed order for equal inputs.
template <class Number>
bool column_less(const Moravex::matrix<Number>& reduced, std::size_t p, std::size_t q)
{
    const std::size_t rows = reduced.nrows();
    const std::size_t cols = reduced.ncols();
    const Number* data = reduced.data();
    for (std::size_t k = 0; k < rows; ++k) {
        const Number& x = data[k * cols + p];
        const Number& y = data[k * cols + q];
        if (x != y)
            return x < y;
    }
    // Equal columns are not less in either direction, which the strict selection below relies on.
    return false;
}

// A selection sort: after step a, positions r .. a are final. It is not stable, since a swap can
// carry a column past its equal: keys 2, 2, 1 become 1, 2, 2 with the two 2s exchanged.
template <class Number>
void select_lexicographic(Moravex::matrix<Number>& reduced, Moravex::vector<std::size_t>& index,
                          std::size_t r, bool smallest_first)
{
    const std::size_t w = reduced.ncols();
    for (std::size_t a = r; a < w; ++a) {
        std::size_t b = a;
        for (std::size_t i = a + 1; i < w; ++i) {
            const bool better =
                smallest_first ? column_less(reduced, i, b) : column_less(reduced, b, i);
            if (better)
                b = i;
        }
        detail::swap_positions(reduced, index, a, b);
    }
}

// The scores compare with exactly 0, not with the tolerance; a NaN counts
// on neither side. Exact numbers know their sign.
inline bool is_positive(double v) { return v > 0.0; }
inline bool is_negative(double v) { return v < 0.0; }
// For a double the plain overloads win over these templates, so Number needs a sign() member only
// when it is another type.
template <class Number>
bool is_positive(const Number& v)
{
    return v.sign() > 0;
}
template <class Number>
bool is_negative(const Number& v)
{
    return v.sign() < 0;
}

}  // namespace detail

// Needs r <= w, or the unsigned w - r wraps around. Entries of index that differ give one possible
// result, whatever order the columns were in before.
template <class Number>
void restore_row_order(Moravex::matrix<Number>& reduced, Moravex::vector<std::size_t>& index,
                       std::size_t r)
{
    const std::size_t w = reduced.ncols();
    std::vector<std::size_t> positions(w - r);
    for (std::size_t k = 0; k < positions.size(); ++k)
        positions[k] = r + k;
    std::sort(positions.begin(), positions.end(),
              [&](std::size_t a, std::size_t b) { return index[a] < index[b]; });
    // The columns are gathered into a new matrix because positions refers to places in the old
    // one, which must stay intact until the last copy.
    Moravex::matrix<Number> sorted(reduced.nrows(), w);
    Moravex::vector<std::size_t> sorted_index(w);
    const Moravex::matrix<Number>& from = reduced;
    for (std::size_t q = 0; q < w; ++q) {
        // With r = 2 and index 7 3 9 4 6, positions becomes 3 4 2 and index ends as 7 3 4 6 9.
        const std::size_t source = q < r ? q : positions[q - r];
        sorted_index[q] = index[source];
        for (std::size_t k = 0; k < reduced.nrows(); ++k)
            sorted(k, q) = from(k, source);
    }
    reduced = sorted;
    index = sorted_index;
}

template <class Number>
void apply_order_rule(Moravex::matrix<Number>& reduced, Moravex::vector<std::size_t>& index,
                      std::size_t r, int code, std::uint32_t& random_state)
{
    const std::size_t w = reduced.ncols();
    switch (code) {
    case maxindex:
        // Reverses r .. w-1 by swapping from both ends up to the middle. For r = 2 and w = 7, 2
        // swaps with 6 and 3 with 5, while 4 stays.
        for (std::size_t i = r; i < (r + w) / 2; ++i)
            detail::swap_positions(reduced, index, i, r + w - 1 - i);
        break;
    case lexmin: detail::select_lexicographic(reduced, index, r, true); break;
    case lexmax: detail::select_lexicographic(reduced, index, r, false); break;
    case random:
        for (std::size_t a = r; a < w; ++a) {
            random_state = random_state * 25173u + 13849u;
            // Draws from the positions not yet fixed, a itself included; w - a is at least 1. From
            // state 0 with r = 2 and w = 7, the state becomes 13849, the remainder by 5 is 4, and
            // positions 2 and 6 swap. The last position has no choice left but still advances the
            // state.
            const std::size_t t = a + (random_state % (w - a));
            detail::swap_positions(reduced, index, a, t);
        }
        break;
    default: break;
    }
}

// Recounts the signs over all current rays for each remaining position, then leaves the choice to
// choose_by_counts. Without rays every count is 0 and the first entry is taken.
template <class Number>
position_list::iterator choose_inequality(const basic_ray_list<Number>& current,
                                          position_list& remaining, int code)
{
    // One past the largest remaining position, since the counts are indexed by position and not by
    // place in the list.
    std::size_t positions = 0;
    for (const position j : remaining)
        positions = std::max(positions, j + 1);
    std::vector<std::size_t> positive(positions);
    std::vector<std::size_t> negative(positions);
    for (const position j : remaining)
        for (const basic_ray<Number>* each : current) {
            const Number& v = each->values.data()[j];
            if (detail::is_positive(v))
                ++positive[j];
            else if (detail::is_negative(v))
                ++negative[j];
        }
    // The iterator points into the caller's own list, not a copy, so it can be used to erase the
    // chosen entry there.
    return choose_by_counts(remaining, code, positive, negative);
}

}  // namespace vorlith

#endif  // VORLITH_SOLVER_ORDER_RULES_IMPL_HPP
