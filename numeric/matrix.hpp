// A dense row-major matrix with shared, reference-counted storage and
// copy-on-write, with its row and column operations and the product.
#ifndef MORAVEX_NUMERIC_MATRIX_HPP
#define MORAVEX_NUMERIC_MATRIX_HPP

#include "numeric/assert.hpp"
#include "numeric/refcntr.hpp"
#include "numeric/vector.hpp"

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Moravex {

/// A handle onto a shared representation holding the dimensions and the
/// elements row by row: element (i, j) is at storage position i * ncols + j.
/// Instantiated for double, std::size_t and exact_integer.
template <class T>
class matrix {
public:
    /// 0 x 0.
    matrix() : rep_(new representation()) {}
    /// rows x cols zeros.
    matrix(std::size_t rows, std::size_t cols) : matrix() { assign(rows, cols, T()); }
    /// n x n zeros.
    explicit matrix(std::size_t n) : matrix(n, n) {}

    matrix(const matrix& other) : rep_(other.rep_) { rep_->counter.increment(1); }

    matrix& operator=(const matrix& other)
    {
        if (this != &other && rep_ != other.rep_) {
            release();
            rep_ = other.rep_;
            rep_->counter.increment(1);
        }
        return *this;
    }

    ~matrix() { release(); }

    std::size_t nrows() const { return rep_->nrows; }
    std::size_t ncols() const { return rep_->ncols; }
    std::size_t size() const { return rep_->elements.size(); }
    bool is_empty() const { return rep_->elements.empty(); }

    /// Checked read access; never copies.
    const T& operator()(std::size_t i, std::size_t j) const
    {
        MORAVEX_ASSERT(i < nrows() && j < ncols());
        return rep_->elements[i * rep_->ncols + j];
    }

    /// Checked write access; the indices are tested before the storage is made private.
    T& operator()(std::size_t i, std::size_t j)
    {
        MORAVEX_ASSERT(i < nrows() && j < ncols());
        unique();
        return rep_->elements[i * rep_->ncols + j];
    }

    /// Unchecked read access to the row-major elements, for loops whose bounds are proven.
    const T* data() const { return rep_->elements.data(); }
    /// Unchecked read access to row i (i < nrows()).
    const T* row_data(std::size_t i) const { return rep_->elements.data() + i * rep_->ncols; }
    /// Unchecked write access: makes the storage private first.
    T* mutable_data()
    {
        unique();
        return rep_->elements.data();
    }

    /// Makes the representation private, copying dimensions and elements if it is shared.
    void unique()
    {
        if (rep_->counter.refs_m != 1) {
            auto* copy = new representation(*rep_);
            rep_->counter.decrement(1);
            rep_ = copy;
        }
    }

    /// Makes the representation private and empty (0 x 0) if it is shared.
    void unique_clear()
    {
        if (rep_->counter.refs_m != 1) {
            auto* fresh = new representation();
            rep_->counter.decrement(1);
            rep_ = fresh;
        }
    }

    /// rows x cols, every element value; value must not refer into this matrix.
    void assign(std::size_t rows, std::size_t cols, const T& value)
    {
        resize(rows, cols);
        std::vector<T>& elements = rep_->elements;
        for (T& element : elements)
            element = value;
    }

    /// rows x cols; an unshared matrix keeps its first stored elements in
    /// storage order, a shared one comes out all zero.
    void resize(std::size_t rows, std::size_t cols)
    {
        unique_clear();
        rep_->elements.resize(element_count(rows, cols));
        rep_->nrows = rows;
        rep_->ncols = cols;
    }

    /// rows x cols taking elements, row-major (rows * cols of them), without
    /// copying them: a matrix built piece by piece where a copy would be held
    /// beside its source.
    void assign_elements(std::size_t rows, std::size_t cols, std::vector<T>&& elements)
    {
        if (element_count(rows, cols) != elements.size())
            throw std::length_error("matrix elements do not fit its dimensions");
        unique_clear();
        rep_->elements = std::move(elements);
        rep_->nrows = rows;
        rep_->ncols = cols;
    }

    void swap_columns(std::size_t xpos, std::size_t ypos);
    void scale_row(std::size_t i, T x);
    /// Divides row i by x; x is not tested for zero.
    void divide_row(std::size_t i, T x);
    /// Row dstpos += row srcpos * factor.
    void add_row_multiple(std::size_t dstpos, std::size_t srcpos, T factor);
    void remove_row(std::size_t pos);
    /// Inserts the first ncols() entries of vals as row pos; a 0 x 0 matrix takes vals' length.
    void insert_row(std::size_t pos, const vector<T>& vals);

    /// Row i := the first ncols() entries of v.
    void set_row(std::size_t i, const vector<T>& v)
    {
        MORAVEX_ASSERT(i < nrows());
        MORAVEX_ASSERT(v.size() >= ncols());
        unique();
        const std::size_t n = rep_->ncols;
        const T* source = v.data();
        T* target = rep_->elements.data() + i * n;
        for (std::size_t j = 0; j < n; ++j)
            target[j] = source[j];
    }

    /// A copy of row i; i is not tested (callers keep it below nrows()).
    vector<T> row_copy(std::size_t i) const { return vector<T>(rep_->ncols, row_data(i)); }
    /// row_copy(i), then remove_row(i); a row past the end fails remove_row's check unread.
    vector<T> extract_row(std::size_t i);

    void transpose();
    /// rows x cols zeros with value on the diagonal.
    void assign_diagonal(std::size_t rows, std::size_t cols, const T& value);
    /// this := this * right.
    matrix& operator*=(const matrix& right);

    /// The number of handles sharing this representation.
    std::size_t refs() const { return rep_->counter.refs_m; }

private:
    struct representation {
        representation() = default;
        representation(const representation& source)
            : nrows(source.nrows), ncols(source.ncols), elements(source.elements)
        {
        }
        representation& operator=(const representation&) = delete;
        refcntr counter;
        std::size_t nrows = 0;
        std::size_t ncols = 0;
        std::vector<T> elements;
    };

    // rows * cols must fit in std::size_t; an overflow is reported as the
    // standard library reports any storage beyond its maximum size.
    static std::size_t element_count(std::size_t rows, std::size_t cols)
    {
        if (cols != 0 && rows > std::numeric_limits<std::size_t>::max() / cols)
            throw std::length_error("matrix dimensions overflow");
        return rows * cols;
    }

    void release()
    {
        if (rep_->counter.decrement(1))
            destroy(rep_);
    }

    // Out of line so that the optimiser does not follow one handle's delete
    // into another handle's later decrement of the same, still counted,
    // representation and report a use after free that cannot happen.
    [[gnu::noinline]] static void destroy(representation* rep) { delete rep; }

    representation* rep_;
};

/// The transpose of a; a is unchanged.
template <class T>
matrix<T> transposed(const matrix<T>& a)
{
    // Built apart from a, without taking a handle to a's representation: that
    // would change its reference count, which another thread reading the same
    // matrix (two solves of one system at once) may be changing as well.
    const std::size_t rows = a.nrows();
    const std::size_t cols = a.ncols();
    matrix<T> result(cols, rows);
    const T* from = a.data();
    T* to = result.mutable_data();
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < cols; ++j)
            to[j * rows + i] = from[i * cols + j];
    return result;
}

/// A new matrix a * b.
template <class T>
matrix<T> operator*(const matrix<T>& a, const matrix<T>& b)
{
    matrix<T> result = a;
    result *= b;
    return result;
}

namespace detail {
// Keeps the scalar out of template argument deduction, so that m + 1 takes
// the element type from the matrix alone.
template <class T>
struct element_of {
    using type = T;
};
}  // namespace detail

/// res := a + x element by element; res must have a's size.
template <class T>
void add_scalar(const matrix<T>& a, const typename detail::element_of<T>::type& x, matrix<T>& res)
{
    MORAVEX_ASSERT(res.size() == a.size());
    res.unique();
    const std::size_t n = a.size();
    const T* source = a.data();
    T* target = res.mutable_data();
    for (std::size_t k = 0; k < n; ++k)
        target[k] = source[k] + x;
}

/// A new matrix of a's shape holding a + x element by element.
template <class T>
matrix<T> operator+(const matrix<T>& a, const typename detail::element_of<T>::type& x)
{
    matrix<T> result(a.nrows(), a.ncols());
    add_scalar(a, x, result);
    return result;
}

extern template class matrix<double>;
extern template class matrix<std::size_t>;
// matrix<exact_integer> is instantiated in numeric/exact_matrix.cpp.

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_MATRIX_HPP
