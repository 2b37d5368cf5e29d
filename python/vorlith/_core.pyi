# Type stubs of the extension module; the package's functions are the API.
from typing import List, Optional, Sequence, Tuple

import numpy as np

class CheckError(ArithmeticError): ...

class ConeOptions:
    want_edges: bool
    order: int
    filter_by_next: bool
    edge_test_per_ray: bool
    filter_edges: bool
    threads: int
    hull_of_points: bool
    pairs: bool
    all_values: bool
    value_rows: List[int]
    check: bool
    scaled: bool
    homogenising_row: Optional[int]
    def __init__(self) -> None: ...

def solve_double(
    ineqs: np.ndarray, eqs: np.ndarray, options: ConeOptions, eps: float
) -> Tuple[np.ndarray, np.ndarray, np.ndarray, np.ndarray, int, int]: ...
def solve_exact(
    ineqs: Sequence[int],
    ineq_rows: int,
    ineq_cols: int,
    eqs: Sequence[int],
    eq_rows: int,
    eq_cols: int,
    options: ConeOptions,
) -> Tuple[np.ndarray, np.ndarray, np.ndarray, np.ndarray, int, int]: ...
def reset_random_order() -> None: ...
