"""The benchmark's judge: whether a tool's answer is the exact peer's, and
which rows or edges differ, for outputs of any size. It needs numpy and is
imported by the benchmark alone; the rest of the package does not need it.

Rows are compared after a canonical scaling that every tool's answer shares:
each row is projected onto the orthogonal complement of the lineality space
and divided by its largest entry in magnitude, a positive scale, so (1, v)
and (3, 3v) meet. The comparison runs in floating point on purpose: the
float tools print rounded decimals, and the exact peers' integers can exceed
any fixed width; a tolerance of COMPARE_TOL on the scaled rows stands far
above rounding and far below any real difference between two facets of the
suite's problems.
"""

from __future__ import annotations

from dataclasses import dataclass, field

import numpy as np

from .reading import PolyFile

COMPARE_TOL = 1e-5
# Grid of the hash keys; rows that fall on either side of a grid line are
# caught by the tolerance match of the leftovers.
KEY_SCALE = 1e6
# Beyond this many row pairs the leftover match gives up and reports the
# difference as found by the hash keys alone.
MAX_LEFTOVER_PAIRS = 40_000_000


@dataclass
class Answer:
    """One tool's output, reduced to what all tools share."""

    rows: np.ndarray  # the rays or facets, lineality removed, canonically scaled
    lineality: int  # dimension of the lines or equations
    lin_basis: np.ndarray  # orthonormal rows spanning them
    dropped_trivial: int = 0  # rows (1, 0, ..., 0) left out (the cone's t >= 0)
    file_row: np.ndarray = None  # row k of rows is row file_row[k] (0-based) of the file
    dropped_rows: set = field(default_factory=set)  # file rows of the trivial rows left out

    @property
    def count(self) -> int:
        return len(self.rows)


def _orthonormal_rows(mat: np.ndarray) -> np.ndarray:
    if mat.size == 0:
        return np.zeros((0, mat.shape[1] if mat.ndim == 2 else 0))
    u, s, vt = np.linalg.svd(mat, full_matrices=False)
    rank = int((s > 1e-9 * max(1.0, s[0])).sum())
    return vt[:rank]


def answer_of(pf: PolyFile, cone_input: bool = False) -> Answer:
    """Canonical rows of an output file (rows may be Fraction or float).

    cone_input: the problem was an H-representation with b = 0 throughout,
    whose apex, the origin, some tools list as a vertex and others leave out.
    """
    ncols = pf.ncols
    lin_set = set(pf.linearity)
    lin = np.array([[float(x) for x in r] for i, r in enumerate(pf.rows) if i in lin_set],
                   dtype=float).reshape(-1, ncols)
    other_rows = [i for i in range(len(pf.rows)) if i not in lin_set]
    others = np.array([[float(x) for x in pf.rows[i]] for i in other_rows],
                      dtype=float).reshape(-1, ncols)
    basis = _orthonormal_rows(lin)
    rows, keep = _canonical(others, basis, drop_trivial=pf.is_h or cone_input)
    return Answer(rows, lineality=len(basis), lin_basis=basis,
                  dropped_trivial=int((~keep).sum()),
                  file_row=np.array(other_rows, dtype=np.int64)[keep],
                  dropped_rows={int(r) for r in np.array(other_rows, dtype=np.int64)[~keep]})


def _canonical(rows: np.ndarray, basis: np.ndarray, drop_trivial: bool):
    """The scaled rows without the trivial row, and the mask of the rows kept."""
    if len(rows) and len(basis):
        rows = rows - (rows @ basis.T) @ basis
    if len(rows):
        scale = np.abs(rows).max(axis=1)
        scale[scale == 0] = 1.0
        rows = rows / scale[:, None]
        rows[np.abs(rows) < 1e-12] = 0.0
    # The homogenising cone's face t >= 0 appears as the facet (1, 0, ..., 0)
    # in some tools' lists and not in others'; it says nothing. As a
    # generator the same row is the origin: a vertex like any other, unless
    # the problem is a cone.
    trivial = np.zeros(len(rows), dtype=bool)
    if drop_trivial and len(rows) and rows.shape[1] > 1:
        trivial = (np.abs(rows[:, 0] - 1) < COMPARE_TOL) & (np.abs(rows[:, 1:]).max(axis=1) < COMPARE_TOL)
    return rows[~trivial], ~trivial


def _keys(rows: np.ndarray):
    return [tuple(k) for k in np.rint(rows * KEY_SCALE).astype(np.int64).tolist()]


@dataclass
class Verdict:
    same: bool
    missing: int = 0  # reference rows the tool lacks
    extra: int = 0  # tool rows the reference lacks
    lineality_ok: bool = True
    note: str = ""

    def text(self) -> str:
        if self.same:
            return "ok"
        parts = []
        if not self.lineality_ok:
            parts.append("lineality differs")
        if self.missing:
            parts.append(f"{self.missing} missing")
        if self.extra:
            parts.append(f"{self.extra} extra")
        if self.note:
            parts.append(self.note)
        return "DIFF: " + ", ".join(parts or ["rows differ"])


def _span_equal(a: np.ndarray, b: np.ndarray) -> bool:
    if len(a) != len(b):
        return False
    if not len(a):
        return True
    # Same dimension; equal when b's rows lie in the span of a's rows.
    resid = b - (b @ a.T) @ a
    return bool(np.abs(resid).max() < COMPARE_TOL)


def match_rows(ref: np.ndarray, got: np.ndarray):
    """Maps each row of got to a distinct row of ref within COMPARE_TOL.

    Returns (mapping list with None for unmatched rows of got, number of ref
    rows left unmatched, whether the leftover search gave up).
    """
    index = {}
    for i, k in enumerate(_keys(ref)):
        index.setdefault(k, []).append(i)
    mapping = [None] * len(got)
    used = np.zeros(len(ref), dtype=bool)
    left_got = []
    for j, k in enumerate(_keys(got)):
        bucket = index.get(k)
        if bucket:
            i = bucket.pop()
            mapping[j] = i
            used[i] = True
        else:
            left_got.append(j)
    left_ref = np.flatnonzero(~used)
    gave_up = False
    if left_got and len(left_ref):
        if len(left_got) * len(left_ref) > MAX_LEFTOVER_PAIRS:
            gave_up = True
        else:
            pool = ref[left_ref]
            free = np.ones(len(left_ref), dtype=bool)
            for j in left_got:
                d = np.abs(pool - got[j]).max(axis=1)
                d[~free] = np.inf
                best = int(np.argmin(d))
                if d[best] < COMPARE_TOL:
                    free[best] = False
                    mapping[j] = int(left_ref[best])
            left_ref = left_ref[free]
    return mapping, len(left_ref), gave_up


def compare(ref: Answer, got: Answer) -> Verdict:
    lin_ok = _span_equal(ref.lin_basis, got.lin_basis)
    if not lin_ok:
        # Rows modulo different spaces cannot be matched meaningfully.
        return Verdict(False, lineality_ok=False, missing=0, extra=0,
                       note=f"lineality {got.lineality} vs {ref.lineality}")
    mapping, missing, gave_up = match_rows(ref.rows, got.rows)
    extra = sum(1 for m in mapping if m is None)
    note = "too many differences to match all" if gave_up else ""
    return Verdict(missing == 0 and extra == 0, missing=missing, extra=extra, note=note)


def _edge_set(answer: Answer, edges, to_ref=None):
    """Edges given as 0-based file rows, as sets of (reference) answer rows."""
    where = {int(f): k for k, f in enumerate(answer.file_row)}
    out = []
    for a, b in edges:
        if a in answer.dropped_rows or b in answer.dropped_rows:
            continue  # an edge to the apex of a cone, which not every tool lists
        ka, kb = where.get(a), where.get(b)
        if ka is None or kb is None:
            out.append(frozenset((("bad", a), ("bad", b))))
        elif to_ref is None:
            out.append(frozenset((ka, kb)))
        else:
            out.append(frozenset((to_ref[ka], to_ref[kb])))
    return out


def compare_edges(ref: Answer, ref_edges, got: Answer, got_edges) -> Verdict:
    """Edges as pairs of 0-based row numbers into each tool's output file."""
    mapping, missing, _ = match_rows(ref.rows, got.rows)
    if missing or any(m is None for m in mapping):
        return Verdict(False, note="rows differ, edges not compared")
    want = set(_edge_set(ref, ref_edges))
    got_list = _edge_set(got, got_edges, mapping)
    have = set(got_list)
    duplicates = len(got_list) - len(have)
    same = want == have and duplicates == 0
    return Verdict(same, missing=len(want - have), extra=len(have - want) + duplicates,
                   note="" if same else "edges")
