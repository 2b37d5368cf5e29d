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

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts"))
import polyfiles  # noqa: E402


def lrs_input(text):
    """The problem alone, as exact numbers: options after 'end' (LP objectives,
    printing switches) would change what lrs computes, and lrs reads no
    decimals."""
    return polyfiles.format_text(polyfiles.normalized(polyfiles.parse_text(text)))


def expected_text(name, text, output):
    """lrs's answer (output) for the problem text as a plain representation,
    its entries as lrs wrote them and its lines last."""
    try:
        answer = polyfiles.parse_text(output, str)
    except polyfiles.FormatError:
        # No block at all: no feasible point, an empty V-representation.
        answer = polyfiles.PolyFile(is_h=False, rows=[], ncols=polyfiles.parse_text(text).ncols)
    rep = polyfiles.Representation.of(answer)
    # On degenerate input lrs may print a ray more than once.
    regular = list(dict.fromkeys(tuple(r) for r in rep.rows))
    out = ["* expected answer for %s, computed by lrs" % name, rep.kind + "-representation"]
    if rep.lineality:
        first = len(regular) + 1
        out.append("linearity %d %s" % (len(rep.lineality),
                                        " ".join(str(first + k) for k in range(len(rep.lineality)))))
    out.append("begin")
    out.append(" %d %d rational" % (len(regular) + len(rep.lineality), rep.ncols))
    out.extend(" " + " ".join(r) for r in regular + rep.lineality)
    out.append("end")
    return "\n".join(out) + "\n"


def main():
    # data/magnitudes holds the cases of large and small magnitudes that the
    # double engine must get right, data/rounding those whose numbers
    # doubles do not hold; their answers go to expected/ under the same name.
    for folder in ("", "magnitudes", "rounding"):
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
        body = expected_text(name, text, result.stdout)
        target = os.path.join(expected, name + ".expected")
        with open(target, "w") as f:
            f.write(body)
        rep = polyfiles.parse_cdd(body)
        print("%s: %d rows, %d linearity" % (name, len(rep.rows), len(rep.lineality)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
