// Converts one H- or V-representation file (exact integer or rational
// entries) into the other representation with the Parma Polyhedra Library,
// so that the benchmark can time PPL like the peers that ship a tool.
//
// Output on standard output, in the same file format: rows (b, a) of
// b + a.x >= 0 for an H-representation, (1, v) for points and (0, r) for rays
// of a V-representation; equations and lines are listed as linearity rows.
// A V-representation without points is a cone at the origin, as the field's
// tools read it.
#include <ppl.hh>

#include <gmpxx.h>

#include <cstddef>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace PPL = Parma_Polyhedra_Library;

namespace {

// Column 0 of a row is b in an H-representation and tells points from rays in a V-representation;
// the coordinates follow it. A file that names no representation is read as H, because is_h starts
// true.
struct poly_file {
    bool is_h = true;
    std::vector<std::size_t> linearity;  // 0-based rows
    std::vector<std::vector<mpq_class>> rows;
    std::size_t ncols = 0;
};

// Ends the process with status 2, the status main also gives for wrong usage. Standard output is
// still empty then, since write_rows prints only after a whole conversion.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "ppl_driver: " << message << '\n';
    std::exit(2);
}

// The header is read line by line up to begin, the matrix token by token after it, so line breaks
// inside the matrix do not matter. Reading stops after m * ncols entries.
poly_file read_file(std::istream& in)
{
    poly_file file;
    std::string line;
    bool started = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        // Skips blank lines and comment lines. A header line with any other unknown first word
        // falls through the chain below and is ignored as well.
        if (!(words >> first) || first[0] == '*')
            continue;
        if (first == "V-representation") {
            file.is_h = false;
        } else if (first == "H-representation") {
            file.is_h = true;
        } else if (first == "linearity") {
            std::size_t k = 0;
            words >> k;
            for (std::size_t i = 0; i < k; ++i) {
                std::size_t row = 0;
                // Row numbers in the file start at 1: "linearity 2 1 4" stores 0 and 3. Zero is
                // refused before the subtraction, which would wrap around in an unsigned type.
                if (!(words >> row) || row == 0)
                    fail("bad linearity line");
                file.linearity.push_back(row - 1);
            }
        } else if (first == "begin") {
            started = true;
            break;
        }
    }
    if (!started)
        fail("no begin line");
    std::size_t m = 0;
    std::string type;
    if (!(in >> m >> file.ncols >> type) || file.ncols == 0)
        fail("bad size line");
    if (type != "integer" && type != "rational")
        fail("number type must be integer or rational, not " + type);
    file.rows.assign(m, std::vector<mpq_class>(file.ncols));
    for (auto& row : file.rows) {
        for (auto& entry : row) {
            std::string token;
            if (!(in >> token) || entry.set_str(token, 10) != 0)
                fail("bad entry " + token);
            // set_str keeps the fraction as written, while GMP's rational arithmetic expects
            // lowest terms and a positive denominator: -6/4 becomes -3/2.
            entry.canonicalize();
        }
    }
    // This check has to wait until here, since the linearity line comes before the row count is
    // known.
    for (std::size_t row : file.linearity)
        if (row >= m)
            fail("linearity row out of range");
    return file;
}

// The row's entries times the least common multiple of their denominators.
std::vector<mpz_class> integer_row(const std::vector<mpq_class>& row)
{
    // PPL takes integer coefficients only. The factor is positive, so an inequality keeps its
    // direction and a ray its own: (1/2, -2/3, 1) has scale 6 and becomes (3, -4, 6).
    mpz_class scale = 1;
    for (const auto& q : row)
        mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), q.get_den_mpz_t());
    std::vector<mpz_class> out;
    out.reserve(row.size());
    for (const auto& q : row)
        out.push_back(q.get_num() * (scale / q.get_den()));
    return out;
}

// Column from + j becomes the coefficient of Variable(j): the row (5, 2, 0, -1) with from = 1
// gives 2*x0 - x2. Zeros are skipped, so trailing zero columns do not show in the expression's
// dimension; the callers therefore give the polyhedron its dimension themselves.
PPL::Linear_Expression expression(const std::vector<mpz_class>& row, std::size_t from)
{
    PPL::Linear_Expression e;
    for (std::size_t i = from; i < row.size(); ++i)
        if (row[i] != 0)
            e += PPL::Coefficient(row[i]) *
                 PPL::Variable(static_cast<PPL::dimension_type>(i - from));
    return e;
}

bool is_linearity(const poly_file& file, std::size_t row)
{
    for (std::size_t r : file.linearity)
        if (r == row)
            return true;
    return false;
}

// The first `lines` rows must be the equations or lines, because the linearity line simply numbers
// them 1 to `lines`.
void write_rows(const std::vector<std::vector<mpq_class>>& rows, std::size_t lines, bool is_h,
                std::size_t ncols)
{
    std::ostringstream out;
    out << (is_h ? "H-representation\n" : "V-representation\n");
    if (lines > 0) {
        out << "linearity " << lines;
        for (std::size_t i = 1; i <= lines; ++i)
            out << ' ' << i;
        out << '\n';
    }
    out << "begin\n" << rows.size() << ' ' << ncols << " rational\n";
    for (const auto& row : rows) {
        for (const auto& q : row)
            out << ' ' << q;
        out << '\n';
    }
    out << "end\n";
    std::cout << out.str();
}

void h_to_v(const poly_file& file)
{
    const auto dim = static_cast<PPL::dimension_type>(file.ncols - 1);
    PPL::Constraint_System cs;
    for (std::size_t r = 0; r < file.rows.size(); ++r) {
        const auto row = integer_row(file.rows[r]);
        const PPL::Linear_Expression e = expression(row, 1) + PPL::Coefficient(row[0]);
        if (is_linearity(file, r))
            cs.insert(e == 0);
        else
            cs.insert(e >= 0);
    }
    // Starts as the whole space, which each constraint then cuts down.
    PPL::C_Polyhedron ph(dim);
    ph.add_constraints(cs);
    // Lines first, so that they are the linearity rows 1 .. k.
    std::vector<std::vector<mpq_class>> lines, others;
    // Asking for the minimized generators makes PPL do the conversion. An infeasible system has
    // none, and the output then has zero rows.
    for (const auto& g : ph.minimized_generators()) {
        std::vector<mpq_class> row(file.ncols);
        const bool is_point = g.is_point();
        row[0] = is_point ? 1 : 0;
        for (PPL::dimension_type i = 0; i < dim; ++i) {
            row[i + 1] = mpq_class(mpz_class(g.coefficient(PPL::Variable(i))));
            // PPL keeps a point as integer coefficients over one common divisor: (3, 4) over 2 is
            // written as 1 3/2 2. Only points have a divisor, so rays and lines must not ask for
            // it.
            if (is_point)
                row[i + 1] /= mpz_class(g.divisor());
        }
        (g.is_line() ? lines : others).push_back(row);
    }
    // Taken before the other rows are appended, after which the size would count them too.
    const std::size_t nlines = lines.size();
    lines.insert(lines.end(), others.begin(), others.end());
    write_rows(lines, nlines, false, file.ncols);
}

void v_to_h(const poly_file& file)
{
    const auto dim = static_cast<PPL::dimension_type>(file.ncols - 1);
    PPL::Generator_System gs;
    bool has_point = false;
    for (std::size_t r = 0; r < file.rows.size(); ++r) {
        const auto row = integer_row(file.rows[r]);
        const PPL::Linear_Expression e = expression(row, 1);
        if (is_linearity(file, r))
            gs.insert(PPL::line(e));
        else if (row[0] == 0)
            gs.insert(PPL::ray(e));
        else {
            // The scaled first column serves as the divisor, which undoes integer_row's scaling:
            // (1, 1/2, 1/3) becomes (6, 3, 2), the point (3, 2) over 6.
            gs.insert(PPL::point(e, PPL::Coefficient(row[0])));
            has_point = true;
        }
    }
    // PPL rejects a non-empty generator system without a point; point() is the origin, the apex of
    // the cone.
    if (!has_point)
        gs.insert(PPL::point());
    // Must start empty: generators added to the default whole space would leave it unchanged.
    PPL::C_Polyhedron ph(dim, PPL::EMPTY);
    ph.add_generators(gs);
    std::vector<std::vector<mpq_class>> equations, others;
    for (const auto& c : ph.minimized_constraints()) {
        std::vector<mpq_class> row(file.ncols);
        row[0] = mpq_class(mpz_class(c.inhomogeneous_term()));
        for (PPL::dimension_type i = 0; i < dim; ++i)
            row[i + 1] = mpq_class(mpz_class(c.coefficient(PPL::Variable(i))));
        (c.is_equality() ? equations : others).push_back(row);
    }
    const std::size_t neq = equations.size();
    equations.insert(equations.end(), others.begin(), others.end());
    write_rows(equations, neq, true, file.ncols);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: ppl_driver FILE.ine|FILE.ext\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
        fail(std::string("cannot open ") + argv[1]);
    const poly_file file = read_file(in);
    // The dimension is ncols - 1, so a single column would leave no variables.
    if (file.ncols < 2)
        fail("at least two columns are needed");
    if (file.is_h)
        h_to_v(file);
    else
        v_to_h(file);
    return 0;
}
