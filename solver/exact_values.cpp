#include "solver/exact_values.hpp"

#include "numeric/exact_memory.hpp"
#include "numeric/flint_matrix.hpp"
#include "solver/for_each_block.hpp"
#include "solver/interrupt_point.hpp"
#include "solver/worker_integers.hpp"

#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>

#include <algorithm>
#include <thread>

namespace vorlith {
namespace {

// A block holds at most this many values (and 1,024 rays): a block of rays
// times the rows is one FLINT product, whose own copy of the values it keeps
// small, and the stop request is asked between products. With all 65,536
// rows of cube16-V's values a block of 1,024 rays was 512 MB and seconds.
constexpr std::size_t block_values = std::size_t{1} << 18;
constexpr std::size_t most_block_rays = 1024;

// The calling thread asks for a stop this often, in rays.
constexpr std::size_t rays_per_check = 256;

}  // namespace

// As products of FLINT matrices, a block of rays at a time: their
// multimodular and blocked forms beat a dot product per entry about twice
// over on the rays' multi-word integers. Entries are moved, not copied.
Moravex::matrix<Moravex::exact_integer>
exact_values(const Moravex::matrix<Moravex::exact_integer>& rows,
             const std::vector<std::size_t>& value_rows,
             const Moravex::matrix<Moravex::exact_integer>& rays, unsigned threads)
{
    const std::size_t w = value_rows.size();
    const std::size_t d = rows.ncols();
    Moravex::matrix<Moravex::exact_integer> values(rays.nrows(), w);
    if (rays.nrows() == 0 || w == 0)
        return values;
    const std::size_t block_rays =
        std::clamp<std::size_t>(block_values / std::max(w, d), 1, most_block_rays);
    Moravex::flint_matrix transposed_rows(d, w);
    for (std::size_t c = 0; c < w; ++c)
        for (std::size_t j = 0; j < d; ++j)
            fmpz_set(transposed_rows.at(j, c), rows(value_rows[c], j).raw());
    const std::thread::id caller = std::this_thread::get_id();
    detail::for_each_block(rays.nrows(), threads, [&](std::size_t begin, std::size_t end) {
        const detail::worker_integers integers(caller);
        for (std::size_t first = begin; first < end; first += block_rays) {
            // Only the calling thread has a stop request and the solve's
            // memory scope to check; the others end with their part.
            Moravex::check_exact_memory();
            const std::size_t count = std::min(block_rays, end - first);
            Moravex::flint_matrix block(count, d);
            Moravex::flint_matrix product(count, w);
            for (std::size_t k = 0; k < count; ++k) {
                if ((first - begin + k) % rays_per_check == 0)
                    interrupt_point();
                for (std::size_t j = 0; j < d; ++j)
                    fmpz_set(block.at(k, j), rays(first + k, j).raw());
            }
            fmpz_mat_mul(product.get(), block.get(), transposed_rows.get());
            Moravex::exact_integer* target = values.mutable_data() + first * w;
            for (std::size_t k = 0; k < count; ++k)
                for (std::size_t i = 0; i < w; ++i)
                    fmpz_swap((target++)->raw(), product.at(k, i));
        }
    });
    Moravex::check_exact_memory();
    return values;
}

}  // namespace vorlith
