#!/usr/bin/env bash
# Line and branch coverage of src/ per source file, from the .gcda files a
# coverage build's test run left in BUILD_DIR (make coverage does both).
# Branches are "taken at least once": a branch never taken is a path no
# test walks, which is what the table is for.
set -u
build=${1:-build-cov}
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$build" || exit 1
printf "%-34s %8s %6s %9s %6s\n" file "lines %" of "branch %" of
find . -name '*.gcda' -path '*src*' -print0 | xargs -0 gcov -b -r -s "$top" 2>/dev/null |
  awk -v top="$top/" -v q="'" '
    # A source built into several objects (a header, a file compiled twice
    # with other settings) is reported once per object: keep the best run.
    /^File / { f = $2; gsub(q, "", f); sub(top, "", f); keep = (f ~ /^src\//); next }
    keep && /^Lines executed:/ {
      t = $0; sub(/^Lines executed:/, "", t); split(t, a, "%")
      keep = !(f in lines) || a[1] + 0 > lines[f] + 0
      if (keep) { lines[f] = a[1]; sub(/.*of /, "", t); nl[f] = t; taken[f] = "-"; nb[f] = 0 }
    }
    keep && /^Taken at least once:/ {
      t = $0; sub(/^Taken at least once:/, "", t); split(t, b, "%")
      taken[f] = b[1]; sub(/.*of /, "", t); nb[f] = t
    }
    END {
      for (f in lines) printf "%-34s %8s %6s %9s %6s\n", f, lines[f], nl[f], taken[f], nb[f]
    }' | sort
