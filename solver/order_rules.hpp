// The nine processing orders of the inequalities: five static permutations
// applied once, four dynamic choices made at every iteration.
#ifndef VORLITH_SOLVER_ORDER_RULES_HPP
#define VORLITH_SOLVER_ORDER_RULES_HPP

#include "numeric/matrix.hpp"
#include "solver/rays.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlith {

/// Codes of the `order` option; any other value behaves as minindex.
enum order_rule : int {
    minindex = 0,
    maxindex = 1,
    lexmin = 2,
    lexmax = 3,
    mincutoff = 4,
    maxcutoff = 5,
    random = 6,
    minpairs = 7,
    maxpairs = 8,
    /// Beyond the nine: the rows sorted lexicographically ascending (whole
    /// rows, entry by entry), a start basis that keeps that order, and the
    /// rest taken in it. The values come back in the caller's row order; the
    /// rays in another order than minindex gives. Callers that must keep to
    /// the nine map every other code to minindex themselves.
    lexicographic_rows = 100,
};

/// True for the codes that choose the next inequality at every iteration.
bool is_dynamic_order(int code);

/// A random rule's generator state that callers without one of their own
/// share: 0 at load, never reset. Concurrent solves must each pass their own.
extern std::uint32_t order_random_state;

/// Permutes positions r .. w-1 (columns of reduced with the entries of index)
/// for the static codes 1, 2, 3 and 6; other codes change nothing. The random
/// rule advances random_state once per position: state * 25173 + 13849 mod 2^32.
template <class Number>
void apply_order_rule(Moravex::matrix<Number>& reduced, Moravex::vector<std::size_t>& index,
                      std::size_t r, int code, std::uint32_t& random_state);

/// Puts positions r .. w-1 in increasing order of their entries of index,
/// each with its column of reduced; positions 0 .. r-1 stay.
template <class Number>
void restore_row_order(Moravex::matrix<Number>& reduced, Moravex::vector<std::size_t>& index,
                       std::size_t r);

/// The same with the shared state order_random_state.
void apply_order_rule(Moravex::matrix<double>& reduced, Moravex::vector<std::size_t>& index,
                      std::size_t r, int code);

/// The entry of remaining (not empty) that a dynamic code takes next, scored
/// on the current rays' values; ties go to the earliest entry.
template <class Number>
position_list::iterator choose_inequality(const basic_ray_list<Number>& current,
                                          position_list& remaining, int code);

/// The same choice from counts: positive[j] and negative[j] are the numbers
/// of current rays whose value at position j is above and below exactly 0.
position_list::iterator choose_by_counts(position_list& remaining, int code,
                                         const std::vector<std::size_t>& positive,
                                         const std::vector<std::size_t>& negative);

/// The counts that choose_by_counts reads, kept up to date as rays join and
/// leave the cone, so that a dynamic order chooses as a recount over all
/// current rays would, at the cost of one pass over each ray made or dropped.
class side_counts {
public:
    explicit side_counts(std::size_t positions) : positive_(positions), negative_(positions) {}

    /// Counts ray r in (step +1) or out (step -1); strict_sign(v) of the
    /// arithmetic compares with exactly 0.
    template <class Arithmetic>
    void count(const basic_ray<typename Arithmetic::number>& r, const Arithmetic& arithmetic,
               int step)
    {
        const auto* values = r.values.data();
        const std::size_t n = positive_.size();
        const auto delta = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(step));
        for (std::size_t j = 0; j < n; ++j) {
            const int s = arithmetic.strict_sign(values[j]);
            positive_[j] += s > 0 ? delta : 0;
            negative_[j] += s < 0 ? delta : 0;
        }
    }

    position_list::iterator choose(position_list& remaining, int code) const
    {
        return choose_by_counts(remaining, code, positive_, negative_);
    }

private:
    std::vector<std::size_t> positive_;
    std::vector<std::size_t> negative_;
};

}  // namespace vorlith

#endif  // VORLITH_SOLVER_ORDER_RULES_HPP
