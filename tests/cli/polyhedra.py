"""Reading representations written by vorlith or by an exact peer, and comparing
them as sets after bringing every row to a canonical form."""

from fractions import Fraction
import math


def parse_number(token):
    if "/" in token:
        return float(Fraction(token))
    return float(token)


def parse_exact(token):
    """A token as the exact number it spells: 0.1 is 1/10."""
    return Fraction(token)


class Representation:
    """Rows of an H- or V-representation; `lineality` holds the linearity rows."""

    def __init__(self, kind, ncols, rows, lineality):
        self.kind = kind
        self.ncols = ncols
        self.rows = rows
        self.lineality = lineality

    def __repr__(self):
        return "Representation(%s, %d cols, %d rows, %d lineality)" % (
            self.kind, self.ncols, len(self.rows), len(self.lineality))


def parse_cdd(text, exact=False):
    """Parses the text of an H- or V-representation, into floats or, with
    exact, into Fractions. Accepts a size line with stars for the row count,
    and skips lines a peer adds inside the block (such as lrs's 'F#' cobasis
    lines)."""
    number = parse_exact if exact else parse_number
    kind = "H"
    linearity = set()
    rows = []
    ncols = None
    state = "header"
    for line in text.splitlines():
        tokens = line.split()
        if not tokens:
            continue
        word = tokens[0]
        if state == "header":
            if word == "V-representation":
                kind = "V"
            elif word == "H-representation":
                kind = "H"
            elif word == "linearity":
                linearity.update(int(t) - 1 for t in tokens[2:])
            elif word == "begin":
                state = "size"
            continue
        if state == "size":
            if word.startswith("*") and not word.strip("*"):
                ncols = int(tokens[1])
                state = "rows"
            elif not word.startswith("*"):
                ncols = int(tokens[1])
                state = "rows"
            continue
        if state == "rows":
            if word == "end":
                state = "trailer"
                continue
            if word.startswith("*") or word.startswith("F#"):
                continue
            rows.append([number(t) for t in tokens])
            continue
        if state == "trailer" and word == "linearity":
            linearity.update(int(t) - 1 for t in tokens[2:])
    if ncols is None:
        raise ValueError("no 'begin' and size line in the text")
    for row in rows:
        if len(row) != ncols:
            raise ValueError("row of %d numbers in a block of %d columns" % (len(row), ncols))
    lineality = [rows[i] for i in sorted(linearity)]
    regular = [r for i, r in enumerate(rows) if i not in linearity]
    return Representation(kind, ncols, regular, lineality)


def _dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def orthonormal_basis(vectors, tol=1e-9):
    """Gram-Schmidt with re-orthogonalisation; drops dependent vectors."""
    basis = []
    for v in vectors:
        w = list(v)
        for _ in range(2):
            for b in basis:
                c = _dot(w, b)
                w = [x - c * y for x, y in zip(w, b)]
        norm = math.sqrt(_dot(w, w))
        scale = max(1.0, max(abs(x) for x in v)) if v else 1.0
        if norm > tol * scale:
            basis.append([x / norm for x in w])
    return basis


def _project_out(row, basis):
    w = list(row)
    for b in basis:
        c = _dot(w, b)
        w = [x - c * y for x, y in zip(w, b)]
    return w


def canonical_rows(rep, tol=1e-9):
    """Each row reduced modulo the lineality space and scaled positively: a
    V-row with a positive leading entry (a vertex) to leading 1, any other row
    to largest magnitude 1."""
    basis = orthonormal_basis(rep.lineality)
    result = []
    for row in rep.rows:
        w = _project_out(row, basis)
        if rep.kind == "V" and w[0] > tol:
            lead = w[0]
            w = [x / lead for x in w]
            w[0] = 1.0
        else:
            if rep.kind == "V":
                w[0] = 0.0
            big = max(abs(x) for x in w)
            if big > 0:
                w = [x / big for x in w]
        result.append(w)
    return result


def _close(a, b, tol):
    return all(abs(x - y) <= tol * max(1.0, abs(x), abs(y)) for x, y in zip(a, b))


def _key(row):
    return tuple(round(x, 5) + 0.0 for x in row)


def _match(left, right, tol):
    """Pairs rows of left with rows of right that are close; returns the rows of
    each side left over. Rows are first paired by a rounded key, so that large
    sets take linear time; the few that a rounding boundary splits are paired
    one by one."""
    buckets = {}
    for row in right:
        buckets.setdefault(_key(row), []).append(row)
    rest = []
    for row in left:
        bucket = buckets.get(_key(row))
        if bucket and _close(row, bucket[-1], tol):
            bucket.pop()
        else:
            rest.append(row)
    unmatched = [row for bucket in buckets.values() for row in bucket]
    if len(rest) * len(unmatched) > 10 ** 7:
        return rest, unmatched  # too far apart to be worth pairing one by one
    extra = []
    for row in rest:
        for k, candidate in enumerate(unmatched):
            if _close(row, candidate, tol):
                del unmatched[k]
                break
        else:
            extra.append(row)
    return extra, unmatched


def same_span(a, b, tol=1e-7):
    """Whether the rows of a and of b span the same space."""
    ba = orthonormal_basis(a)
    bb = orthonormal_basis(b)
    if len(ba) != len(bb):
        return False
    for v in a:
        w = _project_out(v, bb)
        if max((abs(x) for x in w), default=0.0) > tol * max(1.0, max(abs(x) for x in v)):
            return False
    return True


def differences(ours, theirs, tol=1e-6):
    """What tells two representations apart, as a list of lines; empty when they
    hold the same rows up to canonical scaling and the same lineality space."""
    problems = []
    if ours.kind != theirs.kind:
        problems.append("kind %s, expected %s" % (ours.kind, theirs.kind))
    if ours.ncols != theirs.ncols:
        problems.append("%d columns, expected %d" % (ours.ncols, theirs.ncols))
        return problems
    if not same_span(ours.lineality, theirs.lineality):
        problems.append("lineality spaces differ: %s vs %s" % (ours.lineality, theirs.lineality))
        return problems
    extra, unmatched = _match(canonical_rows(ours), canonical_rows(theirs), tol)
    for row in extra:
        problems.append("unexpected row %s" % row)
    for row in unmatched:
        problems.append("missing row %s" % row)
    return problems


def counts_of_matches(ours, theirs, tol=1e-6):
    """(matched, extra, missing) row counts after canonical scaling."""
    left = canonical_rows(ours)
    extra, unmatched = _match(left, canonical_rows(theirs), tol)
    return len(left) - len(extra), len(extra), len(unmatched)


def _entrywise_close(a, b, tol, floor):
    return all(abs(x - y) <= max(tol * max(abs(x), abs(y)), floor) for x, y in zip(a, b))


def _entrywise_key(row, floor):
    return tuple(0.0 if abs(x) <= floor else float("%.5g" % x) for x in row)


def strict_differences(ours, theirs, tol=1e-7):
    """Like differences, but each entry of a canonical row is compared relative
    to its own magnitude, so that a coefficient 1e-8 times the row's largest
    is not taken for 0. Entries below 1e-12 times the largest count as 0."""
    problems = []
    if ours.kind != theirs.kind:
        return ["kind %s, expected %s" % (ours.kind, theirs.kind)]
    if ours.ncols != theirs.ncols:
        return ["%d columns, expected %d" % (ours.ncols, theirs.ncols)]
    if not same_span(ours.lineality, theirs.lineality, tol=1e-9):
        return ["lineality spaces differ: %s vs %s" % (ours.lineality, theirs.lineality)]
    left, right = canonical_rows(ours), canonical_rows(theirs)
    largest = max([max(abs(x) for x in row) for row in left + right if row] or [1.0])
    floor = 1e-12 * largest
    buckets = {}
    for row in right:
        buckets.setdefault(_entrywise_key(row, floor), []).append(row)
    rest = []
    for row in left:
        bucket = buckets.get(_entrywise_key(row, floor))
        if bucket and _entrywise_close(row, bucket[-1], tol, floor):
            bucket.pop()
        else:
            rest.append(row)
    unmatched = [row for bucket in buckets.values() for row in bucket]
    extra = []
    if len(rest) * len(unmatched) > 10 ** 5:
        extra = rest  # too far apart to be worth pairing one by one
    else:
        for row in rest:
            for k, candidate in enumerate(unmatched):
                if _entrywise_close(row, candidate, tol, floor):
                    del unmatched[k]
                    break
            else:
                extra.append(row)
    problems.extend("unexpected row %s" % row for row in extra)
    problems.extend("missing row %s" % row for row in unmatched)
    return problems


def number_type(text):
    """The number type of the size line after 'begin', which may have stars for
    the row count."""
    lines = iter(text.splitlines())
    for line in lines:
        if line.split()[:1] != ["begin"]:
            continue
        for size in lines:
            tokens = size.split()
            if not tokens:
                continue
            if not tokens[0].strip("*") and len(tokens) >= 3 and tokens[1].isdigit():
                return tokens[2]
            if not tokens[0].startswith("*"):
                return tokens[2] if len(tokens) > 2 else None
    return None


def _exact_basis(vectors):
    """An orthogonal basis of the span of vectors, in Fractions."""
    basis = []
    for v in vectors:
        w = list(v)
        for b in basis:
            c = _dot(w, b) / _dot(b, b)
            w = [x - c * y for x, y in zip(w, b)]
        if any(w):
            basis.append(w)
    return basis


def primitive(row):
    """row times a positive factor: integers without a common divisor."""
    lcm = 1
    for x in row:
        lcm = lcm * x.denominator // math.gcd(lcm, x.denominator)
    ints = [int(x * lcm) for x in row]
    g = 0
    for x in ints:
        g = math.gcd(g, x)
    return tuple(x // g for x in ints) if g else tuple(ints)


def exact_canonical_rows(rep):
    """The rows of rep (parsed with exact=True) as a set of tuples, each
    projected orthogonally off the lineality space, which makes it unique, and
    scaled positively: a V-row with a positive leading entry to leading 1,
    any other row to primitive integers."""
    basis = _exact_basis(rep.lineality)
    result = set()
    for row in rep.rows:
        w = list(row)
        for b in basis:
            c = _dot(w, b) / _dot(b, b)
            w = [x - c * y for x, y in zip(w, b)]
        if rep.kind == "V" and w[0] > 0:
            result.add(tuple(x / w[0] for x in w))
        else:
            result.add(primitive(w))
    return result


def exact_differences(ours, theirs):
    """What tells two exactly parsed representations apart; empty when they
    hold the same rows up to positive scaling and the same lineality space.
    Rows a peer prints twice count once."""
    problems = []
    if (ours.kind, ours.ncols) != (theirs.kind, theirs.ncols):
        return ["%s with %d columns, expected %s with %d" % (
            ours.kind, ours.ncols, theirs.kind, theirs.ncols)]
    rank = len(_exact_basis(ours.lineality))
    if rank != len(_exact_basis(theirs.lineality)) or \
            rank != len(_exact_basis(ours.lineality + theirs.lineality)):
        return ["lineality spaces differ: %s vs %s" % (ours.lineality, theirs.lineality)]
    mine, other = exact_canonical_rows(ours), exact_canonical_rows(theirs)
    problems += ["unexpected row %s" % (r,) for r in sorted(mine - other)]
    problems += ["missing row %s" % (r,) for r in sorted(other - mine)]
    return problems
