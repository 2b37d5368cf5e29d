// Gauss-Jordan elimination of a matrix's transpose with column exchanges,
// written once for both arithmetics; initial_basis.cpp and
// initial_basis_exact.cpp supply the arithmetic and instantiate it.
//
// Invariant kept by every step: reduced(k, q) = start(k) . src[index[q]].
// reduced starts as src transposed and start as the identity; each row
// operation on reduced is repeated on start with the same rows and factors,
// and each column exchange of reduced is repeated on index. A row of reduced
// that has no pivot (no entry the arithmetic counts as nonzero) is a null
// vector of the pivot rows seen so far and of every later one, so its start
// row joins the null-space basis.
//
// Rows are taken in storage order and never moved: each is either the pivot
// row of its step or set aside when it has none, so the live rows are the
// pivot rows so far and the rows not reached yet, and setting one aside costs
// nothing. The outputs are gathered once at the end, the large ones within
// the storage they were computed in.
#ifndef VORLITH_SOLVER_TRANSPOSE_ELIMINATION_HPP
#define VORLITH_SOLVER_TRANSPOSE_ELIMINATION_HPP

#include "numeric/matrix.hpp"
#include "numeric/vector.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace vorlith {
namespace detail {

/// The listed rows of from (a copy).
template <class T>
Moravex::matrix<T> copy_rows(const Moravex::matrix<T>& from, const std::vector<std::size_t>& rows)
{
    const std::size_t cols = from.ncols();
    Moravex::matrix<T> out(rows.size(), cols);
    T* target = out.mutable_data();
    for (std::size_t i : rows) {
        const T* source = from.row_data(i);
        target = std::copy(source, source + cols, target);
    }
    return out;
}

/// Keeps the listed rows of m (increasing), then its rows from first_tail to
/// the end, in that order, moved forward within m's own storage.
template <class T>
void keep_rows(Moravex::matrix<T>& m, const std::vector<std::size_t>& rows, std::size_t first_tail)
{
    const std::size_t cols = m.ncols();
    const std::size_t total = m.nrows();
    T* data = m.mutable_data();
    std::size_t kept = 0;
    auto keep = [&](std::size_t i) {
        if (i != kept)
            std::move(data + i * cols, data + (i + 1) * cols, data + kept * cols);
        ++kept;
    };
    for (std::size_t i : rows)
        keep(i);
    for (std::size_t i = first_tail; i < total; ++i)
        keep(i);
    m.resize(kept, cols);
}

/// The state both eliminations start from: start the identity, work src
/// transposed, and index detached from any copy before it is permuted.
template <class T>
void begin_elimination(const Moravex::matrix<T>& src, Moravex::matrix<T>& start,
                       Moravex::matrix<T>& work, Moravex::vector<std::size_t>& index)
{
    start.assign_diagonal(src.ncols(), src.ncols(), T(1));
    work = Moravex::transposed(src);
    index.unique();
}

/// The elimination of the file comment. Arithmetic provides, for rows of
/// reduced (`work`) and of start held in storage rows:
///   bool is_larger(const T& candidate, const T& best)  magnitude comparison
///   bool is_zero(const T& pivot)                       no pivot in this row
///   void normalise_pivot(work, start, s, d)            pivot row s, column d
///   void eliminate(work, start, j, s, d)               clear (j, d) with row s
template <class T, class Arithmetic>
void eliminate_transpose(const Moravex::matrix<T>& src, Moravex::matrix<T>& start_rays,
                         Moravex::matrix<T>& null_basis, Moravex::matrix<T>& reduced,
                         std::size_t& rank, Moravex::vector<std::size_t>& index,
                         const Arithmetic& arithmetic)
{
    const std::size_t n = src.ncols();
    const std::size_t m = src.nrows();

    Moravex::matrix<T> start;
    Moravex::matrix<T> work;
    begin_elimination(src, start, work, index);

    std::vector<std::size_t> pivot_rows;
    std::vector<std::size_t> null_rows;
    std::size_t s = 0;  // the storage row of this step; rows past it are not reached yet
    std::size_t d = 0;  // the pivot column of this step
    while (d < std::min(n - null_rows.size(), m)) {
        // Pivot search along row s; of equal magnitudes the lowest column wins.
        const Moravex::matrix<T>& row_view = work;
        std::size_t l = d;
        for (std::size_t j = d + 1; j < m; ++j)
            if (arithmetic.is_larger(row_view(s, j), row_view(s, l)))
                l = j;

        if (arithmetic.is_zero(row_view(s, l))) {
            null_rows.push_back(s);
            ++s;
            continue;
        }

        if (l != d) {
            work.swap_columns(d, l);
            std::swap(index[d], index[l]);
        }
        arithmetic.normalise_pivot(work, start, s, d);
        // The live rows in the order they would have in a matrix that drops
        // the rows set aside; each row's update reads only itself and row s.
        for (std::size_t j : pivot_rows)
            arithmetic.eliminate(work, start, j, s, d);
        for (std::size_t j = s + 1; j < n; ++j)
            arithmetic.eliminate(work, start, j, s, d);
        pivot_rows.push_back(s);
        ++s;
        ++d;
    }

    rank = d;
    // Rows from s on are exactly zero in work: every column has served as a
    // pivot column. Their start rows follow the null rows found on the way.
    start_rays = copy_rows(start, pivot_rows);
    keep_rows(start, null_rows, s);
    null_basis = start;
    keep_rows(work, pivot_rows, s);
    reduced = work;
}

/// The same results with the pivots taken in the order of src's rows: each
/// row of src (a column of work) that is independent of the rows before it
/// becomes the next pivot row, its pivot the entry of largest magnitude among
/// the rows of work that have none yet. index lists the pivot rows, then the
/// others, each part in increasing order, so that a caller that sorted src's
/// rows keeps that order and starts from its first independent rows.
template <class T, class Arithmetic>
void eliminate_transpose_in_row_order(const Moravex::matrix<T>& src, Moravex::matrix<T>& start_rays,
                                      Moravex::matrix<T>& null_basis, Moravex::matrix<T>& reduced,
                                      std::size_t& rank, Moravex::vector<std::size_t>& index,
                                      const Arithmetic& arithmetic)
{
    const std::size_t n = src.ncols();
    const std::size_t m = src.nrows();

    Moravex::matrix<T> start;
    Moravex::matrix<T> work;
    begin_elimination(src, start, work, index);

    std::vector<bool> has_pivot(n);
    std::vector<std::size_t> pivot_rows;     // storage rows of work, in pivot order
    std::vector<std::size_t> pivot_columns;  // src's rows, increasing
    std::vector<std::size_t> other_columns;
    for (std::size_t q = 0; q < m; ++q) {
        if (pivot_rows.size() == n) {
            other_columns.push_back(q);
            continue;
        }
        // A column whose entries in the rows without a pivot all count as
        // zero depends on the pivot columns before it.
        const Moravex::matrix<T>& row_view = work;
        std::size_t s = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!has_pivot[i] && (s == n || arithmetic.is_larger(row_view(i, q), row_view(s, q))))
                s = i;
        if (arithmetic.is_zero(row_view(s, q))) {
            other_columns.push_back(q);
            continue;
        }
        arithmetic.normalise_pivot(work, start, s, q);
        for (std::size_t j = 0; j < n; ++j)
            if (j != s)
                arithmetic.eliminate(work, start, j, s, q);
        has_pivot[s] = true;
        pivot_rows.push_back(s);
        pivot_columns.push_back(q);
    }

    rank = pivot_rows.size();
    std::vector<std::size_t> null_rows;
    for (std::size_t i = 0; i < n; ++i)
        if (!has_pivot[i])
            null_rows.push_back(i);
    std::vector<std::size_t> columns = pivot_columns;
    columns.insert(columns.end(), other_columns.begin(), other_columns.end());
    for (std::size_t q = 0; q < m; ++q)
        index[q] = columns[q];
    start_rays = copy_rows(start, pivot_rows);
    null_basis = copy_rows(start, null_rows);
    Moravex::matrix<T> out(rank, m);
    const Moravex::matrix<T>& work_view = work;
    T* target = out.mutable_data();
    for (std::size_t i : pivot_rows)
        for (std::size_t q = 0; q < m; ++q)
            *target++ = work_view(i, columns[q]);
    reduced = out;
}

}  // namespace detail
}  // namespace vorlith

#endif  // VORLITH_SOLVER_TRANSPOSE_ELIMINATION_HPP
