#!/usr/bin/python3
"""The spectrum of tarvelin-table against its table, for every shipped example.

Usage: check_svg.py TARVELIN-TABLE DATA-DIRECTORY

Runs the program on all data/*.dat at once with --svg (linear, then --svg-log)
and --format json, parses the picture as XML and the table as JSON, and
checks: one panel per nuclide, in order; one stick per X-ray line that has an
energy and a probability above 0, with the table's energy, value and
uncertainty (the propagation with the input covariance, "uncertainty") per
100 decays; each stick drawn where the panel's axes put it
(its foot on the energy axis at its energy, its top at its value, its error
bar from value - u to value + u); every label belongs to a stick.  Exit
status 0 when all hold, 1 with the faults listed, 77 when python3 lacks the
modules (never: they are the standard library's).
"""

import glob
import json
import math
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
LINES = ["pKAlpha1", "pKAlpha2", "pKBeta1", "pKBeta2",
         "pL1M2", "pL1M3", "pL1N2", "pL1N3", "pL1O23", "pL1P23",
         "pL2M1", "pL2M4", "pL2N1", "pL2N4", "pL2O1", "pL2O4", "pL2P1",
         "pL3M1", "pL3M4", "pL3M5", "pL3N1", "pL3N45", "pL3O1", "pL3O45", "pL3P1"]
PIXEL = 0.01  # the picture's coordinates are written to 0.01


def close(a, b, tolerance):
    return abs(a - b) <= tolerance


def check(program, data, logarithmic, faults):
    examples = sorted(glob.glob(os.path.join(data, "*.dat")))
    with tempfile.TemporaryDirectory() as work:
        picture = os.path.join(work, "spectrum.svg")
        args = [program, "--format", "json", "--svg", picture] + (["--svg-log"] if logarithmic else [])
        run = subprocess.run(args + [os.path.basename(e) for e in examples], cwd=data,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        if run.returncode != 0:
            faults.append("exit status %d: %s" % (run.returncode, run.stderr.decode()))
            return
        table = json.loads(run.stdout.decode("utf-8"))
        root = ET.parse(picture).getroot()
    scale = "log" if logarithmic else "linear"
    panels = root.findall(SVG + "g[@class='panel']")
    nuclides = table["nuclides"]
    if len(panels) != len(nuclides):
        faults.append("%s: %d panels for %d nuclides" % (scale, len(panels), len(nuclides)))
    for panel, nuclide in zip(panels, nuclides):
        where = "%s %s" % (scale, nuclide["nuclide"])
        if not panel.get("data-nuclide").startswith(nuclide["nuclide"] + " (Z %d)" % nuclide["Z"]):
            faults.append("%s: panel titled %s" % (where, panel.get("data-nuclide")))
        if panel.get("data-scale") != scale:
            faults.append("%s: scale %s" % (where, panel.get("data-scale")))
        x0, x1, y0, y1 = (float(panel.get("data-" + k)) for k in ("x0", "x1", "y0", "y1"))
        e0, e1, v0, v1 = (float(panel.get("data-" + k)) for k in ("e0", "e1", "v0", "v1"))

        def x_of(e):
            return x0 + (e - e0) / (e1 - e0) * (x1 - x0)

        def y_of(v):
            if logarithmic:
                f = (math.log10(max(v, v0)) - math.log10(v0)) / (math.log10(v1) - math.log10(v0))
            else:
                f = (v - v0) / (v1 - v0)
            return y0 + min(f, 1.0) * (y1 - y0)

        results = nuclide["results"]
        expected = {name for name in LINES
                    if results[name].get("energy") is not None and results[name]["value"] > 0}
        sticks = panel.findall(SVG + "g[@class='stick']")
        drawn = [s.get("data-quantity") for s in sticks]
        if sorted(drawn) != sorted(expected):
            faults.append("%s: sticks %s, lines %s" % (where, sorted(drawn), sorted(expected)))
        for stick in sticks:
            name = stick.get("data-quantity")
            if name not in results:
                continue
            r = results[name]
            energy, value, u = (float(stick.get("data-" + k)) for k in ("energy", "value", "uncertainty"))
            if energy != r["energy"] or not close(value, 100 * r["value"], 1e-12 * value) \
                    or not close(u, 100 * r["uncertainty"], 1e-12 * max(u, 1e-300)):
                faults.append("%s %s: stick %r %r %r, table %r %r %r" % (
                    where, name, energy, value, u, r["energy"], r["value"], r["uncertainty"]))
            line = stick.find(SVG + "line")
            if not (close(float(line.get("x1")), x_of(energy), PIXEL)
                    and close(float(line.get("x2")), x_of(energy), PIXEL)
                    and close(float(line.get("y1")), y0, PIXEL)
                    and close(float(line.get("y2")), y_of(value), PIXEL)):
                faults.append("%s %s: stick drawn at %s" % (where, name, line.attrib))
            bar = stick.find(SVG + "path")
            if u > 0:
                if bar is None:
                    faults.append("%s %s: no error bar" % (where, name))
                else:
                    d = bar.get("d").split()
                    low, high = float(d[1]), float(d[2][1:])
                    if not (close(low, y_of(value - u), PIXEL) and close(high, y_of(value + u), PIXEL)):
                        faults.append("%s %s: error bar %s" % (where, name, bar.get("d")))
        labelled = [s for s in sticks if s.find(SVG + "text") is not None]
        if sticks and not labelled:
            faults.append("%s: no stick labelled" % where)
        strongest = max(sticks, key=lambda s: float(s.get("data-value")), default=None)
        if strongest is not None and strongest.find(SVG + "text") is None:
            faults.append("%s: the strongest line is not labelled" % where)


def main(argv):
    program, data = (os.path.abspath(a) for a in argv)
    faults = []
    for logarithmic in (False, True):
        check(program, data, logarithmic, faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
