// Brute force over tight sets, exactly: for every set S of inequalities whose
// kernel with the equations is one dimension above the lineality space, the
// kernel holds one ray direction up to the lineality space; it is an extreme
// ray when it or its opposite satisfies every inequality.
#include "fuzz/cone_oracle_exact.hpp"

#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>

#include <algorithm>
#include <set>

namespace vorlith::fuzz {
namespace {

// An fmpz_mat that frees itself.
class flint_matrix {
public:
    flint_matrix(std::size_t rows, std::size_t cols)
    {
        fmpz_mat_init(m_, static_cast<slong>(rows), static_cast<slong>(cols));
    }
    ~flint_matrix() { fmpz_mat_clear(m_); }
    flint_matrix(const flint_matrix&) = delete;
    flint_matrix& operator=(const flint_matrix&) = delete;

    fmpz* at(std::size_t i, std::size_t j) const
    {
        return fmpz_mat_entry(m_, static_cast<slong>(i), static_cast<slong>(j));
    }
    fmpz_mat_struct* get() { return m_; }
    const fmpz_mat_struct* get() const { return m_; }

private:
    fmpz_mat_t m_;
};

integer_rows select(const integer_rows& ineqs, std::uint32_t set, const integer_rows& eqs)
{
    integer_rows rows;
    for (std::size_t i = 0; i < ineqs.size(); ++i)
        if ((set >> i) & 1u)
            rows.push_back(ineqs[i]);
    rows.insert(rows.end(), eqs.begin(), eqs.end());
    return rows;
}

void fill(flint_matrix& target, const integer_rows& rows, std::size_t n)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < n; ++j)
            fmpz_set_mpz(target.at(i, j), rows[i][j].get_mpz_t());
}

// A basis of {x : rows x = 0}.
integer_rows kernel(const integer_rows& rows, std::size_t n)
{
    flint_matrix a(rows.size(), n);
    fill(a, rows, n);
    flint_matrix basis(n, n);
    const auto nullity = static_cast<std::size_t>(fmpz_mat_nullspace(basis.get(), a.get()));
    integer_rows out(nullity, integer_row(n));
    for (std::size_t k = 0; k < nullity; ++k)
        for (std::size_t j = 0; j < n; ++j)
            fmpz_get_mpz(out[k][j].get_mpz_t(), basis.at(j, k));
    return out;
}

}  // namespace

std::size_t exact_rank(const integer_rows& rows, std::size_t n)
{
    if (rows.empty() || n == 0)
        return 0;
    flint_matrix a(rows.size(), n);
    fill(a, rows, n);
    return static_cast<std::size_t>(fmpz_mat_rank(a.get()));
}

mpz_class exact_dot(const integer_row& a, const integer_row& x)
{
    mpz_class sum = 0;
    for (std::size_t j = 0; j < a.size(); ++j)
        sum += a[j] * x[j];
    return sum;
}

std::uint32_t exact_zero_set(const integer_rows& ineqs, const integer_row& x)
{
    std::uint32_t set = 0;
    for (std::size_t i = 0; i < ineqs.size(); ++i)
        if (exact_dot(ineqs[i], x) == 0)
            set |= std::uint32_t{1} << i;
    return set;
}

exact_cone_facts brute_force_cone_exact(const integer_rows& ineqs, const integer_rows& eqs,
                                        std::size_t n)
{
    exact_cone_facts facts;
    const std::uint32_t all =
        ineqs.size() >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << ineqs.size()) - 1;
    facts.lineality_dim = n - exact_rank(select(ineqs, all, eqs), n);
    std::set<std::uint32_t> found;
    for (std::uint32_t set = 0;; ++set) {
        const integer_rows directions = kernel(select(ineqs, set, eqs), n);
        if (directions.size() == facts.lineality_dim + 1) {
            // The kernel is the lineality space plus one direction: any of its
            // vectors on which some inequality is not 0.
            for (const integer_row& v : directions) {
                bool some_positive = false;
                bool some_negative = false;
                for (const integer_row& a : ineqs) {
                    const int s = sgn(exact_dot(a, v));
                    some_positive = some_positive || s > 0;
                    some_negative = some_negative || s < 0;
                }
                if (!some_positive && !some_negative)
                    continue;
                if (some_positive != some_negative)
                    found.insert(exact_zero_set(ineqs, v));
                break;
            }
        }
        if (set == all)
            break;
    }
    facts.ray_zero_sets.assign(found.begin(), found.end());
    return facts;
}

bool adjacent_exact(const integer_rows& ineqs, const integer_rows& eqs, std::size_t n,
                    std::size_t lineality_dim, std::uint32_t a, std::uint32_t b)
{
    return n - exact_rank(select(ineqs, a & b, eqs), n) == lineality_dim + 2;
}

}  // namespace vorlith::fuzz
