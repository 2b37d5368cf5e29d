"""Writing H- and V-representation files, and the plain form of a problem
that every peer reads alike."""

from fractions import Fraction

from .reading import PolyFile


def normalized(pf):
    """The same polyhedron as a plain exact file (pf read with exact numbers).

    Tool options are dropped, and lrs' 'nonnegative' (x >= 0 implied, not
    listed) becomes explicit rows, since the other tools do not know it.
    """
    rows = [list(r) for r in pf.rows]
    options = pf.options_before + pf.options_after
    if pf.is_h and any(o.split()[0].lower() == "nonnegative" for o in options):
        for i in range(1, pf.ncols):
            rows.append([Fraction(int(j == i)) for j in range(pf.ncols)])
    all_int = all(q.denominator == 1 for r in rows for q in r)
    return PolyFile(is_h=pf.is_h, rows=rows, linearity=sorted(set(pf.linearity)), ncols=pf.ncols,
                    number_type="integer" if all_int else "rational")


def _number_type(rows):
    """The type a file of these rows says, for a file that said none."""
    if all(isinstance(x, (int, Fraction)) for r in rows for x in r):
        return "integer" if all(x.denominator == 1 for r in rows for x in r) else "rational"
    return "real"


def format_text(pf, extra_options=()):
    """The file's text; extra_options are lines after 'end' (such as cdd's 'adjacency')."""
    out = ["H-representation" if pf.is_h else "V-representation"]
    if pf.linearity:
        out.append("linearity %d %s" % (len(pf.linearity), " ".join(str(i + 1) for i in pf.linearity)))
    out.append("begin")
    out.append(f"{len(pf.rows)} {pf.ncols} {pf.number_type or _number_type(pf.rows)}")
    out.extend(" ".join(str(q) for q in r) for r in pf.rows)
    out.append("end")
    out.extend(extra_options)
    return "\n".join(out) + "\n"


def write_file(path, pf, extra_options=()):
    with open(path, "w", encoding="utf-8") as f:
        f.write(format_text(pf, extra_options))
