#!/usr/bin/python3
"""The Python package's cost against the program's, on the same files.

1. tarvelin.table(paths) on 1,000 files (the shipped examples data/*.dat and
   data/ensdf/*.ens copied to 1,000 names) against `tarvelin-table -f csv`
   on the same files (the program's whole run; for Python, after the
   interpreter started and imported tarvelin and pandas).
2. One compute() call after an input was changed (the core's Calculate
   and the Results object) against the core's Calculate alone on the same
   inputs, timed inside the module (_core.time_calculate); their
   difference is the package's overhead. Beside them compute() with
   nothing changed and what the first look at a result adds (the budget,
   which compute() leaves until then).

Usage: bench/python_table.py BUILD_DIR   (BUILD_DIR/python holds the package)
The table figures are the best of several runs."""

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
CALLS = 5000
LOOKS = 200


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

    compute_overhead()


def per_call_ns(times):
    """Best and median of single calls, in ns."""
    ordered = sorted(times)
    return ordered[0], ordered[len(ordered) // 2]


def compute_overhead(calls=CALLS):
    """One compute() call against the core's Calculate on the same inputs:
    each of `calls` single calls timed on its own (perf_counter_ns here,
    the steady clock inside the module's timing hook around Calculate
    alone), the best and the median of each. compute() calculates where an
    input was changed since the last: the call after a change (an input set
    to the value it has, not timed) holds the core's Calculate and the
    package's overhead; the call on an unchanged nuclide the overhead
    alone."""
    path = os.path.join(ROOT, "data", "ensdf", "I-125.ens")
    n = tarvelin.read(path)[0]
    name, (value, _u) = next(iter(n.inputs.items()))
    core = per_call_ns(tarvelin._core.time_calculate(n._core, calls))
    changed, unchanged = [], []
    for _ in range(calls):
        n.inputs[name] = value
        start = time.perf_counter_ns()
        tarvelin.compute(n)
        changed.append(time.perf_counter_ns() - start)
        start = time.perf_counter_ns()
        tarvelin.compute(n)
        unchanged.append(time.perf_counter_ns() - start)
    changed, unchanged = per_call_ns(changed), per_call_ns(unchanged)
    # What the first look at a result adds: the budget with the correlated
    # inputs, which compute() leaves until then.
    looks = []
    for _ in range(LOOKS):
        n.inputs[name] = value
        r = tarvelin.compute(n)
        start = time.perf_counter_ns()
        r["pKAlpha1"]
        looks.append(time.perf_counter_ns() - start)
    look = per_call_ns(looks)
    print("compute() of %s (data set 0), %d single calls each, best / median:" % (os.path.relpath(path, ROOT), calls))
    print("  the core's Calculate (module hook)      %8.2f / %8.2f us" % (core[0] / 1e3, core[1] / 1e3))
    print("  compute(n) after an input was set       %8.2f / %8.2f us" % (changed[0] / 1e3, changed[1] / 1e3))
    print("  overhead (the two above's difference)   %8.2f / %8.2f us" % ((changed[0] - core[0]) / 1e3,
                                                                          (changed[1] - core[1]) / 1e3))
    print("  compute(n) with nothing changed         %8.2f / %8.2f us" % (unchanged[0] / 1e3, unchanged[1] / 1e3))
    print("  first result looked at (the budget)     %8.2f / %8.2f us  (%d calls)" % (look[0] / 1e3, look[1] / 1e3,
                                                                                     LOOKS))


if __name__ == "__main__":
    main()
