"""The build of the Python package: CMake builds the module tarvelin._core
from this project, with the project's own flags and static libraries (as
`make` builds them), and the wheel takes it, with the package's Python files
and a copy of the atomic data files (tarvelin/data)."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(tarvelin VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Runs CMake instead of compiling sources itself."""

    def build_extension(self, ext):
        tree = Path(self.build_temp).resolve() / "cmake"
        subprocess.check_call(["cmake", "-S", str(ROOT), "-B", str(tree), "-DCMAKE_BUILD_TYPE=Release",
                               "-DTARVELIN_TESTS=OFF", "-DTARVELIN_PYTHON=ON",
                               "-DPython_EXECUTABLE=" + sys.executable])
        subprocess.check_call(["cmake", "--build", str(tree), "--target", "tarvelin_python",
                               "-j", os.environ.get("JOBS", "3")])
        built = next((tree / "python" / "tarvelin").glob("_core*.so"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(built, target)
        data = target.parent / "data"
        data.mkdir(exist_ok=True)
        # The data the programs find beside the shell data: the line energies,
        # the common factor of table 2 (without which the uncertainties would
        # not be the programs') and the binding energies of the radiations.
        for name in ("TARVELIN.101", "TARVELIN.LIN", "TARVELIN.COR", "TARVELIN.BND"):
            shutil.copy2(ROOT / "data" / name, data / name)


setup(
    version=project_version(),
    packages=["tarvelin"],
    package_dir={"": "python"},
    package_data={"tarvelin": ["py.typed"]},
    ext_modules=[Extension("tarvelin._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Not build/: that is the CMake tree of `make`.
    options={"build": {"build_base": "build-pip"}, "egg_info": {"egg_base": "build-pip"}},
)
