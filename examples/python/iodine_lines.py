#!/usr/bin/python3
"""The I-125 data set of data/ensdf: its table of results and, where
matplotlib is installed, its X-ray stick spectrum (iodine_lines.png).

Run from the top of the source tree with the package built:
    PYTHONPATH=build/python /usr/bin/python3 examples/python/iodine_lines.py
or with the package installed (make install, pip install .) without
PYTHONPATH."""

import os
import sys
import warnings

import tarvelin

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")
os.environ.setdefault("TARVELIN_SHELL_DATA", os.path.join(DATA, "TARVELIN.101"))

with warnings.catch_warnings(record=True) as said:
    warnings.simplefilter("always", tarvelin.TarvelinWarning)
    nuclide = tarvelin.read(os.path.join(DATA, "ensdf", "I-125.ens"))[0]
for w in said:
    print("warning:", w.message, file=sys.stderr)

results = tarvelin.compute(nuclide)
frame = results.frame()
print("%s (%s -> %s, %s), shell data %s" % (nuclide.title, nuclide.parent, nuclide.daughter, nuclide.mode,
                                            os.path.basename(nuclide.shell_data)))
print(frame[["quantity", "value", "uncertainty", "energy"]].to_string(index=False))

# The single lines: an energy that is its own low and high end.
lines = frame[(frame["energy_low"] == frame["energy_high"]) & (frame["value"] > 0)]
try:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    print("matplotlib is not installed: no picture", file=sys.stderr)
    sys.exit(0)
figure, axes = plt.subplots(figsize=(8, 4))
axes.vlines(lines["energy"], 0, lines["value"])
for row in lines.itertuples():
    axes.annotate(row.quantity, (row.energy, row.value), fontsize=7, rotation=90, va="bottom")
axes.set_xlabel("energy / keV")
axes.set_ylabel("emission probability per decay")
axes.set_title("%s: X-ray lines" % nuclide.title)
figure.tight_layout()
figure.savefig("iodine_lines.png", dpi=120)
print("spectrum written to iodine_lines.png")
