// The double description core, the edge construction and the order rules
// instantiated for exact integers. Kept apart from the double instantiations
// so that a build of the double path alone needs no exact integers.
#include "solver/double_description_impl.hpp"
#include "solver/exact_arithmetic.hpp"

namespace vorlith {

using exact_number = exact_arithmetic::number;

template void double_description(const Moravex::matrix<exact_number>&,
                                 const cone_request<exact_arithmetic>&,
                                 cone_generators<exact_number>&);
template std::size_t find_edges(const edge_request<exact_arithmetic>&,
                                const basic_ray_list<exact_number>&,
                                basic_edge_list<exact_number>&);
template void apply_order_rule(Moravex::matrix<exact_number>&, Moravex::vector<std::size_t>&,
                               std::size_t, int, std::uint32_t&);
template position_list::iterator choose_inequality(const basic_ray_list<exact_number>&,
                                                   position_list&, int);

}  // namespace vorlith
