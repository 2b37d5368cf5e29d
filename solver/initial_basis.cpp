// Gauss-Jordan elimination of src's transpose with column exchanges.
//
// Invariant kept by every step: reduced(k, q) = start_rays[k] . src[index[q]].
// reduced starts as src transposed and start_rays as the identity; each row
// operation on reduced is repeated on start_rays with the same rows and
// factor, and each column exchange of reduced is repeated on index. A row
// of reduced that has no pivot above eps is a null vector of the pivot
// rows seen so far and of every later one, so its start row joins the
// null-space basis.
#include "solver/initial_basis.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorlith {

void initial_basis(const Moravex::matrix<double>& src, Moravex::matrix<double>& start_rays,
                   Moravex::matrix<double>& null_basis, Moravex::matrix<double>& reduced,
                   std::size_t& rank, Moravex::vector<std::size_t>& index, const double& eps)
{
    const std::size_t n = src.ncols();
    const std::size_t m = src.nrows();

    start_rays.assign_diagonal(n, n, 1.0);
    null_basis = Moravex::matrix<double>(0, n);
    reduced = Moravex::transposed(src);
    index.unique();

    std::size_t d = 0;
    while (d < std::min(reduced.nrows(), reduced.ncols())) {
        // Pivot search along row d; of equal magnitudes the lowest column wins.
        const Moravex::matrix<double>& row_view = reduced;
        double best = std::fabs(row_view(d, d));
        std::size_t l = d;
        for (std::size_t j = d + 1; j < m; ++j) {
            const double candidate = std::fabs(row_view(d, j));
            if (best < candidate) {
                l = j;
                best = candidate;
            }
        }

        // A pivot of magnitude at most eps counts as zero.
        if (best <= eps) {
            reduced.remove_row(d);
            const Moravex::vector<double> null_vector = start_rays.extract_row(d);
            null_basis.insert_row(null_basis.nrows(), null_vector);
            continue;
        }

        if (l != d) {
            reduced.swap_columns(d, l);
            std::swap(index[d], index[l]);
        }
        if (row_view(d, d) < 0) {
            reduced.scale_row(d, -1);
            start_rays.scale_row(d, -1);
        }
        const double p = row_view(d, d);
        reduced.divide_row(d, p);
        start_rays.divide_row(d, p);

        const std::size_t rows = reduced.nrows();
        for (std::size_t j = 0; j < rows; ++j) {
            if (j == d)
                continue;
            const double f = -row_view(j, d);
            reduced.add_row_multiple(j, d, f);
            start_rays.add_row_multiple(j, d, f);
        }
        ++d;
    }

    const std::size_t r = std::min(reduced.nrows(), reduced.ncols());
    rank = r;
    // Rows past r are exactly zero here: every column has served as a pivot column.
    const std::size_t leftover = reduced.nrows() - r;
    for (std::size_t t = 0; t < leftover; ++t) {
        const Moravex::vector<double> null_vector = start_rays.extract_row(r);
        null_basis.insert_row(null_basis.nrows(), null_vector);
    }
}

}  // namespace vorlith
