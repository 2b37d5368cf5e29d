// The pairing engine for doubles.
#include "solver/double_arithmetic.hpp"
#include "solver/pairing_description_impl.hpp"

namespace vorlith {

template void pairing_description(const Moravex::matrix<double>&,
                                  const cone_request<double_arithmetic>&, cone_generators<double>&);

}  // namespace vorlith
