// The reference counter at the head of every shared vector and matrix representation.
#ifndef MORAVEX_NUMERIC_REFCNTR_HPP
#define MORAVEX_NUMERIC_REFCNTR_HPP

#include "numeric/assert.hpp"

#include <cstddef>
#include <limits>

namespace Moravex {

/// Counts the handles that point to one representation. Not atomic: the
/// handles sharing a representation belong to one thread.
class refcntr {
public:
    using TC = std::size_t;

    /// Adds n; n must be at least 1 and the sum must not wrap.
    void increment(TC n)
    {
        MORAVEX_ASSERT(n >= 1);
        MORAVEX_ASSERT(!std::numeric_limits<TC>::is_bounded ||
                       std::numeric_limits<TC>::max() - n >= refs_m);
        refs_m += n;
    }

    /// Subtracts n; true when no handle is left.
    bool decrement(TC n)
    {
        MORAVEX_ASSERT(n >= 1);
        MORAVEX_ASSERT(refs_m >= n);
        refs_m -= n;
        return refs_m == 0;
    }

    /// Every new representation starts with one handle; the count is never copied.
    TC refs_m = 1;
};

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_REFCNTR_HPP
