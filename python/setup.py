"""Builds the extension module vorlith._core with the project's own CMake
build (the one that builds everything else), for the interpreter that runs
this script, and puts it into the package."""

import os
import re
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

PACKAGE_ROOT = Path(__file__).resolve().parent
PROJECT_ROOT = PACKAGE_ROOT.parent
# setuptools keeps its build files in the tree (python/build, python/*.egg-info)
# unless this names another folder, as the packaging test does.
BUILD_BASE = os.environ.get("VORLITH_SETUP_BUILD_DIR")


def project_version():
    text = (PROJECT_ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(vorlith VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("VORLITH_BUILD_JOBS", "4")
        subprocess.run(
            ["cmake", "-S", str(PROJECT_ROOT), "-B", str(build_dir),
             "-DCMAKE_BUILD_TYPE=Release", f"-DPython3_EXECUTABLE={sys.executable}",
             "-DVORLITH_BUILD_PYTHON=ON", "-DVORLITH_BUILD_TESTS=OFF", "-DBUILD_SHARED_LIBS=OFF",
             "-DVORLITH_BUILD_MEX=OFF", "-DVORLITH_BUILD_CLI=OFF"],
            check=True)
        subprocess.run(
            ["cmake", "--build", str(build_dir), "--target", "vorlith_python", "-j", jobs],
            check=True)
        built = sorted((build_dir / "python" / "vorlith").glob("_core.*"))
        built = [path for path in built if path.suffix in (".so", ".pyd")]
        if not built:
            raise RuntimeError("the CMake build made no vorlith._core module; "
                               "see its output above for what it found missing")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        self.copy_file(str(built[0]), str(target))


setup(
    version=project_version(),
    options={"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": BUILD_BASE}}
    if BUILD_BASE else {},
    ext_modules=[Extension("vorlith._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
