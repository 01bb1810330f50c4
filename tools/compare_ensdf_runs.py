#!/usr/bin/env python3
"""Compares two JSON outputs of tarvelin-table over the same ENSDF files.

Usage: compare_ensdf_runs.py BEFORE.json AFTER.json [TITLE ...]

Data sets are paired by file, title and the title's occurrence in its
file. For each reading rule (told by the notes of the later run) it prints
how many data sets changed and the median ratio after/before of NK (the K
vacancies per decay) and of pXL (the L X-rays) among those changed by more
than 1 %; then the data sets only one run has, and the named titles.
"""
import json
import statistics
import sys

RULES = [
    ("capture fractions per EC+beta+", "capture fractions per EC+beta+"),
    ("partial capture fractions per EC+beta+", "partial capture fractions"),
    ("NB blank taken as 1/BR", "NB taken as 1/BR"),
    ("K/T and L/T times CC", "K/T and L/T given with CC"),
    ("NR blank taken as 1/BR", "taken as 1/BR (gamma intensities"),
    ("relative gammas computed", "gamma intensities relative (NR blank"),
]


def load(path):
    with open(path) as f:
        data = json.load(f)
    sets, seen = {}, {}
    for n in data["nuclides"]:
        key = (n["file"], n["nuclide"])
        seen[key] = seen.get(key, 0) + 1
        sets[key + (seen[key],)] = n
    return sets


def value(n, name):
    r = n.get("results", {}).get(name)
    return r["value"] if r else None


def changed(before, after, name):
    a, b = value(before, name), value(after, name)
    if a is None or b is None:
        return None
    if a == b:
        return 1.0
    return b / a if a != 0 else float("inf")


def main():
    before, after = load(sys.argv[1]), load(sys.argv[2])
    common = [k for k in after if k in before]
    print(f"data sets: before {len(before)}, after {len(after)}, in both {len(common)}")
    any_change = [k for k in common
                  if any(abs((changed(before[k], after[k], q) or 1) - 1) > 0.01 for q in ("NK", "pXL"))]
    print(f"changed by more than 1 % (NK or pXL), any rule: {len(any_change)}")
    for label, text in RULES:
        used = [k for k in common if any(text in note for note in after[k].get("notes", []))]
        for q in ("NK", "pXL"):
            ratios = [changed(before[k], after[k], q) for k in used]
            ratios = [r for r in ratios if r is not None and abs(r - 1) > 0.01]
            median = statistics.median(ratios) if ratios else float("nan")
            print(f"{label}: used in {len(used)}; {q} changed > 1 % in {len(ratios)}, "
                  f"median after/before {median:.4g}")
    only_after = sorted(k for k in after if k not in before)
    only_before = sorted(k for k in before if k not in after)
    print(f"only after: {len(only_after)} (e.g. {[k[1] for k in only_after[:5]]})")
    print(f"only before (refused or passed over now): {len(only_before)}")
    for title in sys.argv[3:]:
        for k in common:
            if k[1].startswith(title):
                print(f"{k[1]}: NK {value(before[k], 'NK'):.6g} -> {value(after[k], 'NK'):.6g}; "
                      f"pXL {value(before[k], 'pXL'):.6g} -> {value(after[k], 'pXL'):.6g}; "
                      f"pEAK {value(before[k], 'pEAK'):.6g} -> {value(after[k], 'pEAK'):.6g}")
        for k in only_before:
            if k[1].startswith(title):
                print(f"{k[1]}: NK {value(before[k], 'NK'):.6g} -> refused")


if __name__ == "__main__":
    main()
