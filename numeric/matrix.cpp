// The dense matrix of the double arithmetic and of indices.
#include "numeric/matrix_members.hpp"

namespace Moravex {

template class matrix<double>;
template class matrix<std::size_t>;

}  // namespace Moravex
