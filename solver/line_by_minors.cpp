#include "solver/line_by_minors.hpp"

#include "numeric/word_fmpz.hpp"
#include "numeric/word_primes.hpp"

#include "solver/scaled_doubles.hpp"

#include <flint/fmpz.h>
#include <flint/fmpz_vec.h>
#include <flint/nmod.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vorlith {
namespace {

using Moravex::exact_integer;

// Every prime is above 2^62: k of them fix each integer below 2^(62 k - 1)
// in magnitude from its residues.
constexpr double bits_per_prime = 62.0;

// With more primes per line than this, or more room for their residues, the
// fraction-free elimination costs about as much.
constexpr std::size_t most_primes = 4;
constexpr std::size_t most_residue_bytes = std::size_t{1} << 28;

// An upper bound on log2 of the row's 2-norm: sqrt(n) times 2^b for the bit
// count b of its largest magnitude; the small term covers the rounding of
// the logarithm.
double norm_bits(const fmpz* row, std::size_t n)
{
    flint_bitcnt_t bits = 0;
    for (std::size_t j = 0; j < n; ++j)
        bits = std::max(bits, Moravex::word_fmpz::bits(row + j));
    if (bits == 0)
        return 0.0;
    return static_cast<double>(bits) + 0.5 * std::log2(static_cast<double>(n)) + 1e-9;
}

// (x y + u v) mod n for residues below n < 2^63: the two products and
// their sum fit in two words, whose high word, below 2^63 < 2 n, takes one
// subtraction to fall below n, so that one reduction does for both products.
inline mp_limb_t combination(mp_limb_t x, mp_limb_t y, mp_limb_t u, mp_limb_t v, nmod_t mod)
{
    mp_limb_t hi = 0;
    mp_limb_t lo = 0;
    mp_limb_t hi2 = 0;
    mp_limb_t lo2 = 0;
    umul_ppmm(hi, lo, x, y);
    umul_ppmm(hi2, lo2, u, v);
    add_ssaaaa(hi, lo, hi, lo, hi2, lo2);
    if (hi >= mod.n)
        hi -= mod.n;
    mp_limb_t r = 0;
    NMOD_RED2(r, hi, lo, mod);
    return r;
}

// The signed maximal minors of the r x (r + 1) rows a (row-major, destroyed
// by the elimination) modulo mod into m, or false where the rows' rank
// modulo mod is below r. The elimination is fraction-free, row q taking
// pivot * row q - entry * the pivot's row, which multiplies every maximal
// minor by the pivot; one inversion at the end undoes all of those and
// divides by the pivots in the back-substitution (inversions are the dear
// step on machine words).
bool minors_modulo(mp_limb_t* a, std::size_t r, nmod_t mod, mp_limb_t* m,
                   line_by_minors::workspace& space)
{
    const std::size_t d = r + 1;
    std::size_t row = 0;
    std::size_t free_column = d;
    mp_limb_t scale = 1;  // of the minors by the elimination
    bool odd_swaps = false;
    for (std::size_t col = 0; col < d && row < r; ++col) {
        std::size_t p = row;
        while (p < r && a[p * d + col] == 0)
            ++p;
        if (p == r) {
            if (free_column != d)
                return false;
            free_column = col;
            continue;
        }
        if (p != row) {
            // Both rows are zero before col.
            std::swap_ranges(a + p * d + col, a + p * d + d, a + row * d + col);
            odd_swaps = !odd_swaps;
        }
        const mp_limb_t pivot = a[row * d + col];
        space.pivot[row] = col;
        for (std::size_t q = row + 1; q < r; ++q) {
            const mp_limb_t entry = a[q * d + col];
            if (entry == 0)
                continue;
            scale = nmod_mul(scale, pivot, mod);
            a[q * d + col] = 0;
            const mp_limb_t minus_entry = mod.n - entry;
            for (std::size_t j = col + 1; j < d; ++j)
                a[q * d + j] = combination(pivot, a[q * d + j], minus_entry, a[row * d + j], mod);
        }
        ++row;
    }
    if (row < r)
        return false;
    if (free_column == d)
        free_column = d - 1;  // the pivots took the first r columns

    // The inverses of the pivots and of the scale from one inversion: with
    // prefix[t] the product of the first t of them, 1 / x_t = prefix[t] /
    // prefix[t + 1].
    std::vector<mp_limb_t>& prefix = space.inverse;
    prefix[0] = 1;
    for (std::size_t t = 0; t < r; ++t)
        prefix[t + 1] = nmod_mul(prefix[t], a[t * d + space.pivot[t]], mod);
    prefix[r + 1] = nmod_mul(prefix[r], scale, mod);
    // Nonzero modulo the prime: a product of pivots.
    mp_limb_t inverse = Moravex::inverse_mod(prefix[r + 1], mod.n);
    const mp_limb_t inverse_scale = nmod_mul(inverse, prefix[r], mod);
    inverse = nmod_mul(inverse, scale, mod);  // 1 / prefix[r]
    const mp_limb_t pivot_product = prefix[r];

    // u with u_f = 1, from the last row up: each row is zero before its pivot.
    std::fill(m, m + d, mp_limb_t{0});
    m[free_column] = 1;
    for (std::size_t t = r; t-- > 0;) {
        const std::size_t c = space.pivot[t];
        const mp_limb_t pivot = a[t * d + c];
        const mp_limb_t inverse_pivot = nmod_mul(inverse, prefix[t], mod);
        inverse = nmod_mul(inverse, pivot, mod);  // 1 / prefix[t]
        mp_limb_t sum = 0;
        for (std::size_t j = c + 1; j < d; ++j)
            sum = nmod_add(sum, nmod_mul(a[t * d + j], m[j], mod), mod);
        m[c] = nmod_neg(nmod_mul(sum, inverse_pivot, mod), mod);
    }
    // The eliminated rows' m_f = (-1)^f det(less column f): swaps change the
    // sign of the minors, and the columns other than f end as a triangle
    // with the pivots on its diagonal. Over the scale, the rows' own.
    mp_limb_t factor = nmod_mul(pivot_product, inverse_scale, mod);
    if (odd_swaps != (free_column % 2 == 1))
        factor = nmod_neg(factor, mod);
    for (std::size_t j = 0; j < d; ++j)
        m[j] = nmod_mul(m[j], factor, mod);
    return true;
}

using wide = line_by_minors::wide_integer;

// The bit count of |x|.
unsigned wide_bits(wide x)
{
    __extension__ typedef unsigned __int128 wide_magnitude;
    const wide_magnitude m =
        x < 0 ? -static_cast<wide_magnitude>(x) : static_cast<wide_magnitude>(x);
    const auto high = static_cast<unsigned long long>(m >> 64);
    const auto low = static_cast<unsigned long long>(m);
    if (high != 0)
        return 128u - static_cast<unsigned>(__builtin_clzll(high));
    return low != 0 ? 64u - static_cast<unsigned>(__builtin_clzll(low)) : 0u;
}

// The determinant of the n x n rows a (row-major, destroyed) by elimination
// with partial pivoting in doubles.
double determinant(double* a, std::size_t n)
{
    double det = 1.0;
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t best = col;
        for (std::size_t q = col + 1; q < n; ++q)
            if (std::fabs(a[q * n + col]) > std::fabs(a[best * n + col]))
                best = q;
        if (a[best * n + col] == 0.0)
            return 0.0;
        if (best != col) {
            std::swap_ranges(a + best * n + col, a + best * n + n, a + col * n + col);
            det = -det;
        }
        const double pivot = a[col * n + col];
        det *= pivot;
        for (std::size_t q = col + 1; q < n; ++q) {
            const double factor = a[q * n + col] / pivot;
            for (std::size_t j = col + 1; j < n; ++j)
                a[q * n + j] -= factor * a[col * n + j];
        }
    }
    return det;
}

// An fmpz for the life of a scope.
class scoped_fmpz {
public:
    scoped_fmpz() { fmpz_init(x_); }
    scoped_fmpz(const scoped_fmpz&) = delete;
    scoped_fmpz& operator=(const scoped_fmpz&) = delete;
    ~scoped_fmpz() { fmpz_clear(x_); }
    fmpz* get() { return x_; }

private:
    fmpz_t x_;
};

}  // namespace

line_by_minors::line_by_minors(const Moravex::matrix<exact_integer>& ineqs,
                               const Moravex::matrix<exact_integer>& eqs)
    : d_(ineqs.ncols()), w_(ineqs.nrows()), k_(eqs.nrows())
{
    if (d_ < 2 || k_ + 1 > d_ || d_ - 1 - k_ > w_ || (k_ != 0 && eqs.ncols() != d_))
        return;
    row_bits_.resize(w_);
    for (std::size_t i = 0; i < w_; ++i)
        row_bits_[i] = norm_bits(ineqs.row_data(i)->raw(), d_);
    for (std::size_t e = 0; e < k_; ++e)
        equation_bits_ += norm_bits(eqs.row_data(e)->raw(), d_);
    // The most any line needs: that of the d - 1 - k largest inequalities.
    std::vector<double> largest = row_bits_;
    const std::size_t z = d_ - 1 - k_;
    std::nth_element(largest.begin(), largest.begin() + static_cast<std::ptrdiff_t>(z),
                     largest.end(), std::greater<double>());
    double bits = equation_bits_ + 1.0;
    for (std::size_t t = 0; t < z; ++t)
        bits += largest[t];
    const auto primes = static_cast<std::size_t>(std::ceil(bits / bits_per_prime));
    const std::size_t per_prime = (w_ + k_) * d_;
    if (primes > most_primes || primes * per_prime * sizeof(mp_limb_t) > most_residue_bytes)
        return;
    if (primes > 1) {
        scaled_.resize(per_prime);
        scale_bits_.resize(w_ + k_);
        words_.resize(per_prime);
        word_bits_.resize(w_ + k_);
        for (std::size_t i = 0; i < w_ + k_; ++i) {
            const fmpz* row = i < w_ ? ineqs.row_data(i)->raw() : eqs.row_data(i - w_)->raw();
            flint_bitcnt_t top_bits = 0;
            for (std::size_t j = 0; j < d_; ++j)
                top_bits = std::max(top_bits, Moravex::word_fmpz::bits(row + j));
            scaled_doubles(row, d_, scaled_.data() + i * d_);
            scale_bits_[i] = static_cast<int>(top_bits);
            word_bits_[i] = top_bits <= 62 ? static_cast<unsigned>(top_bits) : 64u;
            if (top_bits <= 62)
                for (std::size_t j = 0; j < d_; ++j)
                    words_[i * d_ + j] = Moravex::word_fmpz::get_si(row + j);
        }
    }
    static_assert(most_primes <= Moravex::primes_above_2_62_count, "a prime for each residue");
    residues_.resize(primes * per_prime);
    for (std::size_t q = 0; q < primes; ++q) {
        const mp_limb_t p = Moravex::primes_above_2_62[q];
        primes_.push_back(p);
        if (q == 1)
            inverse_of_first_ = Moravex::inverse_mod(primes_[0] % p, p);
        mp_limb_t* target = residues_.data() + q * per_prime;
        for (std::size_t i = 0; i < w_; ++i)
            for (std::size_t j = 0; j < d_; ++j)
                *target++ = Moravex::word_fmpz::fdiv_ui(ineqs(i, j).raw(), p);
        for (std::size_t e = 0; e < k_; ++e)
            for (std::size_t j = 0; j < d_; ++j)
                *target++ = Moravex::word_fmpz::fdiv_ui(eqs(e, j).raw(), p);
    }
}

void line_by_minors::combine_residues(const mp_limb_t* residues, std::size_t primes,
                                      exact_integer* v) const
{
    // The residues in [0, M) stand for the minors in (-M/2, M/2].
    if (primes == 1) {
        const mp_limb_t p = primes_[0];
        for (std::size_t j = 0; j < d_; ++j) {
            const mp_limb_t x = residues[j];
            if (x > p / 2)
                fmpz_neg_ui(v[j].raw(), p - x);
            else
                fmpz_set_ui(v[j].raw(), x);
        }
        return;
    }
    if (primes == 2) {
        // x = r0 + p0 ((r1 - r0) / p0 mod p1) < M = p0 p1 < 2^128, in two words.
        const mp_limb_t p0 = primes_[0];
        nmod_t mod;
        nmod_init(&mod, primes_[1]);
        mp_limb_t m_hi = 0;
        mp_limb_t m_lo = 0;
        umul_ppmm(m_hi, m_lo, p0, primes_[1]);
        const mp_limb_t half_hi = m_hi >> 1;
        const mp_limb_t half_lo = (m_lo >> 1) | (m_hi << (FLINT_BITS - 1));
        for (std::size_t j = 0; j < d_; ++j) {
            const mp_limb_t r0 = residues[j];
            const mp_limb_t step =
                nmod_mul(nmod_sub(residues[d_ + j], r0, mod), inverse_of_first_, mod);
            mp_limb_t hi = 0;
            mp_limb_t lo = 0;
            umul_ppmm(hi, lo, p0, step);
            add_ssaaaa(hi, lo, hi, lo, mp_limb_t{0}, r0);
            if (hi > half_hi || (hi == half_hi && lo > half_lo)) {
                sub_ddmmss(hi, lo, m_hi, m_lo, hi, lo);
                fmpz_neg_uiui(v[j].raw(), hi, lo);
            } else {
                fmpz_set_uiui(v[j].raw(), hi, lo);
            }
        }
        return;
    }
    scoped_fmpz modulus;
    fmpz_set_ui(modulus.get(), primes_[0]);
    for (std::size_t j = 0; j < d_; ++j)
        fmpz_set_ui(v[j].raw(), residues[j]);
    for (std::size_t q = 1; q < primes; ++q) {
        for (std::size_t j = 0; j < d_; ++j)
            fmpz_CRT_ui(v[j].raw(), v[j].raw(), modulus.get(), residues[q * d_ + j], primes_[q], 0);
        fmpz_mul_ui(modulus.get(), modulus.get(), primes_[q]);
    }
    scoped_fmpz half;
    fmpz_fdiv_q_2exp(half.get(), modulus.get(), 1);
    for (std::size_t j = 0; j < d_; ++j)
        if (fmpz_cmp(v[j].raw(), half.get()) > 0)
            fmpz_sub(v[j].raw(), v[j].raw(), modulus.get());
}

bool line_by_minors::guess_from_direction(const std::uint32_t* rows, std::size_t count,
                                          const mp_limb_t* residues, const double* direction,
                                          exact_integer* v, workspace& space) const
{
    const std::size_t r = d_ - 1;
    const auto row_index = [&](std::size_t t) { return t < count ? rows[t] : w_ + (t - count); };
    std::size_t lead = 0;
    for (std::size_t j = 1; j < d_; ++j)
        if (std::fabs(direction[j]) > std::fabs(direction[lead]))
            lead = j;
    if (!(std::fabs(direction[lead]) > 0.0) || !std::isfinite(direction[lead]))
        return false;
    // m_lead = (-1)^lead det(rows less column lead), each row over its power of two.
    space.dense.resize(r * r);
    int exponent = 0;
    unsigned row_bits = 0;
    for (std::size_t t = 0; t < r; ++t) {
        const std::size_t i = row_index(t);
        if (word_bits_[i] > 62)
            return false;
        row_bits = std::max(row_bits, word_bits_[i]);
        exponent += scale_bits_[i];
        const double* from = scaled_.data() + i * d_;
        double* to = space.dense.data() + t * r;
        to = std::copy(from, from + lead, to);
        std::copy(from + lead + 1, from + d_, to);
    }
    double lead_minor = std::ldexp(determinant(space.dense.data(), r), exponent);
    if (lead % 2 == 1)
        lead_minor = -lead_minor;
    if (!std::isfinite(lead_minor) || lead_minor == 0.0)
        return false;

    // Each m_j: its residue, symmetric about 0, plus the multiple of the
    // prime that brings it nearest the estimate.
    const mp_limb_t p = primes_[0];
    const double prime = static_cast<double>(p);
    std::vector<wide>& m = space.guess;
    m.resize(d_);
    unsigned m_bits = 0;
    for (std::size_t j = 0; j < d_; ++j) {
        const std::int64_t residue = residues[j] > p / 2
                                         ? -static_cast<std::int64_t>(p - residues[j])
                                         : static_cast<std::int64_t>(residues[j]);
        const double estimate = lead_minor * (direction[j] / direction[lead]);
        const double steps = std::nearbyint((estimate - static_cast<double>(residue)) / prime);
        if (!(std::fabs(steps) < 0x1p60))
            return false;
        m[j] = static_cast<wide>(residue) +
               static_cast<wide>(static_cast<std::int64_t>(steps)) * static_cast<wide>(p);
        m_bits = std::max(m_bits, wide_bits(m[j]));
    }
    // Every product and every partial sum below 2^126 in magnitude.
    unsigned sum_bits = 0;
    while ((std::size_t{1} << sum_bits) < d_)
        ++sum_bits;
    if (m_bits == 0 || row_bits + m_bits + sum_bits > 126)
        return false;
    for (std::size_t t = 0; t < r; ++t) {
        const std::int64_t* row = words_.data() + row_index(t) * d_;
        wide sum = 0;
        for (std::size_t j = 0; j < d_; ++j)
            sum += static_cast<wide>(row[j]) * m[j];
        if (sum != 0)
            return false;
    }
    for (std::size_t j = 0; j < d_; ++j) {
        __extension__ typedef unsigned __int128 wide_magnitude;
        const auto bits = static_cast<wide_magnitude>(m[j]);
        fmpz_set_signed_uiui(v[j].raw(), static_cast<mp_limb_t>(bits >> 64),
                             static_cast<mp_limb_t>(bits));
    }
    return true;
}

bool line_by_minors::line(const std::uint32_t* rows, std::size_t count, exact_integer* v,
                          workspace& space, const double* direction) const
{
    if (!usable() || count + k_ + 1 != d_)
        return false;
    // Hadamard: each minor is at most the product of its rows' 2-norms.
    double bits = equation_bits_ + 1.0;
    for (std::size_t t = 0; t < count; ++t)
        bits += row_bits_[rows[t]];
    const std::size_t needed =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(bits / bits_per_prime)));
    if (needed > primes_.size())
        return false;
    const std::size_t r = d_ - 1;
    space.rows.resize(r * d_);
    space.line.resize(needed * d_);
    space.inverse.resize(r + 2);
    space.pivot.resize(r);
    const std::size_t per_prime = (w_ + k_) * d_;
    bool guessed = false;
    for (std::size_t q = 0; q < needed; ++q) {
        nmod_t mod;
        nmod_init(&mod, primes_[q]);
        const mp_limb_t* residues = residues_.data() + q * per_prime;
        mp_limb_t* target = space.rows.data();
        for (std::size_t t = 0; t < count; ++t)
            target = std::copy_n(residues + rows[t] * d_, d_, target);
        std::copy_n(residues + w_ * d_, k_ * d_, target);
        if (!minors_modulo(space.rows.data(), r, mod, space.line.data() + q * d_, space))
            return false;
        if (q == 0 && needed > 1 && direction != nullptr && !scaled_.empty() &&
            guess_from_direction(rows, count, space.line.data(), direction, v, space)) {
            guessed = true;
            break;
        }
    }
    if (!guessed)
        combine_residues(space.line.data(), needed, v);
    scoped_fmpz content;
    Moravex::word_fmpz::vec_content(content.get(), v->raw(), static_cast<slong>(d_));
    if (fmpz_is_zero(content.get()))
        return false;
    if (!fmpz_is_one(content.get()))
        Moravex::word_fmpz::vec_divexact(v->raw(), v->raw(), static_cast<slong>(d_), content.get());
    return true;
}

}  // namespace vorlith
