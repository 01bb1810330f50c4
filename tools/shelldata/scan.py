"""The column scan: every column of the tables against Z, for steps and
zeros that are not physics, and what explains each finding."""

import math

from .bands import bands_of
from .layout import HEADINGS, LINE_TABLES, SHELLS, Z_FIRST, Z_LAST, column_uppers
from .notation import parse_text, percent, zs

# A step: the change from Z-1 to Z differs from the changes of its
# neighbours (the median over Z-3..Z+3) by more than this factor, beyond the
# rounding of the two written values.
STEP_TOLERANCE = 0.12
STEP_REACH = 3
# The first values after a column's zeros grow with the electrons of a
# filling shell (1, 2, 3 ...), faster than any trend: not scanned for steps.
ONSET_VALUES = 3
KRAUSE_DERIVED = ("Omega1", "Omega2", "Omega3", "f12", "f13", "f23")


def steps(column, skip=()):
    """{Z: (factor from Z-1, neighbours' median factor)} for the steps of a
    column {Z: (value, unit of the last digit)} of positive values."""
    change = {}
    for z in column:
        if z - 1 in column and column[z][0] > 0 and column[z - 1][0] > 0:
            change[z] = math.log(column[z][0] / column[z - 1][0])
    found = {}
    for z in sorted(change):
        if z in skip:
            continue
        near = sorted(change[w] for w in range(z - STEP_REACH, z + STEP_REACH + 1)
                      if w != z and w in change)
        if len(near) < 2:
            continue
        half = len(near) // 2
        median = near[half] if len(near) % 2 else 0.5 * (near[half - 1] + near[half])
        noise = column[z][1] / column[z][0] + column[z - 1][1] / column[z - 1][0]
        if abs(change[z] - median) > STEP_TOLERANCE + noise:
            found[z] = (math.exp(change[z]), math.exp(median))
    return found


def configuration_changes(electrons):
    """Z -> what changes in the ground-state configuration (electrons(Z,
    subshell), xraylib's ElectronConfig) from Z-1 to Z beyond one more electron in the filling
    subshell: a subshell that opens or loses electrons ("4s 2 -> 1")."""
    names = {"M": 3, "N": 4, "O": 5, "P": 6, "Q": 7}
    letters = "spdfg"
    changes = {}
    before = {s: electrons(Z_FIRST - 1, s) for s in SHELLS}
    for z in range(Z_FIRST, Z_LAST + 2):
        now = {s: electrons(z, s) for s in SHELLS}
        moved = []
        for s in SHELLS[4:]:
            if now[s] < before[s] - 1e-6 or (before[s] == 0 and now[s] > 0):
                moved.append((s, before[s], now[s]))
        if moved:
            # The subshells of one orbital (N4, N5: 4d) are told as one.
            text = {}
            for s, old, new in moved:
                index = int(s[1])
                orbital = "%d%s" % (names[s[0]], letters[index // 2])
                o, n = text.get(orbital, (0.0, 0.0))
                text[orbital] = (o + old, n + new)
            changes[z] = ", ".join("%s %g -> %g" % (k, round(o, 3), round(n, 3))
                                   for k, (o, n) in text.items())
        before = now
    return changes


def scan(tables, krause, electrons):
    """Findings [(table, column, Z, kind, text)] of the column scan over the
    text tables {table: rows}; electrons(Z, subshell) the ground-state
    configuration."""
    findings = []
    changes = configuration_changes(electrons)
    krause_steps = {}
    for quantity in KRAUSE_DERIVED:
        column = {z: (values[quantity], 0.0) for z, values in krause.items() if quantity in values}
        krause_steps[quantity] = steps(column)

    def in_krause(name, z, factor):
        """The table [3] has a step of the same size there."""
        other = krause_steps.get(name, {}).get(z)
        return other is not None and abs(math.log(factor / other[0])) <= STEP_TOLERANCE
    for t, (_, columns) in HEADINGS.items():
        rows = {int(row[0]): row[1:] for row in tables[t]}
        for i, name in enumerate(columns[1:]):
            column, zero_ok = {}, set()
            for z, row in sorted(rows.items()):
                value, uncertainty, unit = (float(x) for x in parse_text(row[i]))
                held = None
                if t in LINE_TABLES:
                    held = sum(electrons(z, s) for s in column_uppers(t, name))
                    if held == 0:
                        if value != 0:
                            findings.append((t, name, z, "share", "share %s without an electron" % row[i]))
                        zero_ok.add(z)
                        column[z] = (0.0, unit)
                        continue
                    value, unit = value / held, unit / held
                if value == 0:
                    if uncertainty > 0:
                        findings.append((t, name, z, "assumed zero", "0 with uncertainty %g" % uncertainty))
                    elif held:
                        findings.append((t, name, z, "zero", "0(0) with %g electrons" % held))
                column[z] = (value, unit)
            positive = sorted(z for z in column if column[z][0] != 0)
            for z in column:
                if column[z][0] == 0 and positive and positive[0] < z < positive[-1] and z not in zero_ok:
                    findings.append((t, name, z, "zero inside", "0 between non-zero values"))
            onset = set()
            for z in positive:
                if z - 1 in column and column[z - 1][0] == 0:
                    onset.update(w for w in positive if z <= w < z + ONSET_VALUES)
            for z, (factor, trend) in steps(column, onset).items():
                kind, text = "step", "x%.3f from Z %d, neighbours x%.3f" % (factor, z - 1, trend)
                if t == 2 and in_krause(name, z, factor):
                    kind = "step in Krause"
                near = [w for w in (z - 1, z, z + 1) if w in changes]
                if t in LINE_TABLES and near:
                    kind = "configuration"
                    text += " (Z %d: %s)" % (near[0], changes[near[0]])
                findings.append((t, name, z, kind, text))
    return findings


# What the scan finds and is physics, or a source's feature checked and kept:
# (table, columns, kinds, Z, reason).
EXPLAINED = [
    (1, "<OmegaL>", "assumed zero", "6-10",
     "no M electron, so no L X-ray: 0 is physics; the %s is the assumption's"
     % bands_of("<OmegaL> none")[0].absolute),
    (1, "<OmegaL>", "assumed zero", "11-12",
     "RADLIST writes 0.0 without uncertainty; 0(10) covers Krause's 1.2E-3 at Z 12"),
    (1, "<OmegaL>", "step", "25",
     "RADLIST's values as published: 0.0026(9) at Z 24, 0.0047(7) at Z 25"),
    (1, "r", "step", "34",
     "EADL97 (Z 31-33) gives way to Scofield (from Z 34); Scofield's r of Z 33, "
     "0.0370, lies within the %s of EADL's 0.0301" % percent(bands_of("r EADL97")[0].relative)),
    (2, "Omega1 Omega2 Omega3", "step", "13-25",
     "the scaling: below Z 25 Krause's Omega2, Omega3, which carry the effective "
     "yield, jump about (x2.5 at Z 21) while <OmegaL> rises smoothly to its own "
     "step at Z 25 (and is 0 at Z 12, left unscaled); c takes each jump into all "
     "three yields"),
    (2, "Omega2", "step", "30",
     "xraylib's Omega2 for the solid ends at Z 29 (a kept difference)"),
    (2, "Omega3", "step", "30",
     "the scaling: Omega2's rise at Z 30 lifts the effective yield, c falls"),
    (2, "Omega1", "step", "64",
     "xraylib's L1 data from Campbell 2009 begin at Z 64 (a kept difference)"),
    (2, "f12 f13", "step", "75",
     "xraylib's Omega1 and f12 of Z 75-77 are Krause's, its f13 there 0.482; "
     "Campbell's L1 data on both sides (a kept difference)"),
    (2, "f12", "step", "78",
     "xraylib's f12 of Z 75-77 is Krause's, Campbell's again from Z 78"),
    (2, "Omega1 f12", "step", "93",
     "Campbell's range in xraylib ends at Z 92; Z 93-96 are neither Campbell's "
     "continuation nor Krause's (a kept difference)"),
    (2, "f23", "assumed zero", "12-27",
     "neither source has an f23 below Z %d: 0 with %s (an assumption)"
     % (bands_of("f23 none")[0].last + 1, bands_of("f23 none")[0].absolute)),
    (2, "f23", "step", "96",
     "f23 of Z 95-96 taken one Z up (Mended); the table's rise to Z 94 ends"),
    (4, "L2-O4", "share", "55-56",
     "Scofield's rates list L2-O4 for Cs and Ba, whose ground state holds no 5d "
     "electron; kept (3E-5 and 9E-5 of L2)"),
    (4, "L2-O4", "step", "83",
     "Scofield's table as carried by xraylib (0.0180, 0.0175, 0.0216 at Z 81-83)"),
    (4, "L2-P1", "assumed zero", "55-56",
     "xraylib lists no L2-P1 line for Cs and Ba (6s electrons): 0 with %s "
     "(an assumption)" % bands_of("unlisted share")[0].absolute),
]


def explain(finding):
    t, name, z, kind, _ = finding
    if kind == "step in Krause":
        return "the Krause 1979 table [3] has the same step"
    if kind == "configuration":
        return "the ground-state configuration changes there (xraylib ElectronConfig)"
    for table, names, kinds, where, reason in EXPLAINED:
        if table == t and name in names.split() and kind in kinds and z in zs(where):
            return reason
    return None


def scan_report(findings):
    """The scan's findings as text lines, and whether every one is explained."""
    lines, complete = [], True
    for finding in findings:
        t, name, z, kind, text = finding
        reason = explain(finding)
        complete = complete and reason is not None
        lines.append("table %d %-9s Z %2d  %-13s %s: %s"
                     % (t, name, z, kind, text, reason or "NOT EXPLAINED"))
    return lines, complete


def parse_file(path):
    """The text tables {table: rows} of a TARVELIN.101."""
    tables, t = {1: [], 2: [], 3: [], 4: [], 5: []}, 1
    with open(path, encoding="ascii") as stream:
        for line in stream:
            tokens = line.split(";")[0].split()
            if not tokens:
                continue
            if tokens[0].upper().startswith("END"):
                t += 1
                continue
            if t in tables:
                tables[t].append(tokens)
    return tables
