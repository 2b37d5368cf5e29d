// The row combination the exact solver makes a new ray with: two rows
// combined, then divided by the gcd of their first part, all in one pass
// over word-sized entries.
#ifndef MORAVEX_NUMERIC_EXACT_COMBINATION_HPP
#define MORAVEX_NUMERIC_EXACT_COMBINATION_HPP

#include "numeric/exact_integer.hpp"

#include <cstddef>

namespace Moravex {

/// Two rows of an exact combination: n entries of a and of b, combined into out.
struct combined_rows {
    const exact_integer* a;
    const exact_integer* b;
    exact_integer* out;
    std::size_t n;
};

/// first.out = s first.a + t first.b and second.out = s second.a + t second.b,
/// both then divided by g, the gcd of the entries of first.out, when g is
/// above 1 (it divides every entry of second.out too when each is an integer
/// combination of first's entries). Returns g. The outputs may not overlap
/// the inputs.
///
/// When s, t and the entries are below 2^62 in magnitude, as they nearly
/// always are, each combined entry is formed and divided in 128 bits and only
/// its quotient is stored: the products that exceed a word, which would be
/// allocated as large integers only to be divided away, never are.
exact_integer combine_primitive(const combined_rows& first, const combined_rows& second,
                                const exact_integer& s, const exact_integer& t);

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_EXACT_COMBINATION_HPP
