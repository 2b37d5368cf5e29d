"""Reading cddlib's adjacency files (*.ead of the generators, *.iad of the
inequalities)."""

from .reading import FormatError


def parse_adjacency(text):
    """The pairs (i, j), i < j, of 0-based rows that the file calls adjacent,
    each once, in the order first listed. A line 'i d : j1 j2 ...' lists the
    neighbours of row i; with a negative degree d it lists the rows that are
    not (the complement, which cddlib writes when it is shorter)."""
    lines = [line.split() for line in text.splitlines()]
    lines = [words for words in lines if words and not words[0].startswith("*")]
    start = next((k for k, words in enumerate(lines) if [w.lower() for w in words] == ["begin"]),
                 None)
    if start is None or start + 1 >= len(lines):
        raise FormatError("no 'begin' and size line in the adjacency file")
    count = int(lines[start + 1][0])
    pairs = {}
    for words in lines[start + 2:]:
        if words[0].lower() == "end":
            break
        head, _, tail = " ".join(words).partition(":")
        row, degree = (int(x) for x in head.split())
        listed = {int(x) for x in tail.split()}
        others = (listed if degree >= 0 else set(range(1, count + 1)) - listed) - {row}
        for other in sorted(others):
            pairs.setdefault((min(row, other) - 1, max(row, other) - 1), None)
    return list(pairs)


def read_adjacency(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return parse_adjacency(f.read())
