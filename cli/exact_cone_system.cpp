// The homogeneous system that the exact arithmetic solves for a problem.
#include "cli/exact_cone_system.hpp"

#include "numeric/word_fmpz.hpp"
#include "solver/interrupt_point.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

namespace vorlith::cli {
namespace {

using io::exact_entries;
using io::small_rational;

// Where each row goes: its n entries in an integer matrix (the equations) or
// from a pointer on in the solver's integers (the inequalities).
struct row_target {
    integer_matrix* gmp = nullptr;
    Moravex::exact_integer* words = nullptr;

    void set(std::size_t j, const mpz_class& x) const
    {
        if (gmp != nullptr)
            gmp->entries.push_back(x);
        else
            words[j] = Moravex::exact_integer(x);
    }
    void set(std::size_t j, std::int64_t x) const
    {
        if (gmp != nullptr)
            gmp->entries.emplace_back(static_cast<long>(x));
        else
            words[j] = Moravex::exact_integer(x);
    }
    void finish() const
    {
        if (gmp != nullptr)
            ++gmp->rows;
    }
};

// Writes row (n rationals) to target as a primitive integer row; returns the
// factor.
mpq_class add_primitive_row(const row_target& target, const mpq_class* row, std::size_t n)
{
    mpz_class denominators = 1;
    for (std::size_t j = 0; j < n; ++j)
        mpz_lcm(denominators.get_mpz_t(), denominators.get_mpz_t(), row[j].get_den_mpz_t());
    std::vector<mpz_class> entries(n);
    mpz_class divisor = 0;
    for (std::size_t j = 0; j < n; ++j) {
        // row[j] in lowest terms: its denominator divides the lcm exactly.
        entries[j] = denominators / row[j].get_den() * row[j].get_num();
        mpz_gcd(divisor.get_mpz_t(), divisor.get_mpz_t(), entries[j].get_mpz_t());
    }
    if (divisor > 1)
        for (mpz_class& entry : entries)
            mpz_divexact(entry.get_mpz_t(), entry.get_mpz_t(), divisor.get_mpz_t());
    for (std::size_t j = 0; j < n; ++j)
        target.set(j, entries[j]);
    target.finish();
    if (divisor == 0)
        return 1;  // a zero row stays zero
    mpq_class factor(denominators, divisor);
    factor.canonicalize();
    return factor;
}

std::uint64_t magnitude(std::int64_t x)
{
    return x < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
}

// The same as add_primitive_row for the n entries of entries from first on,
// all kept in words, computed in words (row is scratch): false, with target
// as it was, when a step leaves them (the lcm of the denominators, or an
// entry times its share of it, beyond 63 bits).
bool add_primitive_word_row(const row_target& target, const exact_entries& entries,
                            std::size_t first, std::size_t n, std::vector<std::int64_t>& row,
                            mpq_class& factor)
{
    std::uint64_t denominators = 1;
    for (std::size_t j = 0; j < n; ++j) {
        if (!entries.is_small(first + j))
            return false;
        const std::uint64_t den = entries.word(first + j).den;
        // Most rows repeat one denominator: each binary gcd costs a step a bit.
        if (den == 1 || den == denominators)
            continue;
        if (__builtin_mul_overflow(denominators / std::gcd(denominators, den), den, &denominators))
            return false;
    }
    row.resize(n);
    std::uint64_t divisor = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const small_rational x = entries.word(first + j);
        // Exact: the builtin checks the product of the values as they are.
        if (__builtin_mul_overflow(x.num, denominators / x.den, &row[j]) ||
            row[j] == std::numeric_limits<std::int64_t>::min())
            return false;
        if (divisor != 1)
            divisor = std::gcd(divisor, magnitude(row[j]));
    }
    for (std::size_t j = 0; j < n; ++j)
        target.set(j, divisor > 1 ? row[j] / static_cast<std::int64_t>(divisor) : row[j]);
    target.finish();
    if (divisor == 0) {
        factor = 1;  // a zero row stays zero
        return true;
    }
    const std::uint64_t common = std::gcd(denominators, divisor);
    mpz_set_ui(factor.get_num_mpz_t(), denominators / common);
    mpz_set_ui(factor.get_den_mpz_t(), divisor / common);
    return true;
}

struct row_scratch {
    std::vector<std::int64_t> words;
    std::vector<mpq_class> values;
};

// Row n entries of entries from first on as a primitive integer row of
// target, in words where they fit; its factor into factor, in place: a GMP
// rational moved leaves a new one behind, two allocations more a row.
void add_row(const row_target& target, const exact_entries& entries, std::size_t first,
             std::size_t n, row_scratch& scratch, mpq_class& factor)
{
    if (add_primitive_word_row(target, entries, first, n, scratch.words, factor))
        return;
    scratch.values.resize(n);
    for (std::size_t j = 0; j < n; ++j)
        scratch.values[j] = entries.value(first + j);
    factor = add_primitive_row(target, scratch.values.data(), n);
}

}  // namespace

exact_cone_system make_exact_cone_system(const io::problem& input, const io::problem* equations)
{
    const cone_layout layout = lay_out_cone(input, equations);
    const std::size_t n = input.ncols != 0 || equations == nullptr ? input.ncols : equations->ncols;
    exact_entries unit;
    row_scratch scratch;
    const auto add = [&](const row_target& target, const system_row& row, mpq_class& factor) {
        interrupt_point();
        switch (row.from) {
        case system_row::origin::input:
            return add_row(target, input.exact, row.index * n, n, scratch, factor);
        case system_row::origin::equations:
            return add_row(target, equations->exact, row.index * n, n, scratch, factor);
        case system_row::origin::unit: break;
        }
        unit.release();
        for (std::size_t j = 0; j < n; ++j)
            unit.push_back(small_rational{j == row.index ? 1 : 0, 1});
        add_row(target, unit, 0, n, scratch, factor);
    };

    exact_cone_system system;
    system.ineqs = Moravex::matrix<Moravex::exact_integer>(layout.ineqs.size(), n);
    system.eqs.cols = n;
    system.eqs.entries.reserve(layout.eqs.size() * n);
    system.ineq_scale.resize(layout.ineqs.size());
    Moravex::exact_integer* ineq_rows = system.ineqs.mutable_data();
    for (std::size_t i = 0; i < layout.ineqs.size(); ++i)
        add(row_target{nullptr, ineq_rows + i * n}, layout.ineqs[i], system.ineq_scale[i]);
    mpq_class equation_factor;
    for (const system_row& row : layout.eqs)
        add(row_target{&system.eqs, nullptr}, row, equation_factor);
    system.ineq_source = layout.ineq_source;
    system.homogenising_row = layout.homogenising_row;
    return system;
}

integer_matrix gmp_rows_of(const Moravex::matrix<Moravex::exact_integer>& m,
                           const std::vector<std::size_t>& rows)
{
    integer_matrix picked(rows.size(), m.ncols());
    for (std::size_t k = 0; k < rows.size(); ++k)
        for (std::size_t j = 0; j < m.ncols(); ++j)
            picked(k, j) = m(rows[k], j).to_mpz();
    return picked;
}

integer_matrix gmp_rows_of(const Moravex::matrix<Moravex::exact_integer>& m)
{
    std::vector<std::size_t> all(m.nrows());
    for (std::size_t k = 0; k < all.size(); ++k)
        all[k] = k;
    return gmp_rows_of(m, all);
}

std::size_t largest_entry_bits(const exact_cone_system& system)
{
    std::size_t bits = 0;
    const Moravex::exact_integer* entries = system.ineqs.data();
    for (std::size_t k = 0; k < system.ineqs.size(); ++k)
        bits = std::max(bits, static_cast<std::size_t>(Moravex::word_fmpz::bits(entries[k].raw())));
    for (const mpz_class& x : system.eqs.entries)
        if (sgn(x) != 0)
            bits = std::max(bits, mpz_sizeinbase(x.get_mpz_t(), 2));
    return bits;
}

}  // namespace vorlith::cli
