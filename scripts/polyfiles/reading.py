"""Reading H- and V-representation files: the field's inputs, and what the
tool and the peers (scdd, scdd_gmp, lrs) print.

One reader serves both: it accepts every variant those programs write and
keeps what a caller may want to write back (options, number type). Rows may
span lines; a caller that reads one program's output to check it asks for
strict reading, where each row stands on a line of its own and the size
line's row count is exact.
"""

from dataclasses import dataclass, field
from fractions import Fraction


class FormatError(ValueError):
    pass


@dataclass
class PolyFile:
    """One file as written: rows (b, -a) of b - a.x >= 0, or generators (t, v)."""

    is_h: bool
    rows: list  # every row, equations and lines among them, as the number type asked for
    linearity: list = field(default_factory=list)  # 0-based rows, sorted
    options_before: list = field(default_factory=list)  # lines such as 'nonnegative'
    options_after: list = field(default_factory=list)  # lines after 'end' but 'linearity'
    ncols: int = 0
    number_type: str = "integer"  # as the size line says, lower case; None when it says nothing


class Representation:
    """The polyhedron of a file: regular rows, and `lineality` holding the
    linearity rows (equations or lines). kind is "H", "V", or another name
    for rows that are neither (a cone's rays)."""

    def __init__(self, kind, ncols, rows, lineality):
        self.kind = kind
        self.ncols = ncols
        self.rows = rows
        self.lineality = lineality

    @classmethod
    def of(cls, pf):
        linearity = set(pf.linearity)
        return cls("H" if pf.is_h else "V", pf.ncols,
                   [r for i, r in enumerate(pf.rows) if i not in linearity],
                   [pf.rows[i] for i in pf.linearity])

    def __repr__(self):
        return "Representation(%s, %d cols, %d rows, %d lineality)" % (
            self.kind, self.ncols, len(self.rows), len(self.lineality))


def float_number(token):
    """An entry as the double nearest to it: p/q rounded once, whatever the sizes."""
    if "/" in token:
        p, q = token.split("/")
        return int(p) / int(q)
    return float(token)


def exact_number(token):
    """An entry as the exact number it spells: 0.1 is 1/10."""
    return Fraction(token)


def _is_size_line(words):
    # lrs writes '***** n rational', with stars for the row count it does not
    # know; '* text' is a comment.
    return not words[0].startswith("*") or (not words[0].strip("*") and len(words) > 1
                                            and words[1].isdigit())


def _linearity(words):
    """0-based rows of a line 'linearity k i1 ... ik'."""
    if len(words) < 2 or not words[1].isdigit():
        raise FormatError("bad linearity line: %r" % " ".join(words))
    return [int(w) - 1 for w in words[2:2 + int(words[1])]]


def parse_text(text, number=exact_number, strict=False):
    """Parses one file; entries become number(token) (exact_number,
    float_number, or str to keep them as written).

    Lines starting with '*' are comments, but for lrs' size line; so are
    lrs' cobasis lines 'F#...' inside the block. When lrs starts over with
    wider arithmetic it prints the answer again: the last block is the
    answer. Without strict, the size line's row count may be stars, and
    entries after the rows it announces are ignored, as the field's readers
    do (some files list lrs' implied rows too).
    """
    lines = [line for line in (raw.strip() for raw in text.splitlines()) if line]
    begins = [i for i, line in enumerate(lines) if line.lower() == "begin"]
    if not begins:
        raise FormatError("no 'begin' line")
    pf = PolyFile(is_h=True, rows=[])
    # The header of the last block starts after the end of the one before.
    header_from = 0
    if len(begins) > 1:
        header_from = next((i + 1 for i in range(begins[-2], begins[-1])
                            if lines[i][:3].lower() == "end"), begins[-2] + 1)
    linearity = set()
    for i, line in enumerate(lines[:begins[-1]]):
        words = line.split()
        word = words[0].lower()
        if word == "v-representation":
            pf.is_h = False
        elif word == "h-representation":
            pf.is_h = True
        elif i < header_from or word.startswith("*"):
            continue
        elif word == "linearity":
            linearity.update(_linearity(words))
        else:
            pf.options_before.append(line)

    rest = iter(lines[begins[-1] + 1:])
    size = next((words for words in map(str.split, rest) if _is_size_line(words)), None)
    if size is None or len(size) < 2 or not size[1].isdigit():
        raise FormatError("bad size line: %r" % (" ".join(size) if size else None))
    nrows = int(size[0]) if size[0].isdigit() else None
    pf.ncols = n = int(size[1])
    pf.number_type = size[2].lower() if len(size) > 2 else None
    tokens = []
    ended = False
    for line in rest:
        if line[:3].lower() == "end":
            ended = True
            break
        if line[0] == "*" or line.startswith("F#"):
            continue
        words = line.split()
        if strict and len(words) != n:
            raise FormatError("row of %d numbers in a block of %d columns" % (len(words), n))
        tokens += words
    if not ended:
        raise FormatError("no 'end' line")
    if n == 0:
        if tokens:
            raise FormatError("entries in a block of 0 columns")
    elif nrows is None:
        if len(tokens) % n:
            raise FormatError("%d entries do not fill rows of %d" % (len(tokens), n))
    else:
        if len(tokens) < nrows * n or (strict and len(tokens) > nrows * n):
            raise FormatError("size line says %d rows, found %g" % (nrows, len(tokens) / n))
        del tokens[nrows * n:]
    values = list(map(number, tokens))
    pf.rows = [values[i:i + n] for i in range(0, len(values), n)] if n else []

    for line in rest:
        words = line.split()
        if words[0].lower() == "linearity" and len(words) > 1 and words[1].isdigit():
            # cddlib's files may name the equations after 'end' too.
            linearity.update(_linearity(words))
        elif not line.startswith("*"):
            pf.options_after.append(line)
    outside = sorted(k + 1 for k in linearity if not 0 <= k < len(pf.rows))
    if outside:
        raise FormatError("linearity names row %d of %d" % (outside[0], len(pf.rows)))
    pf.linearity = sorted(linearity)
    return pf


def read_file(path, number=exact_number, strict=False):
    with open(path, encoding="utf-8", errors="replace") as f:
        return parse_text(f.read(), number, strict)


def parse_cdd(text, exact=False):
    """The representation a program printed, strictly read, into floats or,
    with exact, into Fractions."""
    return Representation.of(parse_text(text, exact_number if exact else float_number, strict=True))


def number_type(text):
    """The number type of the size line after 'begin', None where it has none
    or the text is no representation."""
    try:
        return parse_text(text, str).number_type
    except FormatError:
        return None
