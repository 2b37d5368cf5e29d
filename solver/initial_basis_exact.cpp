// The elimination of transpose_elimination.hpp over the integers without
// division: a row is cleared by a positive multiple of itself minus a
// multiple of the pivot row, then divided by the gcd of its start row. That
// gcd divides the row of reduced too (its entries are integer combinations
// of the start row), so the invariant holds, every sign is kept, and the rows
// stay primitive and small.
#include "solver/initial_basis.hpp"

#include "numeric/exact_integer.hpp"
#include "numeric/exact_memory.hpp"
#include "solver/transpose_elimination.hpp"

namespace vorlith {
namespace {

using Moravex::exact_integer;
using integer_matrix_t = Moravex::matrix<exact_integer>;

struct exact_elimination {
    static bool is_larger(const exact_integer& candidate, const exact_integer& best)
    {
        return Moravex::compare_magnitudes(best, candidate) < 0;
    }

    static bool is_zero(const exact_integer& pivot) { return pivot.is_zero(); }

    // The pivot is made positive; the start row is primitive already.
    static void normalise_pivot(integer_matrix_t& work, integer_matrix_t& start, std::size_t s,
                                std::size_t d)
    {
        const integer_matrix_t& row_view = work;
        if (row_view(s, d).sign() < 0) {
            work.scale_row(s, -1);
            start.scale_row(s, -1);
        }
    }

    // row j := p * row j - f * row s with p = work(s, d) > 0 and f = work(j, d).
    // A solve whose integers ran out of memory stops here, row by row.
    static void eliminate(integer_matrix_t& work, integer_matrix_t& start, std::size_t j,
                          std::size_t s, std::size_t d)
    {
        Moravex::check_exact_memory();
        const std::size_t m = work.ncols();
        const std::size_t n = start.ncols();
        exact_integer* w = work.mutable_data();
        if (w[j * m + d].is_zero())
            return;
        // p and f over their gcd: the row that results is the same once made
        // primitive below, and its entries on the way stay smaller.
        exact_integer factors[2] = {w[s * m + d], -w[j * m + d]};
        const exact_integer common = Moravex::gcd(factors, 2);
        if (common > 1)
            Moravex::divide_exact(factors, factors, 2, common);
        const exact_integer& p = factors[0];
        const exact_integer& minus_f = factors[1];
        Moravex::combine(w + j * m, w + j * m, p, w + s * m, minus_f, m);
        exact_integer* z = start.mutable_data();
        Moravex::combine(z + j * n, z + j * n, p, z + s * n, minus_f, n);
        const exact_integer g = Moravex::gcd(z + j * n, n);
        if (g > 1) {
            Moravex::divide_exact(z + j * n, z + j * n, n, g);
            Moravex::divide_exact(w + j * m, w + j * m, m, g);
        }
    }
};

}  // namespace

void initial_basis(const integer_matrix_t& src, integer_matrix_t& start_rays,
                   integer_matrix_t& null_basis, integer_matrix_t& reduced, std::size_t& rank,
                   Moravex::vector<std::size_t>& index, bool keep_order)
{
    if (keep_order)
        detail::eliminate_transpose_in_row_order(src, start_rays, null_basis, reduced, rank, index,
                                                 exact_elimination{});
    else
        detail::eliminate_transpose(src, start_rays, null_basis, reduced, rank, index,
                                    exact_elimination{});
}

}  // namespace vorlith
