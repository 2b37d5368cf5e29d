"""Shared fixtures of the Python package's tests: the package is imported from
the build tree (PYTHONPATH set by ctest), the tool from $VORLITH."""

import os
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

TESTS = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TESTS.parent / "scripts"))  # the package polyfiles

# The cone over a square, the README's worked example.
SQUARE_CONE = [[-1, 0, 1], [1, 0, 1], [0, -1, 1], [0, 1, 1]]


def sphere_cone(points, dim, seed=1):
    """The cone over random points on the unit sphere: many rays, long solves."""
    rng = np.random.default_rng(seed)
    p = rng.standard_normal((points, dim))
    p /= np.linalg.norm(p, axis=1)[:, None]
    return np.hstack([np.ones((points, 1)), p])


@pytest.fixture
def tool():
    """Runs the tool with the given arguments; its standard output."""
    path = os.environ.get("VORLITH")
    if not path:
        pytest.skip("the command-line tool is not built")
    # A sanitizer runtime preloaded for the interpreter clashes with the one
    # linked into an instrumented tool.
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}

    def run(*args):
        return subprocess.run([path, *map(str, args)], capture_output=True, text=True,
                              check=True, env=env).stdout

    return run

