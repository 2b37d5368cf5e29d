// Exact reading of problem files and answers, and the exact comparison of cones.
#include "tests/solver/exact_problems.hpp"

#include "tests/solver/support.hpp"

#include <sstream>
#include <stdexcept>

namespace vorlith_test {

// Reads problem files and stored answers into exact numbers and checks a computed cone against a
// stored answer without rounding. Tokens become rationals here, and problem rows are then scaled
// to integers for the solver, while answers stay rational. The comparison rests on canonical_form:
// built from the expected lineality, it gives one integer row to all rays that differ only by a
// positive factor or a lineality vector. Rays can thus be matched as map keys, and edges are
// compared after renumbering through that match.
mpq_class parse_rational(const std::string& token)
{
    if (token.find('/') != std::string::npos) {
        mpq_class q(token, 10);
        q.canonicalize();
        return q;
    }
    // A decimal: digits with an optional point, then an optional exponent.
    std::string digits;
    // The value is digits times ten to this exponent, with the sign kept apart. For "-1.25e-3" the
    // digits are "125", the two places after the point give -2, the suffix makes it -5, and the
    // result is -125/100000 = -1/800.
    long exponent = 0;
    std::size_t k = 0;
    bool negative = false;
    if (k < token.size() && (token[k] == '-' || token[k] == '+'))
        negative = token[k++] == '-';
    bool after_point = false;
    for (; k < token.size() && token[k] != 'e' && token[k] != 'E'; ++k) {
        if (token[k] == '.') {
            after_point = true;
            continue;
        }
        if (token[k] < '0' || token[k] > '9')
            throw std::invalid_argument("not a number: " + token);
        digits += token[k];
        if (after_point)
            --exponent;
    }
    if (k < token.size())
        exponent += std::stol(token.substr(k + 1));
    // Catches tokens such as "", "-" or "." that pass the loop without giving a digit.
    if (digits.empty())
        throw std::invalid_argument("not a number: " + token);
    mpq_class q{mpz_class(digits, 10)};
    mpz_class ten_power;
    mpz_ui_pow_ui(ten_power.get_mpz_t(), 10,
                  static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    if (exponent < 0)
        q /= ten_power;
    else
        q *= ten_power;
    q.canonicalize();
    return negative ? mpq_class(-q) : q;
}

// Multiplies each row by the least common multiple of its denominators: (1/2, -1/3, 1) has 6 and
// becomes (3, -2, 6). The factor is positive, so an inequality keeps its direction. Common factors
// of a row are not divided out, so (2, 4) stays as it is.
vorlith::integer_matrix integer_rows(const rational_rows& rows, std::size_t ncols)
{
    vorlith::integer_matrix m(rows.size(), ncols);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        mpz_class scale = 1;
        for (const mpq_class& x : rows[i])
            mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), x.get_den_mpz_t());
        for (std::size_t j = 0; j < ncols; ++j) {
            // The scale is a multiple of this denominator, so the product is an integer and its
            // numerator is the whole value.
            const mpq_class scaled = rows[i][j] * scale;
            m(i, j) = scaled.get_num();
        }
    }
    return m;
}

namespace {

std::vector<mpq_class> parse_row(const std::string& line)
{
    std::istringstream words(line);
    std::vector<mpq_class> row;
    for (std::string token; words >> token;)
        row.push_back(parse_rational(token));
    return row;
}

}  // namespace

exact_system read_exact_problem(const std::string& path)
{
    const problem_text t = read_problem_text(path);
    rational_rows ineqs, eqs;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        std::vector<mpq_class> row;
        for (const std::string& token : t.rows[r])
            row.push_back(parse_rational(token));
        (t.is_equation[r] ? eqs : ineqs).push_back(row);
    }
    // The added row (1, 0, ..., 0) says that the first coordinate is not negative. It comes after
    // the file's own inequalities, so their row numbers do not shift.
    if (t.h) {
        std::vector<mpq_class> x0(t.ncols, mpq_class(0));
        x0.at(0) = 1;
        ineqs.push_back(x0);
    }
    return {integer_rows(ineqs, t.ncols), integer_rows(eqs, t.ncols)};
}

// Gauss-Jordan elimination. Each basis row is paired with its pivot column, holds 1 there and 0 in
// the pivot columns of the other rows. From (1, 1, 0) and (1, 0, 1) come (1, 0, 1) with pivot 0
// and (0, 1, -1) with pivot 1.
canonical_form::canonical_form(const rational_rows& lineality)
{
    for (std::vector<mpq_class> v : lineality) {
        for (const auto& [row, col] : basis_)
            if (v[col] != 0) {
                // A copy, because the loop sets v[col] itself to zero on the way and the later
                // columns still need the old factor.
                const mpq_class f = v[col];
                for (std::size_t j = 0; j < v.size(); ++j)
                    v[j] -= f * row[j];
            }
        std::size_t col = 0;
        while (col < v.size() && v[col] == 0)
            ++col;
        // A vector that reduces to zero depends on the earlier ones and adds no row, so the basis
        // size is the rank.
        if (col == v.size())
            continue;
        const mpq_class p = v[col];
        for (mpq_class& x : v)
            x /= p;
        // Clears the new pivot column from the older rows. It runs before v joins the basis, since
        // v would otherwise cancel itself.
        for (auto& [row, c] : basis_)
            if (row[col] != 0) {
                const mpq_class f = row[col];
                for (std::size_t j = 0; j < v.size(); ++j)
                    row[j] -= f * v[j];
            }
        basis_.emplace_back(v, col);
    }
}

integer_row canonical_form::of(const rational_rows::value_type& ray) const
{
    std::vector<mpq_class> v = ray;
    // One pass is enough, in whatever order the rows come, because subtracting one row leaves the
    // other pivot columns unchanged. With the basis (1, 0, 1), (0, 1, -1), the ray (2, 1, 1/2)
    // becomes (0, 0, -1/2) and is returned as (0, 0, -1).
    for (const auto& [row, col] : basis_)
        if (v[col] != 0) {
            const mpq_class f = v[col];
            for (std::size_t j = 0; j < v.size(); ++j)
                v[j] -= f * row[j];
        }
    mpz_class scale = 1;
    for (const mpq_class& x : v)
        mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), x.get_den_mpz_t());
    integer_row out;
    mpz_class g = 0;
    for (const mpq_class& x : v) {
        const mpq_class scaled = x * scale;
        out.push_back(scaled.get_num());
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), out.back().get_mpz_t());
    }
    // The gcd is positive, so opposite rays keep different rows. A vector inside the lineality
    // span has gcd 0 here and is returned as zeros, which same_exact_cone uses as its membership
    // test.
    if (g > 1)
        for (mpz_class& x : out)
            mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
    return out;
}

// Expects the blocks rays, lineality and edges in this order, each with a header giving its count.
// Blank and comment lines are skipped only before a header; inside a block every line counts as an
// entry. A file that ends early makes lines.at throw.
exact_answer read_exact_answer(const std::string& path)
{
    const std::vector<std::string> lines = lines_of(path);
    exact_answer a;
    std::size_t i = 0;
    auto skip_comments = [&] {
        while (i < lines.size() && (lines[i].empty() || lines[i][0] == '#'))
            ++i;
    };
    auto block = [&](const std::string& word, rational_rows& into) {
        skip_comments();
        std::istringstream head(lines.at(i++));
        std::string got;
        std::size_t count = 0, n = 0;
        head >> got >> count >> n;
        if (got != word)
            throw std::runtime_error(path + ": expected " + word);
        for (std::size_t k = 0; k < count; ++k)
            into.push_back(parse_row(lines.at(i++)));
    };
    block("rays", a.rays);
    block("lineality", a.lineality);
    skip_comments();
    std::istringstream head(lines.at(i++));
    std::string word;
    std::size_t count = 0;
    head >> word >> count;
    if (word != "edges")
        throw std::runtime_error(path + ": expected edges");
    for (; count > 0; --count) {
        std::istringstream pair(lines.at(i++));
        std::size_t x = 0, y = 0;
        pair >> x >> y;
        // Stored as written, while same_exact_cone builds its pairs with the smaller number first,
        // so the file has to list them that way.
        a.edges.insert({x, y});
    }
    return a;
}

rational_rows to_rational_rows(const vorlith::integer_matrix& m)
{
    rational_rows rows(m.rows, std::vector<mpq_class>(m.cols));
    for (std::size_t i = 0; i < m.rows; ++i)
        for (std::size_t j = 0; j < m.cols; ++j)
            rows[i][j] = mpq_class(m(i, j));
    return rows;
}

::testing::AssertionResult same_exact_cone(const vorlith::exact_cone& cone,
                                           const vorlith::integer_matrix& ineqs,
                                           const exact_answer& expected, bool with_edges)
{
    const std::size_t n = ineqs.cols;
    const std::size_t p = cone.rays.rows;
    if (p != 0 && cone.rays.cols != n)
        return ::testing::AssertionFailure() << "rays have " << cone.rays.cols << " columns";
    if (cone.ray_values.rows != p || (p != 0 && cone.ray_values.cols != ineqs.rows))
        return ::testing::AssertionFailure()
               << "values are " << cone.ray_values.rows << " x " << cone.ray_values.cols;

    // Each ray and lineality vector primitive; each value that of its inequality.
    for (const vorlith::integer_matrix* rows : {&cone.rays, &cone.lineality})
        for (std::size_t k = 0; k < rows->rows; ++k) {
            mpz_class g = 0;
            for (std::size_t j = 0; j < rows->cols; ++j)
                mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), (*rows)(k, j).get_mpz_t());
            // Also rejects a zero row, whose gcd is 0.
            if (g != 1)
                return ::testing::AssertionFailure() << "row " << k << " has gcd " << g;
        }
    for (std::size_t k = 0; k < p; ++k)
        for (std::size_t i = 0; i < ineqs.rows; ++i) {
            mpz_class v = 0;
            for (std::size_t j = 0; j < n; ++j)
                v += ineqs(i, j) * cone.rays(k, j);
            if (v != cone.ray_values(k, i))
                return ::testing::AssertionFailure() << "value (" << k << ", " << i << ") is "
                                                     << cone.ray_values(k, i) << ", not " << v;
        }

    // The same lineality span: equal ranks, and each vector of one in the other's span.
    const canonical_form expected_form(expected.lineality);
    const rational_rows got_lineality = to_rational_rows(cone.lineality);
    const canonical_form got_form(got_lineality);
    // The first test fails when the cone's lineality rows are dependent, as the rank is then below
    // their number.
    if (got_form.rank() != cone.lineality.rows || got_form.rank() != expected_form.rank())
        return ::testing::AssertionFailure()
               << "lineality of rank " << got_form.rank() << " in " << cone.lineality.rows
               << " rows, expected rank " << expected_form.rank();
    for (const auto& v : got_lineality)
        for (const mpz_class& x : expected_form.of(v))
            if (x != 0)
                return ::testing::AssertionFailure()
                       << "a lineality vector outside the expected span";

    // Rays as sets of canonical rows; each got ray names its expected one.
    std::map<integer_row, std::size_t> expected_rays;
    for (std::size_t k = 0; k < expected.rays.size(); ++k)
        expected_rays.emplace(expected_form.of(expected.rays[k]), k);
    // With equal counts, and each expected ray matched at most once below, the match is one to one
    // and no expected ray is left out.
    if (p != expected.rays.size())
        return ::testing::AssertionFailure() << p << " rays, expected " << expected.rays.size();
    const rational_rows got_rays = to_rational_rows(cone.rays);
    std::vector<std::size_t> to_expected(p);
    std::set<std::size_t> hit;
    for (std::size_t k = 0; k < p; ++k) {
        const auto found = expected_rays.find(expected_form.of(got_rays[k]));
        // The insertion runs only when a match was found, and fails when an earlier ray already
        // took it.
        if (found == expected_rays.end() || !hit.insert(found->second).second) {
            return ::testing::AssertionFailure()
                   << "ray " << k << " is not an expected ray"
                   << (found == expected_rays.end() ? "" : " (twice)");
        }
        to_expected[k] = found->second;
    }

    if (with_edges) {
        // Compares the raw number of rows, so that an edge listed twice cannot hide: it would
        // leave the set below one short of the expected one.
        if (cone.edges.nrows() != expected.edges.size())
            return ::testing::AssertionFailure()
                   << cone.edges.nrows() << " edges, expected " << expected.edges.size();
        std::set<std::pair<std::size_t, std::size_t>> got_edges;
        for (std::size_t e = 0; e < cone.edges.nrows(); ++e) {
            std::size_t a = to_expected.at(cone.edges(e, 0));
            std::size_t b = to_expected.at(cone.edges(e, 1));
            // Renumbering can turn a pair round: if rays 0 and 1 match expected rays 3 and 1, edge
            // (0, 1) becomes (1, 3).
            got_edges.insert({std::min(a, b), std::max(a, b)});
        }
        if (got_edges != expected.edges)
            return ::testing::AssertionFailure() << "the edges differ from the peer's";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace vorlith_test
