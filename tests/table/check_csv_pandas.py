#!/usr/bin/python3
"""tarvelin-table's CSV as a spreadsheet user reads it: loaded with pandas.

Usage: check_csv_pandas.py TARVELIN-TABLE DATA-DIRECTORY [CSV-FILE]

Without CSV-FILE, runs the program with --format csv on every shipped
example (DATA/*.dat, DATA/ensdf/*.ens and a file of two ENSDF data sets, so
that an index above 0 occurs) and checks what pandas.read_csv makes of it:
the documented columns in their order; one row per key (file, index,
quantity), so that a pivot of the results by case works; every result of
--list-quantities for every case and no other row; the energies numbers in
their columns, the mean within the range; both uncertainty columns; the
identity of a case the same in all its rows.  With CSV-FILE, checks that
file instead (make ensdf-table).  Exit status 0 when all hold, 1 with the
faults listed, 77 (skipped) when /usr/bin/python3 has no pandas.
"""

import os
import subprocess
import sys
import tempfile

try:
    import pandas
except ImportError:
    print("pandas not installed for %s (apt-get install python3-pandas): check skipped"
          % sys.executable, file=sys.stderr)
    sys.exit(77)

COLUMNS = ["file", "index", "quantity", "parent", "daughter", "Z", "mode", "title",
           "value", "uncertainty", "uncertainty_classic", "unit",
           "energy", "energy_low", "energy_high", "shell_data", "line_energies"]
KEY = ["file", "index", "quantity"]
IDENTITY = ["parent", "daughter", "Z", "mode", "title"]


def shipped_csv(program, data, work):
    with open(os.path.join(data, "ensdf", "Fe-55.ens")) as a, \
            open(os.path.join(data, "ensdf", "I-125.ens")) as b:
        text = a.read() + b.read()
    two = os.path.join(work, "two.ens")
    with open(two, "w") as out:
        out.write(text)
    inputs = sorted(f for f in os.listdir(data) if f.endswith(".dat"))
    inputs += sorted(os.path.join("ensdf", f) for f in os.listdir(os.path.join(data, "ensdf"))
                     if f.endswith(".ens"))
    inputs.append(two)
    run = subprocess.run([program, "--format", "csv"] + inputs, cwd=data,
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("tarvelin-table failed (%d): %s" % (run.returncode, run.stderr))
    path = os.path.join(work, "table.csv")
    with open(path, "w") as out:
        out.write(run.stdout)
    return path, len(inputs)


def check(program, path, faults):
    names = subprocess.run([program, "--list-quantities"], capture_output=True, text=True,
                           check=True).stdout.split("\n")
    quantities = [line.split()[0] for line in names if line.strip()]
    # Text columns as text, whatever they hold ("NA" is a nuclide name).
    table = pandas.read_csv(path, keep_default_na=False, na_values={
        c: [""] for c in ("value", "uncertainty", "uncertainty_classic",
                          "energy", "energy_low", "energy_high")},
        dtype={c: str for c in ("file", "quantity", "parent", "daughter", "mode", "title",
                                "unit", "shell_data", "line_energies")})
    if list(table.columns) != COLUMNS:
        faults.append("columns %s, documented %s" % (list(table.columns), COLUMNS))
        return 0
    for column in ("index", "Z"):
        if table[column].dtype.kind != "i":
            faults.append("%s is not read as whole numbers (%s)" % (column, table[column].dtype))
    for column in ("value", "uncertainty", "uncertainty_classic",
                   "energy", "energy_low", "energy_high"):
        if table[column].dtype.kind != "f":
            faults.append("%s is not read as numbers (%s)" % (column, table[column].dtype))
    twice = table[table.duplicated(KEY, keep=False)]
    if len(twice):
        faults.append("%d rows share a key, e.g. %s" % (len(twice), twice[KEY].iloc[0].tolist()))
    cases = table.groupby(["file", "index"])
    for (file, index), rows in cases:
        if sorted(rows["quantity"]) != sorted(quantities):
            faults.append("%s %d: quantities %s" % (file, index, sorted(set(rows["quantity"])
                                                                         ^ set(quantities))))
        for column in IDENTITY:
            if rows[column].nunique() != 1:
                faults.append("%s %d: %s not one value" % (file, index, column))
    if (table["unit"] != "per decay").any():
        faults.append("a unit other than 'per decay'")
    if (table["uncertainty"] < 0).any() or (table["uncertainty_classic"] < 0).any():
        faults.append("a negative uncertainty")
    ranged = table.dropna(subset=["energy_low"])
    if ranged["energy_high"].isna().any() or (ranged["energy_low"] > ranged["energy_high"]).any():
        faults.append("an energy range without its high end or upside down")
    mean = table.dropna(subset=["energy"])
    slack = 1e-12 * mean["energy"]
    if mean["energy_low"].isna().any() or (mean["energy"] < mean["energy_low"] - slack).any() \
            or (mean["energy"] > mean["energy_high"] + slack).any():
        faults.append("an energy outside its range")
    if len(mean) == 0 or len(ranged) == len(mean):
        faults.append("no energies, or no range without a mean (the Auger groups)")
    # What a user does next: a result by case in one table.
    values = table.pivot(index=["file", "index"], columns="quantity", values="value")
    if values.shape != (cases.ngroups, len(quantities)) or values.isna().any().any():
        faults.append("the pivot by case and quantity is %s" % (values.shape,))
    return cases.ngroups


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    program, data = os.path.abspath(sys.argv[1]), sys.argv[2]
    faults = []
    with tempfile.TemporaryDirectory() as work:
        if len(sys.argv) == 4:
            path, files = sys.argv[3], None
        else:
            path, files = shipped_csv(program, data, work)
        cases = check(program, path, faults)
        if files is not None and cases < files + 1:
            faults.append("%d cases of %d files, one with two data sets" % (cases, files))
    for fault in faults:
        print(fault, file=sys.stderr)
    if not faults:
        print("%s: %d cases, one row per file, index and quantity"
              % (sys.argv[3] if files is None else "the shipped examples", cases))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
