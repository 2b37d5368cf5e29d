// The elimination of transpose_elimination.hpp in double arithmetic: each
// pivot row is scaled to a pivot of 1, and entries at most eps count as zero.
#include "solver/initial_basis.hpp"

#include "solver/order_rules.hpp"
#include "solver/transpose_elimination.hpp"

#include <algorithm>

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

// Beyond this estimate of the start basis' condition number the start rays'
// rounding errors, though far below the tolerance at first, grow along the
// chains of combinations until a sign comes out wrong: measured on points of
// the moment curve (facets lost from 4e5 on, the first points of a cyclic
// polytope being the nearest to each other). The problems that gain most
// from the order-keeping start (mit, bv7, prodst62, fq48-19) stay below 1e4.
constexpr double condition_limit = 1e5;

// ||B|| ||B^-1|| in the maximum-row-sum norm, for the pivot rows B of src
// and the start rays, which are the columns of B's inverse.
double condition_estimate(const Moravex::matrix<double>& src,
                          const Moravex::matrix<double>& start_rays, std::size_t rank,
                          const Moravex::vector<std::size_t>& index)
{
    const std::size_t n = src.ncols();
    double rows = 0.0;
    for (std::size_t k = 0; k < rank; ++k) {
        const double* row = src.row_data(index[k]);
        double sum = 0.0;
        for (std::size_t c = 0; c < n; ++c)
            sum += std::fabs(row[c]);
        rows = std::max(rows, sum);
    }
    double inverse = 0.0;
    for (std::size_t c = 0; c < n; ++c) {
        double sum = 0.0;
        for (std::size_t k = 0; k < rank; ++k)
            sum += std::fabs(start_rays.row_data(k)[c]);
        inverse = std::max(inverse, sum);
    }
    return rows * inverse;
}

}  // namespace

void initial_basis(const Moravex::matrix<double>& src, Moravex::matrix<double>& start_rays,
                   Moravex::matrix<double>& null_basis, Moravex::matrix<double>& reduced,
                   std::size_t& rank, Moravex::vector<std::size_t>& index, const double& eps,
                   bool keep_order)
{
    if (keep_order) {
        const Moravex::vector<std::size_t> given = index;
        detail::eliminate_transpose_in_row_order(src, start_rays, null_basis, reduced, rank, index,
                                                 double_elimination{eps});
        if (condition_estimate(src, start_rays, rank, index) <= condition_limit)
            return;
        // The first independent rows can be nearly dependent (points close
        // together on a moment curve), and their rays then carry errors that
        // the sign tests later take for facts. The pivots by magnitude give a
        // well-conditioned start; the other rows keep their order.
        index = given;
        detail::eliminate_transpose(src, start_rays, null_basis, reduced, rank, index,
                                    double_elimination{eps});
        restore_row_order(reduced, index, rank);
        return;
    }
    detail::eliminate_transpose(src, start_rays, null_basis, reduced, rank, index,
                                double_elimination{eps});
}

}  // namespace vorlith
