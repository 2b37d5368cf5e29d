// Row and column operations, transposition and the product of the dense
// matrix: the out-of-line members, for the files that instantiate them.
#ifndef MORAVEX_NUMERIC_MATRIX_MEMBERS_HPP
#define MORAVEX_NUMERIC_MATRIX_MEMBERS_HPP

#include "numeric/matrix.hpp"

#include <algorithm>
#include <utility>

namespace Moravex {

template <class T>
void matrix<T>::swap_columns(std::size_t xpos, std::size_t ypos)
{
    MORAVEX_ASSERT(xpos < ncols());
    MORAVEX_ASSERT(ypos < ncols());
    if (xpos == ypos || is_empty())
        return;
    unique();
    const std::size_t n = rep_->ncols;
    T* row = rep_->elements.data();
    for (std::size_t i = 0; i < rep_->nrows; ++i, row += n)
        std::swap(row[xpos], row[ypos]);
}

template <class T>
void matrix<T>::scale_row(std::size_t i, T x)
{
    MORAVEX_ASSERT(i < nrows());
    unique();
    T* row = rep_->elements.data() + i * rep_->ncols;
    for (std::size_t j = 0; j < rep_->ncols; ++j)
        row[j] = x * row[j];
}

template <class T>
void matrix<T>::divide_row(std::size_t i, T x)
{
    MORAVEX_ASSERT(i < nrows());
    unique();
    T* row = rep_->elements.data() + i * rep_->ncols;
    for (std::size_t j = 0; j < rep_->ncols; ++j)
        row[j] = row[j] / x;
}

template <class T>
void matrix<T>::add_row_multiple(std::size_t dstpos, std::size_t srcpos, T factor)
{
    MORAVEX_ASSERT(dstpos < nrows());
    MORAVEX_ASSERT(srcpos < nrows());
    MORAVEX_ASSERT(dstpos != srcpos);
    unique();
    const std::size_t n = rep_->ncols;
    T* target = rep_->elements.data() + dstpos * n;
    const T* source = rep_->elements.data() + srcpos * n;
    for (std::size_t j = 0; j < n; ++j)
        target[j] = source[j] * factor + target[j];
}

template <class T>
void matrix<T>::remove_row(std::size_t pos)
{
    MORAVEX_ASSERT(pos < nrows());
    unique();
    const std::size_t n = rep_->ncols;
    auto first = rep_->elements.begin() + static_cast<std::ptrdiff_t>(pos * n);
    rep_->elements.erase(first, first + static_cast<std::ptrdiff_t>(n));
    --rep_->nrows;
}

template <class T>
void matrix<T>::insert_row(std::size_t pos, const vector<T>& vals)
{
    MORAVEX_ASSERT(vals.size() >= ncols());
    MORAVEX_ASSERT(pos <= nrows());
    unique();
    if (rep_->nrows == 0 && rep_->ncols == 0)
        resize(0, vals.size());
    const std::size_t n = rep_->ncols;
    const T* source = vals.data();
    rep_->elements.insert(rep_->elements.begin() + static_cast<std::ptrdiff_t>(pos * n), source,
                          source + n);
    ++rep_->nrows;
}

template <class T>
vector<T> matrix<T>::extract_row(std::size_t i)
{
    // row_copy does not test its row, so a row past the end has to meet
    // remove_row's check before the copy would read beyond the storage.
    if (i >= nrows())
        remove_row(i);
    vector<T> row = row_copy(i);
    remove_row(i);
    return row;
}

template <class T>
void matrix<T>::transpose()
{
    *this = transposed(*this);
}

template <class T>
void matrix<T>::assign_diagonal(std::size_t rows, std::size_t cols, const T& value)
{
    assign(rows, cols, T(0));
    const std::size_t n = std::min(rows, cols);
    T* elements = rep_->elements.data();
    for (std::size_t i = 0; i < n; ++i)
        elements[i * cols + i] = value;
}

template <class T>
matrix<T>& matrix<T>::operator*=(const matrix& right)
{
    MORAVEX_ASSERT(ncols() == right.nrows());
    if (is_empty() && ncols() == right.ncols())
        return *this;
    // Both factors are held by handles of their own before this matrix is
    // overwritten, so that a *= a reads the old contents on both sides.
    const matrix<T> left = *this;
    const matrix<T> factor = right;
    const std::size_t m = left.nrows();
    const std::size_t k = left.ncols();
    const std::size_t p = factor.ncols();
    assign(m, p, T(0));
    T* out = rep_->elements.data();
    const T* l = left.data();
    const T* r = factor.data();
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < p; ++j) {
            // Each element is the sum of its k products in increasing t, from 0.
            T sum = out[i * p + j];
            for (std::size_t t = 0; t < k; ++t)
                sum = l[i * k + t] * r[t * p + j] + sum;
            out[i * p + j] = sum;
        }
    return *this;
}

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_MATRIX_MEMBERS_HPP
