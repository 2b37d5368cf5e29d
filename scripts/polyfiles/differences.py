"""What tells two representations apart, as lines of text: empty when they
hold the same rows up to canonical scaling and the same lineality space."""

from functools import partial

from .canonical import canonical_rows, exact_canonical_rows, exact_same_span, same_span


def _close(a, b, tol):
    return all(abs(x - y) <= tol * max(1.0, abs(x), abs(y)) for x, y in zip(a, b))


def _key(row):
    return tuple(round(x, 5) + 0.0 for x in row)


def _pair_up(left, right, key, close, limit):
    """Pairs rows of left with close rows of right; returns the rows of each
    side left over. Rows are first paired by a rounded key, so that large
    sets take linear time; the few that a rounding boundary splits are paired
    one by one, unless there are more than limit pairs of them to try."""
    buckets = {}
    for row in right:
        buckets.setdefault(key(row), []).append(row)
    rest = []
    for row in left:
        bucket = buckets.get(key(row))
        if bucket and close(row, bucket[-1]):
            bucket.pop()
        else:
            rest.append(row)
    unmatched = [row for bucket in buckets.values() for row in bucket]
    if len(rest) * len(unmatched) > limit:
        return rest, unmatched  # too far apart to be worth pairing one by one
    extra = []
    for row in rest:
        for k, candidate in enumerate(unmatched):
            if close(row, candidate):
                del unmatched[k]
                break
        else:
            extra.append(row)
    return extra, unmatched


def _row_lines(extra, unmatched):
    return ["unexpected row %s" % (row,) for row in extra] + \
           ["missing row %s" % (row,) for row in unmatched]


def differences(ours, theirs, tol=1e-6):
    """For float rows; entries are compared relative to the larger of 1 and
    their magnitude."""
    problems = []
    if ours.kind != theirs.kind:
        problems.append("kind %s, expected %s" % (ours.kind, theirs.kind))
    if ours.ncols != theirs.ncols:
        problems.append("%d columns, expected %d" % (ours.ncols, theirs.ncols))
        return problems
    if not same_span(ours.lineality, theirs.lineality):
        problems.append("lineality spaces differ: %s vs %s" % (ours.lineality, theirs.lineality))
        return problems
    return problems + _row_lines(*_pair_up(canonical_rows(ours), canonical_rows(theirs), _key,
                                           partial(_close, tol=tol), 10 ** 7))


def counts_of_matches(ours, theirs, tol=1e-6):
    """(matched, extra, missing) row counts after canonical scaling."""
    left = canonical_rows(ours)
    extra, unmatched = _pair_up(left, canonical_rows(theirs), _key, partial(_close, tol=tol),
                                10 ** 7)
    return len(left) - len(extra), len(extra), len(unmatched)


def strict_differences(ours, theirs, tol=1e-7):
    """Like differences, but each entry of a canonical row is compared relative
    to its own magnitude, so that a coefficient 1e-8 times the row's largest
    is not taken for 0. Entries below 1e-12 times the largest count as 0."""
    if ours.kind != theirs.kind:
        return ["kind %s, expected %s" % (ours.kind, theirs.kind)]
    if ours.ncols != theirs.ncols:
        return ["%d columns, expected %d" % (ours.ncols, theirs.ncols)]
    if not same_span(ours.lineality, theirs.lineality, tol=1e-9):
        return ["lineality spaces differ: %s vs %s" % (ours.lineality, theirs.lineality)]
    left, right = canonical_rows(ours), canonical_rows(theirs)
    largest = max([max(abs(x) for x in row) for row in left + right if row] or [1.0])
    floor = 1e-12 * largest

    def close(a, b):
        return all(abs(x - y) <= max(tol * max(abs(x), abs(y)), floor) for x, y in zip(a, b))

    def key(row):
        return tuple(0.0 if abs(x) <= floor else float("%.5g" % x) for x in row)

    return _row_lines(*_pair_up(left, right, key, close, 10 ** 5))


def exact_differences(ours, theirs):
    """For exact rows; rows a program prints twice count once."""
    if (ours.kind, ours.ncols) != (theirs.kind, theirs.ncols):
        return ["%s with %d columns, expected %s with %d" % (
            ours.kind, ours.ncols, theirs.kind, theirs.ncols)]
    if not exact_same_span(ours.lineality, theirs.lineality):
        return ["lineality spaces differ: %s vs %s" % (ours.lineality, theirs.lineality)]
    mine, other = exact_canonical_rows(ours), exact_canonical_rows(theirs)
    return _row_lines(sorted(mine - other), sorted(other - mine))
