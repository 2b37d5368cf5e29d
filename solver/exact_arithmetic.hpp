// The solver's arithmetic in exact integers: every sign is exact, so no
// tolerance plays a part, and every ray is a primitive integer vector (its
// coordinates have gcd 1; the direction is kept) whose values are the exact
// integers a_i . x. The operations an arithmetic gives are listed in
// solver/double_arithmetic.hpp.
#ifndef VORLITH_SOLVER_EXACT_ARITHMETIC_HPP
#define VORLITH_SOLVER_EXACT_ARITHMETIC_HPP

#include "numeric/exact_combination.hpp"
#include "numeric/exact_integer.hpp"
#include "numeric/exact_memory.hpp"
#include "numeric/matrix.hpp"
#include "numeric/vector.hpp"
#include "solver/exact_kernels.hpp"
#include "solver/initial_basis.hpp"
#include "solver/rays.hpp"

#include <cstddef>
#include <cstdint>

namespace vorlith {

/// Exact integers: the values that the inequalities take are never rounded.
struct exact_arithmetic {
    using number = Moravex::exact_integer;

    /// The solve's memory scope (numeric/exact_memory.hpp), which its worker
    /// threads borrow; nullptr: none.
    const Moravex::exact_memory_scope* memory = nullptr;

    // Read from the word itself when the value is small, as it nearly always
    // is; the library is asked only for the sign of a large one.
    static signed char sign(const number& v)
    {
        const fmpz word = *v.raw();
        if (!COEFF_IS_MPZ(word))
            return static_cast<signed char>(static_cast<int>(word > 0) -
                                            static_cast<int>(word < 0));
        return static_cast<signed char>(fmpz_sgn(v.raw()));
    }

    static int strict_sign(const number& v) { return sign(v); }

    // Divides the coordinates by their gcd and the values alike: each value is
    // an integer combination of the coordinates, so the division is exact.
    // Every ray made, and every ray returned, passes here on the solving
    // thread: where the solve stops when GMP or FLINT ran short of memory.
    void normalize(Moravex::vector<number>& coords, Moravex::vector<number>& values) const
    {
        Moravex::check_exact_memory();
        if (coords.is_empty())
            return;
        const number g = Moravex::gcd(coords.data(), coords.size());
        if (g.is_zero() || g == number(1))
            return;
        Moravex::divide_exact(coords.mutable_data(), coords.data(), coords.size(), g);
        if (!values.is_empty())
            Moravex::divide_exact(values.mutable_data(), values.data(), values.size(), g);
    }

    // |y| a + |x| b, with |x| and |y| first divided by their gcd so that the
    // products stay small; then made primitive in the same pass. Checks the
    // memory of the large integers as normalize does, for every ray made.
    void between(const basic_ray<number>& a, const number& x, const basic_ray<number>& b,
                 const number& y, Moravex::vector<number>& coords,
                 Moravex::vector<number>& values) const
    {
        Moravex::check_exact_memory();
        number ax = Moravex::abs(x);
        number ay = Moravex::abs(y);
        number g;
        Moravex::word_fmpz::gcd(g.raw(), ax.raw(), ay.raw());
        if (!fmpz_is_one(g.raw())) {
            Moravex::word_fmpz::divexact(ax.raw(), ax.raw(), g.raw());
            Moravex::word_fmpz::divexact(ay.raw(), ay.raw(), g.raw());
        }
        coords = Moravex::vector<number>(a.coords.size());
        values = Moravex::vector<number>(a.values.size());
        Moravex::combine_primitive(
            {a.coords.data(), b.coords.data(), coords.mutable_data(), a.coords.size()},
            {a.values.data(), b.values.data(), values.mutable_data(), a.values.size()}, ay, ax);
    }

    // The thread's cache of freed large integers, which FLINT would lose
    // when the thread ends.
    static void end_thread() { Moravex::release_thread_integers(); }

    // A worker thread borrows the solve's memory scope while it works, so that
    // its between stops it too (its caller passes the exception on) when the
    // large integers ran short, instead of making rays to the end of its block.
    Moravex::exact_memory_share worker_state() const { return Moravex::exact_memory_share(memory); }

    // Throws std::bad_alloc on the calling thread when the large integers
    // ran short anywhere, also on a worker thread.
    static void check_memory() { Moravex::check_exact_memory(); }

    // A value is 0 exactly when its word is. An exact_integer is a bare fmpz,
    // and values may be null when there are none: here and in first_negative
    // the array is read as fmpz words without a member call on it.
    void pack_support(const number* values, std::size_t count, std::uint32_t* words) const
    {
        detail::pack_nonzero(reinterpret_cast<const fmpz*>(values), count, words);
    }

    std::size_t first_negative(const number* values, std::size_t from, std::size_t to) const
    {
        const fmpz* words = reinterpret_cast<const fmpz*>(values);
        for (std::size_t p = from; p < to; ++p) {
            p = detail::first_negative_or_large(words, p, to);
            if (p == to || sign(values[p]) < 0)
                return p;
        }
        return to;
    }

    void initial_basis(const Moravex::matrix<number>& src, Moravex::matrix<number>& start_rays,
                       Moravex::matrix<number>& null_basis, Moravex::matrix<number>& reduced,
                       std::size_t& rank, Moravex::vector<std::size_t>& index,
                       bool keep_order = false) const
    {
        vorlith::initial_basis(src, start_rays, null_basis, reduced, rank, index, keep_order);
    }
};

}  // namespace vorlith

#endif  // VORLITH_SOLVER_EXACT_ARITHMETIC_HPP
