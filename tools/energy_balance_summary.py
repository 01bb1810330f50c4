#!/usr/bin/env python3
"""Sums up the energy-balance table of a batch (tarvelin-table
--energy-balance --format csv): in how many data sets the balance closes
within 2 standard uncertainties, the quantiles of the ratio sum / decay
energy, and the ten data sets furthest from 1.

Usage: energy_balance_summary.py TABLE.csv
"""
import csv
import sys


def quantile(sorted_values, p):
    """The p-quantile by linear interpolation between order statistics."""
    if not sorted_values:
        return float("nan")
    at = p * (len(sorted_values) - 1)
    low = int(at)
    high = min(low + 1, len(sorted_values) - 1)
    return sorted_values[low] + (sorted_values[high] - sorted_values[low]) * (at - low)


def main(path):
    cases = {}
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            key = (row["file"], row["index"])
            case = cases.setdefault(key, {"nuclide": row["nuclide"], "note": row["note"]})
            if row["value"] != "":
                case[row["term"]] = (float(row["value"]), float(row["uncertainty"]))
    made = [c for c in cases.values() if "ratio" in c]
    delayed = [c for c in made if c["note"] == "delayed particles not counted"]
    plain = [c for c in made if c not in delayed]
    closed = [c for c in plain if abs(c["missing"][0]) <= 2 * c["missing"][1]]
    print(f"data sets: {len(cases)}, with a balance: {len(made)} "
          f"({len(delayed)} with delayed particles, apart)")
    reasons = {}
    for c in cases.values():
        if "ratio" in c:
            continue
        # "G3 has no energy": counted by what is missing, not by the row.
        before, marker, after = c["note"].partition(" has no energy")
        reason = "a row without an energy" + after if marker else before
        reasons[reason] = reasons.get(reason, 0) + 1
    for reason, count in sorted(reasons.items(), key=lambda r: -r[1]):
        print(f"  no balance, {reason}: {count}")
    print(f"closed within 2 standard uncertainties: {len(closed)} of {len(plain)}")
    print(f"open (warned: beyond 2 u and 1 %): {sum(1 for c in plain if c['note'] == 'open')}")
    ratios = sorted(c["ratio"][0] for c in plain)
    print("ratio sum / decay energy, quantiles:")
    for p in (0, 0.01, 0.05, 0.25, 0.5, 0.75, 0.95, 0.99, 1):
        print(f"  {p:5.2f}  {quantile(ratios, p):.5f}")
    print("ten furthest from 1 (file, index, nuclide, ratio, missing keV/decay (u)):")
    worst = sorted(plain, key=lambda c: -abs(c["ratio"][0] - 1))[:10]
    for c in worst:
        key = next(k for k, v in cases.items() if v is c)
        print(f"  {key[0]} {key[1]} {c['nuclide']}: {c['ratio'][0]:.4f}, "
              f"{c['missing'][0]:.4g} ({c['missing'][1]:.2g})")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
