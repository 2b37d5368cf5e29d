// An fmpz_mat owned for the life of a scope, so that an exception (a stop
// request, exhausted memory) that passes through a loop of FLINT's matrix
// functions frees the matrix's entries on its way.
#ifndef MORAVEX_NUMERIC_FLINT_MATRIX_HPP
#define MORAVEX_NUMERIC_FLINT_MATRIX_HPP

#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>

#include <cstddef>

namespace Moravex {

/// A rows x cols FLINT matrix of zeros, cleared with the object.
class flint_matrix {
public:
    flint_matrix(std::size_t rows, std::size_t cols)
    {
        fmpz_mat_init(m_, static_cast<slong>(rows), static_cast<slong>(cols));
    }
    flint_matrix(const flint_matrix&) = delete;
    flint_matrix& operator=(const flint_matrix&) = delete;
    ~flint_matrix() { fmpz_mat_clear(m_); }

    /// Entry (i, j), unchecked.
    fmpz* at(std::size_t i, std::size_t j)
    {
        return fmpz_mat_entry(m_, static_cast<slong>(i), static_cast<slong>(j));
    }
    fmpz_mat_struct* get() { return m_; }

private:
    fmpz_mat_t m_;
};

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_FLINT_MATRIX_HPP
