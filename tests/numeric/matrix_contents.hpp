// A matrix's dimensions and row-major elements as one comparable, printable value.
#ifndef VORLITH_TESTS_NUMERIC_MATRIX_CONTENTS_HPP
#define VORLITH_TESTS_NUMERIC_MATRIX_CONTENTS_HPP

#include "numeric/matrix.hpp"

#include <cstddef>
#include <ostream>
#include <vector>

namespace numeric_test {

template <class T>
struct dense {
    std::size_t nrows;
    std::size_t ncols;
    std::vector<T> elements;  ///< row by row; a matrix that breaks its size invariant shows here

    friend bool operator==(const dense& a, const dense& b)
    {
        return a.nrows == b.nrows && a.ncols == b.ncols && a.elements == b.elements;
    }

    friend void PrintTo(const dense& d, std::ostream* os)
    {
        *os << d.nrows << " x " << d.ncols << " (";
        for (std::size_t k = 0; k < d.elements.size(); ++k)
            *os << (k == 0 ? "" : d.ncols != 0 && k % d.ncols == 0 ? "; " : " ") << d.elements[k];
        *os << ")";
    }
};

template <class T>
dense<T> contents(const Moravex::matrix<T>& m)
{
    return {m.nrows(), m.ncols(), std::vector<T>(m.data(), m.data() + m.size())};
}

/// A private rows x cols matrix filled row by row through the checked access.
template <class T>
Moravex::matrix<T> make_matrix(std::size_t rows, std::size_t cols, const std::vector<T>& values)
{
    Moravex::matrix<T> m(rows, cols);
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < cols; ++j)
            m(i, j) = values.at(i * cols + j);
    return m;
}

}  // namespace numeric_test

#endif  // VORLITH_TESTS_NUMERIC_MATRIX_CONTENTS_HPP
