#!/usr/bin/python3
"""The Python package's cost against the program's, on the same files.

1. tarvelin.table(paths) on 1,000 files (the shipped examples data/*.dat and
   data/ensdf/*.ens copied to 1,000 names) against `tarvelin-table -f csv`
   on the same files (the program's whole run; for Python, after the
   interpreter started and imported tarvelin and pandas).
2. One compute() call: of a nuclide whose results are known (the package's
   overhead alone: a copy of the inputs, the results as Python objects)
   and of one whose input was changed (that and the core's calculation).

Usage: bench/python_table.py BUILD_DIR   (BUILD_DIR/python holds the package)
Each figure is the best of several runs."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import warnings

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(BUILD, "python"))
os.environ.setdefault("TARVELIN_SHELL_DATA", os.path.join(ROOT, "data", "TARVELIN.101"))

import pandas  # noqa: E402,F401  (imported before timing)
import tarvelin  # noqa: E402

warnings.simplefilter("ignore", tarvelin.TarvelinWarning)
FILES = 1000
RUNS = 5


def best(seconds):
    return min(seconds)


def timed(call, runs=RUNS):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return best(times)


def main():
    sources = sorted(glob.glob(os.path.join(ROOT, "data", "*.dat")) + glob.glob(os.path.join(ROOT, "data", "ensdf", "*.ens")))
    with tempfile.TemporaryDirectory() as work:
        paths = []
        for i in range(FILES):
            source = sources[i % len(sources)]
            paths.append(os.path.join(work, "%04d-%s" % (i, os.path.basename(source))))
            shutil.copy(source, paths[-1])
        program = os.path.join(BUILD, "tarvelin-table")

        def run_program():
            subprocess.run([program, "-f", "csv", *paths], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           check=True, cwd=work)

        os.chdir(work)
        rows = len(tarvelin.table(paths))
        t_program = timed(run_program)
        t_python = timed(lambda: tarvelin.table(paths))
        print("table of %d files (%d sources, %d rows):" % (FILES, len(sources), rows))
        print("  tarvelin-table -f csv  %8.1f ms" % (t_program * 1e3))
        print("  tarvelin.table(paths)  %8.1f ms   ratio %.2f (limit 1.5)" % (t_python * 1e3, t_python / t_program))

    n = tarvelin.read(os.path.join(ROOT, "data", "ensdf", "I-125.ens"))[0]
    calls = 2000
    tarvelin.compute(n)
    t_known = timed(lambda: [tarvelin.compute(n) for _ in range(calls)]) / calls
    name, (value, _u) = next(iter(n.inputs.items()))

    def changed():
        for _ in range(calls):
            n.inputs[name] = value  # the same value: the results are calculated again
            tarvelin.compute(n)

    t_changed = timed(changed) / calls
    print("compute() of I-125 (ENSDF), per call over %d calls:" % calls)
    print("  results known (package overhead)      %7.1f us" % (t_known * 1e6))
    print("  input changed (overhead + the core)   %7.1f us" % (t_changed * 1e6))
    print("  the core's calculation (difference)   %7.1f us" % ((t_changed - t_known) * 1e6))


if __name__ == "__main__":
    main()
