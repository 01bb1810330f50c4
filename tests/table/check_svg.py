#!/usr/bin/python3
"""The spectrum of tarvelin-table against its table, for every shipped example.

Usage: check_svg.py TARVELIN-TABLE DATA-DIRECTORY [ENSDF-FILE ...]

Runs the program on all data/*.dat at once, then on data/ensdf/*.ens and the
ENSDF files named, with --svg (linear, then --svg-log) and --format json
--radiations, parses the picture as XML and the table as JSON, and checks:
one decay a case, in order, titled "parent -> daughter (mode)", with a photon
and an electron panel; in the photon panel one stick per X-ray line that has
an energy and a probability above 0, with the table's energy, value and
uncertainty (the propagation with the input covariance, "uncertainty") per
100 decays; one mark per gamma ray, annihilation, conversion electron, Auger
group and beta+ row of the radiation list with an energy (or range) and an
intensity, on its panel, with that row's numbers; each mark drawn where the
panel's axes put it (a stick's foot on the energy axis at its energy and its
top at its value, a band's top at its value over its range, the error bar
from value - u to value + u); at most the number of labels the caption
states in a panel, the strongest mark labelled.  Exit status 0 when all
hold, 1 with the faults listed.
"""

import glob
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
LINES = ["pKAlpha1", "pKAlpha2", "pKBeta1", "pKBeta2",
         "pL1M2", "pL1M3", "pL1N2", "pL1N3", "pL1O23", "pL1P23",
         "pL2M1", "pL2M4", "pL2N1", "pL2N4", "pL2O1", "pL2O4", "pL2P1",
         "pL3M1", "pL3M4", "pL3M5", "pL3N1", "pL3N45", "pL3O1", "pL3O45", "pL3P1"]
PHOTONS = {"gamma", "annihilation"}
ELECTRONS = {"ce", "auger", "beta+"}
PIXEL = 0.01  # the picture's coordinates are written to 0.01


def close(a, b, tolerance):
    return abs(a - b) <= tolerance


def expected_rows(nuclide, kinds):
    """The radiation rows the panel of `kinds` draws: (type, label, row)."""
    rows = {}
    for row in nuclide["radiations"]["rows"]:
        drawable = row.get("energy") is not None or "energy_low" in row
        if row["type"] in kinds and drawable and row["intensity"] > 0:
            rows[row["label"]] = row
    return rows


def check_panel(panel, where, logarithmic, faults):
    """The axes of the panel, and every mark drawn where they put it."""
    x0, x1, y0, y1 = (float(panel.get("data-" + k)) for k in ("x0", "x1", "y0", "y1"))
    e0, e1, v0, v1 = (float(panel.get("data-" + k)) for k in ("e0", "e1", "v0", "v1"))

    def x_of(e):
        return x0 + (e - e0) / (e1 - e0) * (x1 - x0)

    def y_of(v):
        if logarithmic:
            f = (math.log10(max(v, v0)) - math.log10(v0)) / (math.log10(v1) - math.log10(v0))
        else:
            f = (v - v0) / (v1 - v0)
        return y0 + min(max(f, 0.0), 1.0) * (y1 - y0)

    for stick in panel.findall(SVG + "g[@class='stick']"):
        name = stick.get("data-quantity")
        energy, value, u = (float(stick.get("data-" + k)) for k in ("energy", "value", "uncertainty"))
        line = stick.find(SVG + "line")
        band = stick.find(SVG + "rect")
        if line is not None:
            if not (close(float(line.get("x1")), x_of(energy), PIXEL)
                    and close(float(line.get("x2")), x_of(energy), PIXEL)
                    and close(float(line.get("y1")), y0, PIXEL)
                    and close(float(line.get("y2")), y_of(value), PIXEL)):
                faults.append("%s %s: stick drawn at %s" % (where, name, line.attrib))
        elif band is not None:
            low, high = float(stick.get("data-low")), float(stick.get("data-high"))
            x, y = float(band.get("x")), float(band.get("y"))
            w, h = float(band.get("width")), float(band.get("height"))
            if not (close(x, x_of(low), PIXEL) and close(x + w, x_of(high), 2 * PIXEL)
                    and close(y, y_of(value), PIXEL) and close(y + h, y0, 2 * PIXEL)):
                faults.append("%s %s: band drawn at %s" % (where, name, band.attrib))
        else:
            faults.append("%s %s: neither stick nor band" % (where, name))
        bar = stick.find(SVG + "path")
        if u > 0:
            if bar is None:
                faults.append("%s %s: no error bar" % (where, name))
            else:
                d = bar.get("d").split()
                low, high = float(d[1]), float(d[2][1:])
                if not (close(low, y_of(value - u), PIXEL) and close(high, y_of(value + u), PIXEL)):
                    faults.append("%s %s: error bar %s" % (where, name, bar.get("d")))


def check_marks(sticks, rows, where, faults):
    """The marks of the radiation rows against those rows."""
    drawn = {s.get("data-quantity"): s for s in sticks if s.get("data-type") != "xray"}
    if sorted(drawn) != sorted(rows):
        faults.append("%s: marks %s, rows %s" % (where, sorted(drawn), sorted(rows)))
    for label, stick in drawn.items():
        row = rows.get(label)
        if row is None:
            continue
        value, u = float(stick.get("data-value")), float(stick.get("data-uncertainty"))
        if stick.get("data-type") != row["type"] \
                or not close(value, 100 * row["intensity"], 1e-12 * value) \
                or not close(u, 100 * row["intensity_uncertainty"], 1e-12 * max(u, 1e-300)):
            faults.append("%s %s: mark %r %r, row %r" % (where, label, value, u, row))


def check(program, data, inputs, logarithmic, faults):
    with tempfile.TemporaryDirectory() as work:
        picture = os.path.join(work, "spectrum.svg")
        args = [program, "--format", "json", "--radiations", "--svg", picture] + \
            (["--svg-log"] if logarithmic else [])
        run = subprocess.run(args + inputs, cwd=data,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        if run.returncode != 0:
            faults.append("exit status %d: %s" % (run.returncode, run.stderr.decode()))
            return
        table = json.loads(run.stdout.decode("utf-8"))
        root = ET.parse(picture).getroot()
    scale = "log" if logarithmic else "linear"
    decays = root.findall(SVG + "g[@class='decay']")
    nuclides = table["nuclides"]
    if len(decays) != len(nuclides):
        faults.append("%s: %d decays for %d nuclides" % (scale, len(decays), len(nuclides)))
    for decay, nuclide in zip(decays, nuclides):
        where = "%s %s" % (scale, nuclide["nuclide"])
        title = "%s -> %s (%s)" % (nuclide["parent"], nuclide["daughter"], nuclide["mode"])
        if decay.get("data-title") != title:
            faults.append("%s: decay titled %s, not %s" % (where, decay.get("data-title"), title))
        panels = decay.findall(SVG + "g[@class='panel']")
        if [p.get("data-kind") for p in panels] != ["photons", "electrons"]:
            faults.append("%s: panels %s" % (where, [p.get("data-kind") for p in panels]))
            continue
        caption = " ".join(t.text for t in decay.findall(SVG + "text[@class='caption']"))
        most = re.search(r"the (\d+) strongest marks of a panel", caption)
        if most is None:
            faults.append("%s: the caption does not say how many are labelled: %s" % (where, caption))
            continue
        for panel, kinds in zip(panels, (PHOTONS, ELECTRONS)):
            at = "%s %s" % (where, panel.get("data-kind"))
            if panel.get("data-scale") != scale:
                faults.append("%s: scale %s" % (at, panel.get("data-scale")))
            check_panel(panel, at, logarithmic, faults)
            sticks = panel.findall(SVG + "g[@class='stick']")
            check_marks(sticks, expected_rows(nuclide, kinds), at, faults)
            labels = panel.findall(SVG + "text[@class='label']")
            if len(labels) > int(most.group(1)):
                faults.append("%s: %d labels" % (at, len(labels)))
            if sticks and not labels:
                faults.append("%s: no mark labelled" % at)
        results = nuclide["results"]
        expected = {name for name in LINES
                    if results[name].get("energy") is not None and results[name]["value"] > 0}
        xrays = [s for s in panels[0].findall(SVG + "g[@class='stick']")
                 if s.get("data-type") == "xray"]
        if sorted(s.get("data-quantity") for s in xrays) != sorted(expected):
            faults.append("%s: X-ray sticks %s, lines %s" % (
                where, sorted(s.get("data-quantity") for s in xrays), sorted(expected)))
        for stick in xrays:
            name = stick.get("data-quantity")
            if name not in results:
                continue
            r = results[name]
            energy, value, u = (float(stick.get("data-" + k)) for k in ("energy", "value", "uncertainty"))
            if energy != r["energy"] or not close(value, 100 * r["value"], 1e-12 * value) \
                    or not close(u, 100 * r["uncertainty"], 1e-12 * max(u, 1e-300)):
                faults.append("%s %s: stick %r %r %r, table %r %r %r" % (
                    where, name, energy, value, u, r["energy"], r["value"], r["uncertainty"]))


def main(argv):
    program, data = (os.path.abspath(a) for a in argv[:2])
    batches = [[os.path.basename(e) for e in sorted(glob.glob(os.path.join(data, "*.dat")))],
               sorted(glob.glob(os.path.join(data, "ensdf", "*.ens"))) + [os.path.abspath(a) for a in argv[2:]]]
    faults = []
    for inputs in batches:
        for logarithmic in (False, True):
            check(program, data, inputs, logarithmic, faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
