// The option words that the field's tools accept in a representation file.
#include "io/option_words.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace vorlith::io {
namespace {

// Sorted, for the binary search; cddlib's and lrslib's options together.
constexpr std::string_view option_words[] = {
    "adjacency",
    "algebraic",
    "allbases",
    "bound",
    "cache",
    "debug",
    "digits",
    "dualperturb",
    "dynout_off",
    "eliminate",
    "equality",
    "estimates",
    "extract",
    "find_interior",
    "geometric",
    "hull",
    "incidence",
    "initbasis_at_bottom",
    "input_adjacency",
    "input_incidence",
    "integer",
    "lexmax",
    "lexmin",
    "linearity",
    "logfile_on",
    "lponly",
    "maxcobases",
    "maxcutoff",
    "maxdepth",
    "maximize",
    "maxincidence",
    "maxindex",
    "maxoutput",
    "mincutoff",
    "mindepth",
    "minimize",
    "minindex",
    "mixcutoff",
    "nondegenerate",
    "nonnegative",
    "partial_enum",
    "preprojection",
    "printcobasis",
    "printslack",
    "project",
    "random",
    "redund",
    "redund_list",
    "restart",
    "seed",
    "startingcobasis",
    "stdout_off",
    "strict_inequality",
    "subtree",
    "testlin",
    "triangulation",
    "truncate",
    "verbose",
    "volume",
    "voronoi",
};

constexpr bool sorted_words()
{
    for (std::size_t k = 1; k < std::size(option_words); ++k)
        if (!(option_words[k - 1] < option_words[k]))
            return false;
    return true;
}
static_assert(sorted_words(), "option_words must stay sorted for the binary search");

}  // namespace

bool is_option_of_the_field(std::string_view word)
{
    return std::binary_search(std::begin(option_words), std::end(option_words), word);
}

}  // namespace vorlith::io
