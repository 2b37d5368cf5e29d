"""vorlith: extreme rays, lineality and edges of polyhedral cones by the double
description method, and the polyhedron functions built on it.

- ``solve_cone(A, E=None, ...)``: the cone {x : A x >= 0, E x = 0}, with the
  options of the Octave module vorlithmx; double arithmetic by default.
- ``vertices(A, b, C=None, d=None)``: vertices, rays and lines of
  {x : A x <= b, C x = d}; exact arithmetic by default.
- ``facets(points, rays=None, lines=None)``: facets and affine-hull equations
  of a set of generators; exact arithmetic by default.

Every function takes ``arithmetic="double"`` or ``"exact"`` and
``threads`` (default 1). A double answer is the exact answer for the
float64 values given, each number the nearest double: the double engine's
where it is proven exactly, else the exact engine's; ``check=False`` returns
the double engine's answer unproven. ``CheckError`` (an ArithmeticError)
says that a number of the answer is beyond the range of doubles. The
interpreter's lock is released while the solver runs, and Ctrl-C stops it
with KeyboardInterrupt.
"""

from ._arithmetic import ORDERS, Cone
from ._core import CheckError
from ._cone import reset_random_order, solve_cone
from ._polyhedra import Generators, Inequalities, facets, vertices

__all__ = [
    "ORDERS",
    "CheckError",
    "Cone",
    "Generators",
    "Inequalities",
    "facets",
    "reset_random_order",
    "solve_cone",
    "vertices",
]
