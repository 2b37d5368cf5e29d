// The homogeneous system that the exact arithmetic solves for a problem.
#include "cli/exact_cone_system.hpp"

#include <utility>

namespace vorlith::cli {
namespace {

// Appends row (n rationals) as a primitive integer row of target; returns the
// factor. A row of integers gives up its numerators, digits and all, instead
// of copying them: the input's numbers are not read again.
mpq_class add_primitive_row(integer_matrix& target, mpq_class* row, std::size_t n)
{
    mpz_class denominators = 1;
    for (std::size_t j = 0; j < n; ++j)
        mpz_lcm(denominators.get_mpz_t(), denominators.get_mpz_t(), row[j].get_den_mpz_t());
    const std::size_t first = target.entries.size();
    mpz_class divisor = 0;
    for (std::size_t j = 0; j < n; ++j) {
        // row[j] in lowest terms: its denominator divides the lcm exactly.
        mpz_class entry = denominators == 1 ? std::move(row[j].get_num())
                                            : denominators / row[j].get_den() * row[j].get_num();
        mpz_gcd(divisor.get_mpz_t(), divisor.get_mpz_t(), entry.get_mpz_t());
        target.entries.push_back(std::move(entry));
    }
    ++target.rows;
    if (divisor == 0)
        return 1;  // a zero row stays zero
    if (divisor != 1)
        for (std::size_t k = first; k < target.entries.size(); ++k)
            mpz_divexact(target.entries[k].get_mpz_t(), target.entries[k].get_mpz_t(),
                         divisor.get_mpz_t());
    mpq_class factor(denominators, divisor);
    factor.canonicalize();
    return factor;
}

}  // namespace

exact_cone_system make_exact_cone_system(io::problem& input, io::problem* equations)
{
    const cone_layout layout = lay_out_cone(input, equations);
    const std::size_t n = input.ncols != 0 || equations == nullptr ? input.ncols : equations->ncols;
    std::vector<mpq_class> unit;
    const auto add = [&](integer_matrix& target, const system_row& row) {
        switch (row.from) {
        case system_row::origin::input:
            return add_primitive_row(target, input.exact.data() + row.index * n, n);
        case system_row::origin::equations:
            return add_primitive_row(target, equations->exact.data() + row.index * n, n);
        case system_row::origin::unit: break;
        }
        unit.assign(n, mpq_class(0));
        unit[row.index] = 1;
        return add_primitive_row(target, unit.data(), n);
    };

    exact_cone_system system;
    system.ineqs.cols = n;
    system.eqs.cols = n;
    system.ineqs.entries.reserve(layout.ineqs.size() * n);
    system.eqs.entries.reserve(layout.eqs.size() * n);
    for (const system_row& row : layout.ineqs)
        system.ineq_scale.push_back(add(system.ineqs, row));
    for (const system_row& row : layout.eqs)
        add(system.eqs, row);
    system.ineq_source = layout.ineq_source;
    system.homogenising_row = layout.homogenising_row;
    return system;
}

}  // namespace vorlith::cli
