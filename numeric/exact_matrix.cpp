// The dense matrix of exact integers, apart from the double one so that
// programs without the exact arithmetic need no FLINT.
#include "numeric/exact_integer.hpp"
#include "numeric/matrix_members.hpp"

namespace Moravex {

template class matrix<exact_integer>;

}  // namespace Moravex
