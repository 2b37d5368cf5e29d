// Points with coordinates of 2000 bits: the exact solve of the cone over them
// makes integers of some 12000 bits, whose digits (held by GMP) fill a small
// memory long before the solver's own tables do.
#ifndef VORLITH_TESTS_HARDENING_HUGE_INTEGER_POINTS_HPP
#define VORLITH_TESTS_HARDENING_HUGE_INTEGER_POINTS_HPP

#include "solver/solve_cone_exact.hpp"

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace hardening {

/// The rows (1, p) of 30 points p in dimension 6, each coordinate a signed
/// 2000-bit integer from a fixed seed: the cone's inequalities.
inline vorlith::integer_matrix huge_integer_cone()
{
    constexpr std::size_t points = 30;
    constexpr std::size_t dim = 6;
    constexpr std::size_t words = 2000 / 64;
    std::mt19937_64 random(1);
    vorlith::integer_matrix rows(points, dim + 1);
    const mpz_class half = mpz_class(1) << (64 * words - 1);
    for (std::size_t i = 0; i < points; ++i) {
        rows(i, 0) = 1;
        for (std::size_t j = 1; j <= dim; ++j) {
            std::uint64_t digits[words];
            for (std::uint64_t& word : digits)
                word = random();
            mpz_import(rows(i, j).get_mpz_t(), words, -1, sizeof digits[0], 0, 0, digits);
            rows(i, j) -= half;
        }
    }
    return rows;
}

/// The same rows as an H-representation file.
inline std::string huge_integer_cone_file()
{
    const vorlith::integer_matrix rows = huge_integer_cone();
    std::ostringstream file;
    file << "H-representation\nbegin\n" << rows.rows << ' ' << rows.cols << " integer\n";
    for (std::size_t i = 0; i < rows.rows; ++i) {
        for (std::size_t j = 0; j < rows.cols; ++j)
            file << (j == 0 ? "" : " ") << rows(i, j).get_str();
        file << '\n';
    }
    file << "end\n";
    return file.str();
}

}  // namespace hardening

#endif  // VORLITH_TESTS_HARDENING_HUGE_INTEGER_POINTS_HPP
