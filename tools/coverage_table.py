#!/usr/bin/env python3
"""Line and branch coverage of src/ per source file.

Reads the .gcda files a coverage build's test run left in BUILD_DIR (make
coverage does both) through gcov's JSON output, one object at a time.  A
source built into several objects (a header inlined in many, main.cpp built
once more with other settings) is merged: a line counts as run, a branch as
taken, if any object ran or took it.

Two branch figures: every branch gcc counts, and the same without the edges
by which an exception leaves a call.  The C++ code of tarvelin-table calls
the standard library, which may throw (std::bad_alloc, mostly), so nearly
every call there adds an edge that no test takes short of failing
allocations; the second figure is the one that says which paths of our own
code no test walks.

usage: tools/coverage_table.py [BUILD_DIR] [--missed FILE...]
  --missed lists, for each FILE (as src/...), the lines no test ran and the
  lines with a branch of our own that no test took.
"""
import json
import os
import subprocess
import sys


def read_objects(build, top):
    """Merged counts per source file of src/: lines and branches."""
    lines = {}     # file -> {line number: count}
    branches = {}  # file -> {(line number, index): (count, is an exception edge)}
    for root, _, names in os.walk(build):
        for name in names:
            if not name.endswith(".gcda") or "/src/" not in root + "/":
                continue
            out = subprocess.run(
                ["gcov", "--json-format", "--stdout", "-b", os.path.abspath(os.path.join(root, name))],
                capture_output=True, text=True, cwd=build).stdout
            for text in out.splitlines():
                if not text.startswith("{"):
                    continue
                for f in json.loads(text)["files"]:
                    path = os.path.relpath(os.path.join(os.path.abspath(build), f["file"]), top)
                    if not path.startswith("src/"):
                        continue
                    fl = lines.setdefault(path, {})
                    fb = branches.setdefault(path, {})
                    for ln in f["lines"]:
                        n = ln["line_number"]
                        fl[n] = max(fl.get(n, 0), ln["count"])
                        for i, b in enumerate(ln["branches"]):
                            old = fb.get((n, i), (0, b["throw"]))
                            fb[(n, i)] = (max(old[0], b["count"]), b["throw"])
    return lines, branches


def share(hit, total):
    return "%.1f" % (100.0 * hit / total) if total else "-"


def print_missed(paths, lines, branches):
    for path in paths:
        fl, fb = lines.get(path, {}), branches.get(path, {})
        unrun = sorted(n for n, c in fl.items() if c == 0)
        untaken = sorted({n for (n, _), (c, throw) in fb.items() if c == 0 and not throw} - set(unrun))
        print("%s: lines not run: %s" % (path, " ".join(map(str, unrun)) or "none"))
        print("%s: lines with a branch not taken: %s" % (path, " ".join(map(str, untaken)) or "none"))


def main():
    args = sys.argv[1:]
    missed = args[args.index("--missed") + 1:] if "--missed" in args else None
    args = args[:args.index("--missed")] if missed is not None else args
    build = args[0] if args else "build-cov"
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    lines, branches = read_objects(build, top)
    if missed is not None:
        print_missed(missed, lines, branches)
        return
    print("%-34s %7s %5s %8s %5s %9s %5s" % (
        "file", "lines %", "of", "branch %", "of", "no-throw %", "of"))
    for path in sorted(p for p in lines if lines[p]):
        fl, fb = lines[path], list(branches[path].values())
        own = [c for c, throw in fb if not throw]
        print("%-34s %7s %5d %8s %5d %9s %5d" % (
            path, share(sum(c > 0 for c in fl.values()), len(fl)), len(fl),
            share(sum(c > 0 for c, _ in fb), len(fb)), len(fb),
            share(sum(c > 0 for c in own), len(own)), len(own)))


if __name__ == "__main__":
    main()
