// The elimination of transpose_elimination.hpp in double arithmetic: each
// pivot row is scaled to a pivot of 1, and entries at most eps count as zero.
#include "solver/initial_basis.hpp"

#include "solver/transpose_elimination.hpp"

#include <cmath>

namespace vorlith {
namespace {

struct double_elimination {
    const double& eps;

    static bool is_larger(double candidate, double best)
    {
        return std::fabs(best) < std::fabs(candidate);
    }

    // A pivot of magnitude at most eps counts as zero.
    bool is_zero(double pivot) const { return std::fabs(pivot) <= eps; }

    static void normalise_pivot(Moravex::matrix<double>& work, Moravex::matrix<double>& start,
                                std::size_t s, std::size_t d)
    {
        const Moravex::matrix<double>& row_view = work;
        if (row_view(s, d) < 0) {
            work.scale_row(s, -1);
            start.scale_row(s, -1);
        }
        const double p = row_view(s, d);
        work.divide_row(s, p);
        start.divide_row(s, p);
    }

    // Every live row is updated, zero factor or not: the additions are part
    // of the results (a -0 entry plus +0 is +0).
    static void eliminate(Moravex::matrix<double>& work, Moravex::matrix<double>& start,
                          std::size_t j, std::size_t s, std::size_t d)
    {
        const Moravex::matrix<double>& row_view = work;
        const double f = -row_view(j, d);
        work.add_row_multiple(j, s, f);
        start.add_row_multiple(j, s, f);
    }
};

}  // namespace

void initial_basis(const Moravex::matrix<double>& src, Moravex::matrix<double>& start_rays,
                   Moravex::matrix<double>& null_basis, Moravex::matrix<double>& reduced,
                   std::size_t& rank, Moravex::vector<std::size_t>& index, const double& eps,
                   bool keep_order)
{
    if (keep_order)
        detail::eliminate_transpose_in_row_order(src, start_rays, null_basis, reduced, rank, index,
                                                 double_elimination{eps});
    else
        detail::eliminate_transpose(src, start_rays, null_basis, reduced, rank, index,
                                    double_elimination{eps});
}

}  // namespace vorlith
