"""The README's install command, run as a user would: a virtual environment
that sees the system's packages, pip without build isolation on the
repository's python/ folder; then the installed package solves the worked
example from outside the tree. Usage: pip_install_check.py SOURCE_DIR WORK_DIR"""

import os
import shutil
import subprocess
import sys
from pathlib import Path

source, work = Path(sys.argv[1]), Path(sys.argv[2])
shutil.rmtree(work, ignore_errors=True)
work.mkdir(parents=True)
venv = work / "venv"
subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
python = venv / "bin" / "python"
env = dict(os.environ, VORLITH_SETUP_BUILD_DIR=str(work / "setup-build"))
env.pop("PYTHONPATH", None)
subprocess.run([str(python), "-m", "pip", "install", "--no-build-isolation", "--no-deps",
                "--no-index", "--quiet", str(source / "python")], check=True, env=env)

check = """
import pathlib, vorlith
location = pathlib.Path(vorlith.__file__).parent
assert str(location).startswith(%r), location
assert (location / "_core.pyi").exists() and (location / "py.typed").exists()
cone = vorlith.solve_cone([[-1, 0, 1], [1, 0, 1], [0, -1, 1], [0, 1, 1]], edges=True,
                          engine="edges")
assert cone.rays.tolist() == [[-1, -1, 1], [1, -1, 1], [-1, 1, 1], [1, 1, 1]], cone.rays
assert (cone.rays_constructed, cone.edges_constructed) == (5, 7)
print("installed package works:", location)
""" % str(venv)
subprocess.run([str(python), "-c", check], check=True, env=env, cwd=str(work))
