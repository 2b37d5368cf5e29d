"""The field's H- and V-representation files for the repository's scripts:
reading them as every program writes them, writing them, canonical forms of
their rows, and comparing two answers as sets.

Pure Python, so that it runs on any interpreter the tests find; the
benchmark's judge of large outputs, polyfiles.judge, needs numpy and is
imported on its own. The scripts put the folder above this package on
sys.path themselves; nothing is installed.
"""

from .adjacency import parse_adjacency, read_adjacency
from .canonical import (canonical_rows, exact_basis, exact_canonical_rows, exact_reducer,
                        exact_same_span, orthonormal_basis, primitive, same_span)
from .differences import counts_of_matches, differences, exact_differences, strict_differences
from .reading import (FormatError, PolyFile, Representation, exact_number, float_number,
                      number_type, parse_cdd, parse_text, read_file)
from .writing import format_text, normalized, write_file

__all__ = [
    "parse_adjacency", "read_adjacency",
    "canonical_rows", "exact_basis", "exact_canonical_rows", "exact_reducer", "exact_same_span",
    "orthonormal_basis", "primitive", "same_span",
    "counts_of_matches", "differences", "exact_differences", "strict_differences",
    "FormatError", "PolyFile", "Representation", "exact_number", "float_number", "number_type",
    "parse_cdd", "parse_text", "read_file",
    "format_text", "normalized", "write_file",
]
