// The pairing engine for exact integers.
#include "solver/exact_arithmetic.hpp"
#include "solver/pairing_description_impl.hpp"

namespace vorlith {

using exact_number = exact_arithmetic::number;

template void pairing_description(const Moravex::matrix<exact_number>&,
                                  const cone_request<exact_arithmetic>&,
                                  cone_generators<exact_number>&);

}  // namespace vorlith
