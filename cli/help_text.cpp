// The manual page that --help prints.
#include "cli/tool_options.hpp"

namespace vorlith::cli {

// Returns the whole manual page as one string literal, which lives as long as the program, so the
// caller must not free it. Nothing in it is filled in at run time: defaults, limits and exit
// statuses are plain text that has to be changed by hand together with the code they describe, as
// with status 3 for exhausted memory, which out_of_memory in cli/exact_memory.cpp passes to _exit.
const char* help_text()
{
    // A raw string, so line breaks, indentation and quotes such as those around "p/q" appear
    // exactly as typed, and a backslash would need no escape. The text starts on the same line as
    // the opening parenthesis so that the page has no blank first line, and the line break before
    // the closing one ends the page with a newline. A closing parenthesis directly followed by a
    // double quote would end the literal early, so the text must not contain that pair. A C++
    // comment placed inside would be printed to the user.
    return R"(NAME
    vorlith - vertices, rays, facets and edges of polyhedra and polyhedral cones

SYNOPSIS
    vorlith [OPTION]... [FILE]

DESCRIPTION
    Reads FILE (standard input when FILE is absent or '-') and converts it with
    the double description method, in exact arithmetic unless --double asks
    for double precision with one absolute tolerance:

    H-representation (rows (b, -a) meaning b - a.x >= 0, 'linearity' rows are
        equations): writes the V-representation of the polyhedron: vertices
        (leading 1), rays (leading 0) and lines ('linearity' rows). An empty
        polyhedron gives an empty V-representation, a comment saying so and a
        message on standard error; the exit status is still 0.
    V-representation (points (1, v), rays (0, r), 'linearity' rows are lines):
        writes the H-representation: the facets, and the equations of the
        affine hull as 'linearity' rows. Rays and lines without any point
        stand for a cone with its apex at the origin.
    plain matrix (rows of numbers, '#' or '*' starts a comment): writes the
        extreme rays and a lineality basis of the cone {x : A x >= 0}, with the
        equations of --eqs FILE added.

    Files with a 'H-representation', 'V-representation', 'begin', 'end' or
    'linearity' line are read as representations, others as plain matrices.
    Entries may be integers, decimals with exponents or fractions p/q, each
    read as the exact number it spells (0.1 is 1/10), also by --double,
    whose engine solves with the nearest double of each but whose answer is
    that of the numbers as spelt (see --double). Options after 'end' are skipped, except
    'linearity' and 'nonnegative' (x >= 0 for every variable); an option of
    the field's tools that asks for something vorlith does not do (maximize,
    adjacency, redund, ...) gets a warning, and so does a word there that is
    no option of the field's tools, or a misspelt 'linearity' or
    'nonnegative' line before 'begin'.
    Keywords are matched as the field's files write them: a keyword in other
    capitals ('V-Representation') is an error, since other tools would read
    the file differently. In a file of number type integer a decimal is an
    error and a fraction gets a warning. A UTF-8 byte-order mark is skipped.

INPUT
    --hrep, --vrep, --plain
        Read FILE as an H-representation, a V-representation or a plain matrix
        whatever its keywords say.
    --eqs FILE
        Equations E x = 0 for a plain matrix, as a plain matrix of as many
        columns.

PROCESSING ORDER (one of them)
    The default sorts the rows lexicographically ascending, each made a
    primitive integer row (2 4 6 sorts as 1 2 3), keeps that order
    in the initial elimination and adds the rows in it: usually far fewer
    intermediate rays than the orders below. With --double, when the first
    independent rows are ill-conditioned as a start (points close together
    on a moment curve), the start rows are chosen by magnitude instead and
    only the rest keep the sorted order. The rays are the same as with
    --minindex but come in another order. A --double answer under it that
    fails its check is tried again under --minindex. The hull of many points
    (a V-representation of at least 4 points per column, most of them well
    inside) takes instead the points extreme in a few dozen directions first
    and the others from the outside in, so that most steps find nothing to
    cut off, where the exactly computed hull of the first few shows that it
    pays: its facets mostly simplices, or most of the other points inside it
    or on its boundary (points of a lattice or an orbit, most of them
    vertices, keep the sorted order); with 100 points per column or more
    (and without --log) the points strictly inside that hull are set aside
    before the solve. The facets are the same.
    --minindex, --maxindex, --lexmin, --lexmax, --random
        Static orders: the order of the rows after the initial elimination,
        its reverse, ascending or descending lexicographic order, a shuffle.
    --mincutoff, --maxcutoff, --minpairs, --maxpairs
        Dynamic orders, chosen at every step: the most rays strictly inside,
        the most rays cut off, the fewest or the most pairs of rays on either
        side.
    --file-order
        The rows in the order the file gives them, with the default's
        order-keeping initial elimination: for an order of one's own, written
        into the file.

ARITHMETIC (one of them; default exact)
    --arithmetic exact|double, --exact, --double
        exact (the default): integers of any size, every sign decided exactly;
        rays, facets and equations are written as primitive integer rows,
        vertices with leading 1 and rational coordinates, in the number type
        integer or rational, so that the exact tools of the field read them
        back. double: the double engine solves with a tolerance, often
        faster, and its answer is written only where it is proven right for
        the input's exact numbers: it must pass the check (see --no-check),
        and every ray, recomputed exactly from the input's rows tight at it,
        must be a simple extreme ray (its tight rows independent, every other
        row positive on it), with none missing (each edge at a ray leads to
        another ray of the answer) and no lines. Elsewhere (lines, rays on
        more hyperplanes than they need, which the engine stops at as soon as
        it meets one, a failed check, --edges) the exact engine solves
        instead, as without --double, and a line on standard error says so
        unless -q. Under the default order the exact engine's own attempt in
        doubles (rows scaled by powers of two, proven the same way, see the
        processing order) stands for the double engine's, costing less; the
        double engine with --eps and --scale solves under the other orders
        and with --no-check. Either way the numbers written, of type real,
        are those of the exact answer rounded to the nearest doubles: vertices with
        leading 1, other rows divided by the magnitude of their first nonzero
        entry. --eps, --scale, --no-scale and --no-check apply to double only
        and are accepted and ignored with exact.

SOLVER
    --eps X
        Tolerance of --double (default 1e-8): a magnitude at most X counts as
        zero. X must be a number >= 0 and below 1.
    --scale equilibrate|up|all|none
        With --double, how inequalities and equations are scaled before
        solving, always by powers of two, which leaves the polyhedron exactly
        unchanged. equilibrate (the default): columns are scaled so that the
        magnitudes in each lie about as far above 1 as below, and rows whose
        largest magnitude is then below 1/2 or 2^64 or more are brought into
        [1/2, 1), so that entries near 1e8 or 1e-8 reach the tolerance as
        magnitudes near 1; with the check on, the problem is solved a second
        time with every row scaled too, and of two answers that pass the
        check the one with more rays is written. up: a row whose largest
        magnitude is below 1/2 is brought into (1/2, 1]. all: every row is
        brought into (1/2, 1]; this also shrinks the values of rows of large
        entries towards the tolerance and loses facets of exact-integer
        inputs such as cyclic polytopes. none: no scaling.
        Values are reported in the input's own scale either way.
    --no-scale
        The same as --scale none.
    --pairwise
        Test adjacency on all pairs of rays instead of per ray.
    --no-filter-edges
        Test every pair of rays for adjacency in every step, also pairs that no
        later row separates.
    --filter-all-later
        Let that filter look at all later rows instead of the first one on
        which either ray is strictly negative.
    --threads N
        Threads of the solve (default: the cores the process may use, at
        most 8); results do not depend on N.
    --engine pairs|edges
        pairs (the default): the rays are kept in lean records, and at each
        row the rays strictly inside are paired with the adjacent rays
        strictly outside: from the edges it keeps while that is cheaper, by
        a search of the adjacent pairs from then on.
        edges: the method of the Octave module, which keeps every edge of the
        cone from row to row. Both give the same answer, but the rows come
        in another order (each engine has its own, the same for every N of
        --threads) and --stats counts differently: pairs counts the rays it
        makes (starting rays included) and the adjacent pairs that made them,
        plus the final edges of --edges. --pairwise, --no-filter-edges and
        --filter-all-later apply to edges only; under the dynamic orders
        pairs runs edges.

OUTPUT
    -o, --output FILE
        Write to FILE instead of standard output. The output goes to a new
        file beside FILE, which is renamed onto FILE when the output is
        complete, so FILE is never left half-written: a failed or interrupted
        run (out of memory, a full disk, a file size limit, SIGTERM, SIGINT,
        SIGHUP) leaves it as it was and removes the new file. The new file
        takes over FILE's permissions, and its owner and group where the user
        may set them. A symbolic link FILE stays and the file it points to is
        replaced; other hard links of FILE keep the old contents, since FILE
        becomes a new file. A device or a pipe is written to directly. FILE
        must not be the input or the --eqs file.
    --format cdd|plain|json
        cdd: a representation in the input's format (default for H- and
        V-input); plain: '#'-headed sections of rows (default for plain
        input); json: one object with the arithmetic, rays, lineality, values,
        edges, stats; exact numbers are JSON integers or "p/q" strings.
        A plain matrix cannot be written as cdd.
    --edges
        Also write the pairs of adjacent output rows (1-based).
    --values
        Also write the value of every input inequality at every output row
        (rows times inequalities numbers, kept in memory until written).
    --stats
        Also write the arithmetic, the number of rays and edges constructed,
        the time, and what answered: the double attempt proven (with how many
        degenerate rays), or the exact engine and in a word why the attempt
        did not answer (stopped: more rays on hyperplanes than the proof
        carries; unproven, incomplete, lineality; edges, log, order, engine:
        a request the attempt does not take).
    --log
        Write the solver's progress log to standard error.
    --no-check
        With --double, print the double engine's answer as it is (solved
        once), neither checked nor proven nor replaced by the exact one: the
        one mode whose answer may be wrong, as inputs of large or very
        different magnitudes, and numbers that doubles do not hold, lose or
        distort rows. Its numbers are the engine's, scaled as above. The
        output says it is unproven (a comment line in cdd and plain,
        "proven": false in json) and so does standard error unless -q. By
        default the answer is first checked against the solved system, with
        a product counting as zero up to 1e-10 of the magnitudes of its
        terms: no ray may violate a row; the rows zero at a ray must have the
        rank an extreme ray needs (one less than the system's); the lineality
        vectors must lie on every hyperplane and the system's rank must leave
        room for exactly them; the values must be the rows' products with the
        rays. An answer that passes is then proven for the exact input (see
        --double); one that fails or is not proven is replaced by the exact
        engine's.
    -q, --quiet
        No warnings, no progress display, no message for an empty polyhedron.
        Without it, a long run on a terminal shows its progress on standard
        error.
    -h, --help
        This text.
    -V, --version
        The version.

EXIT STATUS
    0   success, also for an empty polyhedron
    1   the output could not be written
    2   malformed input (reported as FILE:LINE: message) or a bad command line
    3   out of memory
    4   with --double, a number of the answer is beyond the range of doubles
        (a vertex coordinate past 1.8e308); nothing written. A --double
        answer that fails its check is no longer refused: the exact engine
        solves instead.

EXAMPLES
    vorlith cube.ine                      vertices of a cube, exactly
    vorlith --double big.ext              facets in double precision
    vorlith --edges --format json cube.ine
    vorlith -o cube.ine cube.ext          facets of the convex hull of points
    vorlith --plain --eqs E.txt A.txt     rays of {x : A x >= 0, E x = 0}
)";
}

}  // namespace vorlith::cli
