// The order in which the default processing order takes a system's rows:
// the rows as the input wrote them, before the tool scaled them, each made a
// primitive integer row, sorted lexicographically. Scaling by powers of two,
// by denominators or by the factors a file wrote would otherwise decide the
// order.
#ifndef VORLITH_CLI_INPUT_ROW_ORDER_HPP
#define VORLITH_CLI_INPUT_ROW_ORDER_HPP

#include "cli/cone_system.hpp"
#include "cli/exact_cone_system.hpp"

#include <cstddef>
#include <vector>

namespace vorlith::cli {

/// The inequalities of system, each divided by its row and column factors and
/// then made primitive from the doubles' exact values, in lexicographically
/// ascending order (the earlier of equal rows first).
std::vector<std::size_t> input_row_order(const cone_system& system);

/// The same for the exact system, whose rows are primitive already.
std::vector<std::size_t> input_row_order(const exact_cone_system& system);

/// The rows in the order the tool's default processing order takes them, or
/// 0, 1, ... in the input's own order when in_file_order.
std::vector<std::size_t> tool_row_order(const cone_system& system, bool in_file_order);
std::vector<std::size_t> tool_row_order(const exact_cone_system& system, bool in_file_order);

}  // namespace vorlith::cli

#endif  // VORLITH_CLI_INPUT_ROW_ORDER_HPP
