// The nine processing orders of the inequalities: five static permutations
// applied once, four dynamic choices made at every iteration.
#ifndef VORLITH_SOLVER_ORDER_RULES_HPP
#define VORLITH_SOLVER_ORDER_RULES_HPP

#include "numeric/matrix.hpp"
#include "solver/rays.hpp"

#include <cstddef>
#include <cstdint>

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

/// The same with the shared state order_random_state.
void apply_order_rule(Moravex::matrix<double>& reduced, Moravex::vector<std::size_t>& index,
                      std::size_t r, int code);

/// The entry of remaining (not empty) that a dynamic code takes next, scored
/// on the current rays' values; ties go to the earliest entry.
template <class Number>
position_list::iterator choose_inequality(const basic_ray_list<Number>& current,
                                          position_list& remaining, int code);

}  // namespace vorlith

#endif  // VORLITH_SOLVER_ORDER_RULES_HPP
