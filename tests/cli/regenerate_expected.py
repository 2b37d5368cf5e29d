#!/usr/bin/env python3
"""Recomputes the expected answers in expected/ from the inputs in data/ with
lrs, the exact rational peer (Debian package lrslib). Run it on purpose after
changing data/; the test suite itself never calls a peer.

    python3 tests/cli/regenerate_expected.py
"""

import os
import subprocess
import sys
import tempfile
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))


def exact(token):
    """A decimal entry as the exact fraction it denotes; lrs reads only those."""
    if "/" in token or ("." not in token and "e" not in token.lower()):
        return token
    return str(Fraction(token))


def lrs_input(text):
    """The file up to its 'end' line plus its 'linearity' lines, options after
    'end' (LP objectives, printing switches) would change what lrs computes;
    number type real rewritten as rational with exact fractions."""
    kept = []
    state = "header"
    for line in text.splitlines():
        tokens = line.split()
        word = tokens[0] if tokens else ""
        if state == "trailer":
            if word == "linearity":
                kept.append(line)
            continue
        if state == "size" and tokens and not word.startswith("*"):
            line = " ".join(tokens[:2] + ["rational"])
            state = "rows"
        elif state == "rows" and word == "end":
            state = "trailer"
        elif state == "rows" and tokens and not word.startswith("*"):
            line = " ".join(exact(t) for t in tokens)
        elif state == "header" and word == "begin":
            state = "size"
        kept.append(line)
    return "\n".join(kept) + "\n"


def lrs_rows(output):
    """The block of lrs's output, rewritten as a plain representation."""
    lines = output.splitlines()
    kind = "H-representation" if any(l.strip() == "H-representation" for l in lines) \
        else "V-representation"
    linearity = []
    rows = []
    inside = False
    for line in lines:
        tokens = line.split()
        if not tokens:
            continue
        if tokens[0] in ("H-representation", "V-representation"):
            # lrs starts over with wider arithmetic when it fears an overflow;
            # the last block is the answer.
            linearity = []
            rows = []
        elif tokens[0] == "linearity":
            linearity = tokens[2:]
        elif tokens[0] == "begin":
            inside = True
        elif tokens[0] == "end":
            inside = False
        elif inside and not tokens[0].startswith("*") and not tokens[0].startswith("F#"):
            # On degenerate input lrs may print a ray more than once.
            if tokens not in rows:
                rows.append(tokens)
    # lrs lists lines first; put them last, after the regular rows.
    index = [int(t) - 1 for t in linearity]
    regular = [r for i, r in enumerate(rows) if i not in index]
    lines_rows = [rows[i] for i in index]
    ncols = len(rows[0]) if rows else None
    return kind, regular, lines_rows, ncols


def expected_text(name, kind, regular, lines_rows, ncols):
    out = ["* expected answer for %s, computed by lrs" % name, kind]
    if lines_rows:
        first = len(regular) + 1
        out.append("linearity %d %s" % (len(lines_rows),
                                        " ".join(str(first + k) for k in range(len(lines_rows)))))
    out.append("begin")
    out.append(" %d %d rational" % (len(regular) + len(lines_rows), ncols))
    out.extend(" " + " ".join(r) for r in regular + lines_rows)
    out.append("end")
    return "\n".join(out) + "\n"


def columns_of(text):
    """The column count from the size line, for an answer without rows."""
    seen_begin = False
    for line in text.splitlines():
        tokens = line.split()
        if seen_begin and tokens and not tokens[0].startswith("*"):
            return int(tokens[1])
        if tokens and tokens[0] == "begin":
            seen_begin = True
    raise ValueError("no size line")


def main():
    # data/magnitudes holds the cases of large and small magnitudes that the
    # double engine must get right or refuse; their answers go to
    # expected/magnitudes.
    for folder in ("", "magnitudes"):
        regenerate(os.path.join(HERE, "data", folder), os.path.join(HERE, "expected", folder))


def regenerate(data, expected):
    os.makedirs(expected, exist_ok=True)
    for name in sorted(os.listdir(data)):
        if not (name.endswith(".ine") or name.endswith(".ext")):
            continue
        with open(os.path.join(data, name)) as f:
            text = f.read()
        with tempfile.NamedTemporaryFile("w", suffix=name[-4:], delete=False) as tmp:
            tmp.write(lrs_input(text))
        try:
            result = subprocess.run(["lrs", tmp.name], capture_output=True, text=True,
                                    check=True)
        finally:
            os.unlink(tmp.name)
        kind, regular, lines_rows, ncols = lrs_rows(result.stdout)
        if ncols is None:
            # No feasible point: an empty V-representation.
            kind, ncols = "V-representation", columns_of(text)
        target = os.path.join(expected, name + ".expected")
        with open(target, "w") as f:
            f.write(expected_text(name, kind, regular, lines_rows, ncols))
        print("%s: %d rows, %d linearity" % (name, len(regular), len(lines_rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
