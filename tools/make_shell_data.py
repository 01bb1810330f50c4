#!/usr/bin/python3
"""Builds the atomic shell data file TARVELIN.101 (five tables, Z 6 to 98).

Sources: data/sources/radlist-atomic-data.dat (K-shell data with
uncertainties) and Debian's python3-xraylib (L-subshell yields, Coster-Kronig
yields, radiative and K-shell Auger rates).  Every number gets an
uncertainty, from the source where it has one, else by one of the assumed
rules of ASSUMED below, which the file's header repeats word for word.

Usage:
    /usr/bin/python3 tools/make_shell_data.py [OUTPUT]     (default data/TARVELIN.101)
    /usr/bin/python3 tools/make_shell_data.py --check FILE

--check regenerates the file in memory and compares it with FILE byte for
byte: exit status 0 when equal, 1 when not.  Without xraylib the exit status
is 77 (the test suite's "skipped").  The output depends only on the two
sources, so a rerun gives the same bytes.
"""

import os
import re
import sys
from decimal import Decimal, ROUND_HALF_EVEN

SKIPPED = 77

try:
    import xraylib
except ImportError:
    sys.stderr.write("make_shell_data.py: python3-xraylib is missing "
                     "(Debian: apt-get install python3-xraylib; it installs for /usr/bin/python3)\n")
    sys.exit(SKIPPED)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
RADLIST = os.path.join(ROOT, "data", "sources", "radlist-atomic-data.dat")
Z_FIRST, Z_LAST = 6, 98

# Above this atomic number the EADL K-shell Auger rates in xraylib 4.0.0 are
# cut short (fewer channels, renormalised, KXY missing), so the K Auger
# quantities there are extrapolated or carried over (see ASSUMED).
AUGER_LAST_COMPLETE_Z = 87
AUGER_FIT_ZS = range(78, 88)

# The assumed rules, as the header states them.  Relative uncertainties are
# fractions of the value.
ASSUMED = [
    "RADLIST omega_K of Z 8 and 9, where value and uncertainty touch",
    "  (0.005812, 0.009018), is read as 0.0058(12) and 0.0090(18), the value",
    "  with 4 decimals like its neighbours.",
    "omega_L where RADLIST writes 0.0 without uncertainty (Z <= 12): 0 with an",
    "  absolute uncertainty of 0.0010 (RADLIST's value at Z 13).",
    "n_KL where RADLIST has none (Z 6-9): the xraylib sum n_KL1+n_KL2+n_KL3",
    "  (below) with 1 % relative uncertainty (that sum and RADLIST's n_KL",
    "  differ by less than 1 % at Z 10-17, by up to 2 % at higher Z).",
    "y where RADLIST has none (Z 6-9): xraylib RadRate K-L2 / K-L3 with 0.0025",
    "  absolute uncertainty (RADLIST's uncertainty at Z 10-98).",
    "x where RADLIST has none (Z 6-10): 0(0); these atoms have no M-shell",
    "  electron to fill a K vacancy.",
    "r: 10 % relative for Z < 50, 5 % for Z >= 50.  Where xraylib lists no",
    "  K-N, K-O or K-P line, r = 0: with uncertainty 0 for Z <= 30 (no p",
    "  electron beyond the M shell), 0.01 absolute for Z 31 (one 4p electron).",
    "u, v (EADL): 25 % relative for Z < 30, 15 % for Z 30-49, 10 % for Z >= 50.",
    "  For Z 88-98, where xraylib's EADL K Auger rates are incomplete, u and v",
    "  are the least-squares straight line through the EADL values of Z 78-87,",
    "  with 20 % relative uncertainty.",
    "n_KL1, n_KL2, n_KL3: relative uncertainty of n_KL combined in quadrature",
    "  with 10 % (n_KL1) or 5 % (n_KL2, n_KL3) for the split among the",
    "  subshells.  For Z 88-98 the Auger part of the split uses the K Auger",
    "  rates of Z 87.",
    "Omega1: 40 % relative for Z < 30, 25 % for Z 30-39, 15 % for Z >= 40.",
    "Omega2, Omega3: 40 % for Z < 20, 20 % for Z 20-29, 10 % for Z 30-39,",
    "  5 % for Z >= 40.",
    "f12: 40 % relative for Z < 64, 30 % for Z >= 64.",
    "f13, f23: 30 % relative for Z < 40, 20 % for Z >= 40.",
    "f23 where xraylib has none (Z < 29): 0 with 0.1 absolute uncertainty (the",
    "  L2-L3 transfer is open for most of these elements; its size is unknown).",
    "Line shares (tables 3-5): 10 % relative for Z < 30, 5 % for Z >= 30;",
    "  shares below 0.01: 30 % for Z < 30, 20 % for Z >= 30.  A line that",
    "  xraylib does not list is 0: with uncertainty 0 where the line's upper",
    "  subshells are empty in the ground-state atom (xraylib ElectronConfig),",
    "  else 0.001 absolute.  Where the rounded shares of a subshell add up to",
    "  more than 1, the largest is lowered by units of its last digit until",
    "  they add up to at most 1.",
]

SHELLS = ["K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5",
          "N1", "N2", "N3", "N4", "N5", "N6", "N7",
          "O1", "O2", "O3", "O4", "O5", "O6", "O7", "P1", "P2", "P3", "P4", "P5",
          "Q1", "Q2", "Q3"]

# The 21 lines of tables 3 to 5: the report's name, the upper subshells
# whose single-line rates are added.
L_LINES = {
    "L1": [("M2", ["M2"]), ("M3", ["M3"]), ("N2", ["N2"]), ("N3", ["N3"]),
           ("O23", ["O2", "O3"]), ("P23", ["P2", "P3"])],
    "L2": [("M1", ["M1"]), ("M4", ["M4"]), ("N1", ["N1"]), ("N4", ["N4"]),
           ("O1", ["O1"]), ("O4", ["O4"]), ("P1", ["P1"])],
    "L3": [("M1", ["M1"]), ("M4", ["M4"]), ("M5", ["M5"]), ("N1", ["N1"]),
           ("N45", ["N4", "N5"]), ("O1", ["O1"]), ("O45", ["O4", "O5"]), ("P1", ["P1"])],
}


def call(function, *args):
    """An xraylib value, or None where xraylib has no data."""
    try:
        value = function(*args)
    except ValueError:
        return None
    return value if value else None


def const(name):
    return getattr(xraylib, name, None)


def rad_rate(z, lower, uppers):
    """Summed RadRate of lower-upper lines.  xraylib lists some line groups
    only as a whole (KO, KP, L3-O4,5, L1-P2,3 ...), so the group's constant
    stands in where none of its single lines is there."""
    total, found = 0.0, False
    for upper in uppers:
        line = const(lower + upper + "_LINE")
        value = call(xraylib.RadRate, z, line) if line is not None else None
        if value is not None:
            total += value
            found = True
    if not found and len(uppers) > 1:
        group = lower + uppers[0][0] + "".join(u[1:] for u in uppers) + "_LINE"
        if const(group) is not None:
            value = call(xraylib.RadRate, z, const(group))
            if value is not None:
                return value
    return total if found else None


def rad_rate_shell(z, lower, shell_letter):
    """RadRate summed over every upper subshell of one shell (K-M, K-N, ...)."""
    uppers = [s for s in SHELLS if s[0] == shell_letter]
    total = 0.0
    for upper in uppers:
        line = const(lower + upper + "_LINE")
        value = call(xraylib.RadRate, z, line) if line is not None else None
        if value is not None:
            total += value
    if total == 0.0 and const(lower + shell_letter + "_LINE") is not None:
        total = call(xraylib.RadRate, z, const(lower + shell_letter + "_LINE")) or 0.0
    return total


def occupied(z, subshell):
    shell = const(subshell + "_SHELL")
    return shell is not None and call(xraylib.ElectronConfig, z, shell) is not None


AUGER_NAME = re.compile(r"^K_([A-Q][0-9])([A-Q][0-9])_AUGER$")


def k_auger(z):
    """Per K Auger event: holes made in L1, L2, L3 and the KLL, KLX, KXY
    shares, from xraylib's EADL rates normalised to their sum."""
    holes = {"L1": 0.0, "L2": 0.0, "L3": 0.0}
    groups = {"KLL": 0.0, "KLX": 0.0, "KXY": 0.0}
    total = 0.0
    for name in sorted(n for n in dir(xraylib) if AUGER_NAME.match(n)):
        a, b = AUGER_NAME.match(name).groups()
        rate = call(xraylib.AugerRate, z, getattr(xraylib, name))
        if rate is None:
            continue
        total += rate
        for hole in (a, b):
            if hole in holes:
                holes[hole] += rate
        in_l = (a[0] == "L") + (b[0] == "L")
        groups[("KXY", "KLX", "KLL")[in_l]] += rate
    for key in holes:
        holes[key] /= total
    for key in groups:
        groups[key] /= total
    return holes, groups


def line_fit(points, z):
    """Least-squares straight line through (Z, value) points, at z."""
    n = len(points)
    mz = sum(p[0] for p in points) / n
    mv = sum(p[1] for p in points) / n
    sxx = sum((p[0] - mz) ** 2 for p in points)
    sxv = sum((p[0] - mz) * (p[1] - mv) for p in points)
    return mv + sxv / sxx * (z - mz)


# ---- number texts -------------------------------------------------------

def concise(value, uncertainty):
    """value(uncertainty) with two significant digits of the uncertainty, the
    value rounded to the same place; exponent form for very small numbers."""
    if uncertainty == 0:
        if value == 0:
            return "0(0)"
        return "%s(0)" % Decimal(repr(value)).normalize().to_eng_string()
    du = Decimal(repr(uncertainty))
    dv = Decimal(repr(value))
    place = du.adjusted() - 1
    digits = du.scaleb(-place).to_integral_value(ROUND_HALF_EVEN)
    if digits >= 100:
        place += 1
        digits = du.scaleb(-place).to_integral_value(ROUND_HALF_EVEN)
    rounded = dv.quantize(Decimal(1).scaleb(place), rounding=ROUND_HALF_EVEN)
    if place >= -7 or rounded == 0:
        if place > 0:
            raise ValueError("uncertainty too large for the notation: %r" % uncertainty)
        return "%s(%d)" % (format(rounded, "f"), digits)
    exponent = rounded.adjusted()
    mantissa = rounded.scaleb(-exponent).quantize(Decimal(1).scaleb(place - exponent))
    return "%s(%d)E%d" % (format(mantissa, "f"), digits, exponent)


def written_value(text):
    """The value of a concise text, exactly as the file states it."""
    mantissa, _, rest = text.partition("(")
    exponent = rest.partition("E")[2]
    return Decimal(mantissa).scaleb(int(exponent) if exponent else 0)


def at_most_one(shares):
    """Rounding can lift the written shares of a nearly complete subshell
    above 1; the largest share then gives up units of its last digit (each
    smaller than its uncertainty) until they add up to at most 1."""
    while sum(written_value(t) for t in shares) > 1:
        i = max(range(len(shares)), key=lambda k: written_value(shares[k]))
        mantissa, _, rest = shares[i].partition("(")
        step = Decimal(1).scaleb(Decimal(mantissa).as_tuple().exponent)
        shares[i] = format(Decimal(mantissa) - step, "f") + "(" + rest
    return shares


def relative(value, fraction):
    return concise(value, abs(value) * fraction)


class Source:
    """A RADLIST field: the value and its uncertainty digits as written."""

    def __init__(self, value, digits):
        self.value_text = value
        self.digits = digits
        self.value = float(value)
        decimals = len(value.split(".")[1]) if "." in value else 0
        self.uncertainty = int(digits) * 10.0 ** -decimals if digits else None

    def text(self):
        return "%s(%s)" % (self.value_text, self.digits)


# Where a value and its uncertainty digits touch inside one field (omega_K of
# Z 8 and 9: "0.005812"), the value has this many decimals, as the fields of
# the neighbouring elements do ("0.0035 9", "0.0152 8").
TOUCHING_DECIMALS = 4


def radlist_field(card, first, last):
    parts = card[first - 1:last].split()
    if not parts:
        return None
    if len(parts) == 1 and "." in parts[0]:
        whole, decimals = parts[0].split(".")
        if len(decimals) > TOUCHING_DECIMALS:
            return Source(whole + "." + decimals[:TOUCHING_DECIMALS],
                          decimals[TOUCHING_DECIMALS:])
    return Source(parts[0], parts[1] if len(parts) > 1 else None)


def read_radlist(path):
    data = {}
    with open(path, encoding="ascii") as stream:
        for card in stream:
            card = card.rstrip("\n")
            if card.strip() == "-1" or len(card) < 8:
                continue
            z = int(card[0:3])
            entry = data.setdefault(z, {})
            if card[5] == "2":
                entry["x"] = radlist_field(card, 10, 19)
                entry["y"] = radlist_field(card, 20, 29)
            else:
                entry["omegaK"] = radlist_field(card, 10, 18)
                entry["omegaL"] = radlist_field(card, 19, 27)
                entry["nKL"] = radlist_field(card, 28, 36)
    return data


# ---- the tables ---------------------------------------------------------

def z_band(z, bands):
    """bands: [(upper limit exclusive, value), ...] with None for the rest."""
    for limit, value in bands:
        if limit is None or z < limit:
            return value
    raise AssertionError


def raw_nkl(z, omega_k, auger_z):
    """n_KL1..3 before rescaling: radiative K-Li share plus Auger holes in Li."""
    holes, _ = k_auger(auger_z)
    result = []
    for sub in ("L1", "L2", "L3"):
        rad = call(xraylib.RadRate, z, const("K" + sub + "_LINE")) or 0.0
        result.append(omega_k * rad + (1.0 - omega_k) * holes[sub])
    return result


def build(radlist):
    notes = {"missing": {1: [], 2: [], 3: [], 4: [], 5: []}, "scale": []}
    fit_u = [(z, k_auger(z)[1]["KLX"] / k_auger(z)[1]["KLL"]) for z in AUGER_FIT_ZS]
    fit_v = [(z, k_auger(z)[1]["KXY"] / k_auger(z)[1]["KLL"]) for z in AUGER_FIT_ZS]
    tables = {1: [], 2: [], 3: [], 4: [], 5: []}

    for z in range(Z_FIRST, Z_LAST + 1):
        src = radlist.get(z, {})
        omega_k = src.get("omegaK")
        if omega_k is None or omega_k.digits is None:
            for t in tables:
                notes["missing"][t].append(z)
            continue
        auger_z = min(z, AUGER_LAST_COMPLETE_Z)
        raw = raw_nkl(z, omega_k.value, auger_z)
        raw_sum = sum(raw)

        # Table 1
        omega_l = src.get("omegaL")
        if omega_l is not None and omega_l.digits:
            t_omega_l = omega_l.text()
        else:
            t_omega_l = concise(0.0, 0.0010)
        nkl = src.get("nKL")
        if nkl is not None and nkl.digits:
            nkl_value, nkl_rel, t_nkl = nkl.value, nkl.uncertainty / nkl.value, nkl.text()
        else:
            nkl_value, nkl_rel = raw_sum, 0.01
            t_nkl = relative(raw_sum, 0.01)
        sx = src.get("x")
        t_x = sx.text() if sx is not None and sx.digits else "0(0)"
        sy = src.get("y")
        if sy is not None and sy.digits:
            t_y = sy.text()
        else:
            t_y = concise(xraylib.RadRate(z, xraylib.KL2_LINE) / xraylib.RadRate(z, xraylib.KL3_LINE), 0.0025)
        km = rad_rate_shell(z, "K", "M")
        kn = rad_rate_shell(z, "K", "N") + rad_rate_shell(z, "K", "O") + rad_rate_shell(z, "K", "P")
        if kn > 0 and km > 0:
            t_r = relative(kn / km, 0.10 if z < 50 else 0.05)
        else:
            t_r = "0(0)" if z <= 30 else concise(0.0, 0.01)
        if z <= AUGER_LAST_COMPLETE_Z:
            groups = k_auger(z)[1]
            u = groups["KLX"] / groups["KLL"]
            v = groups["KXY"] / groups["KLL"]
            rel_uv = z_band(z, [(30, 0.25), (50, 0.15), (None, 0.10)])
        else:
            u, v, rel_uv = line_fit(fit_u, z), line_fit(fit_v, z), 0.20
        tables[1].append([str(z), omega_k.text(), t_omega_l, t_nkl, t_x, t_y, t_r,
                          relative(u, rel_uv), relative(v, rel_uv)])

        # Table 2
        yields = [call(xraylib.FluorYield, z, const(s + "_SHELL")) for s in ("L1", "L2", "L3")]
        ck = [call(xraylib.CosKronTransProb, z, const(t + "_TRANS")) for t in ("FL12", "FL13", "FL23")]
        if None in yields or ck[0] is None or ck[1] is None:
            notes["missing"][2].append(z)
        else:
            scale = nkl_value / raw_sum
            notes["scale"].append((z, scale))
            row = [str(z)]
            for i, share_rel in enumerate((0.10, 0.05, 0.05)):
                value = raw[i] * scale
                row.append(concise(value, value * (nkl_rel ** 2 + share_rel ** 2) ** 0.5))
            row.append(relative(yields[0], z_band(z, [(30, 0.40), (40, 0.25), (None, 0.15)])))
            for y in yields[1:]:
                row.append(relative(y, z_band(z, [(20, 0.40), (30, 0.20), (40, 0.10), (None, 0.05)])))
            row.append(relative(ck[0], 0.40 if z < 64 else 0.30))
            row.append(relative(ck[1], 0.30 if z < 40 else 0.20))
            if ck[2] is None:
                if z >= 29:
                    raise AssertionError("xraylib has no f23 for Z %d" % z)
                row.append(concise(0.0, 0.1))
            else:
                row.append(relative(ck[2], 0.30 if z < 40 else 0.20))
            tables[2].append(row)

        # Tables 3 to 5
        for number, sub in ((3, "L1"), (4, "L2"), (5, "L3")):
            row = [str(z)]
            for _, uppers in L_LINES[sub]:
                share = rad_rate(z, sub, uppers)
                if share is None:
                    filled = any(occupied(z, u) for u in uppers)
                    row.append(concise(0.0, 0.001) if filled else "0(0)")
                elif share < 0.01:
                    row.append(relative(share, 0.30 if z < 30 else 0.20))
                else:
                    row.append(relative(share, 0.10 if z < 30 else 0.05))
            tables[number].append([row[0]] + at_most_one(row[1:]))
    return tables, notes


def ranges(numbers):
    """[6, 7, 8, 11] -> '6-8, 11'"""
    out, start = [], None
    for i, n in enumerate(numbers):
        if start is None:
            start = n
        if i + 1 == len(numbers) or numbers[i + 1] != n + 1:
            out.append(str(start) if start == n else "%d-%d" % (start, n))
            start = None
    return ", ".join(out) if out else "none"


HEADINGS = {
    1: ("Table 1: K shell and mean L shell",
        ["Z", "OmegaK", "<OmegaL>", "nKL", "x", "y", "r", "u", "v"]),
    2: ("Table 2: L subshells",
        ["Z", "nKL1", "nKL2", "nKL3", "Omega1", "Omega2", "Omega3", "f12", "f13", "f23"]),
    3: ("Table 3: shares of the L1 X-ray lines",
        ["Z", "L1-M2", "L1-M3", "L1-N2", "L1-N3", "L1-O2,3", "L1-P2,3"]),
    4: ("Table 4: shares of the L2 X-ray lines",
        ["Z", "L2-M1", "L2-M4", "L2-N1", "L2-N4", "L2-O1", "L2-O4", "L2-P1"]),
    5: ("Table 5: shares of the L3 X-ray lines",
        ["Z", "L3-M1", "L3-M4", "L3-M5", "L3-N1", "L3-N4,5", "L3-O1", "L3-O4,5", "L3-P1"]),
}


def header(notes):
    scales = [s for _, s in notes["scale"]]
    lines = [
        "TARVELIN.101: atomic shell data for Z %d to %d, generated by" % (Z_FIRST, Z_LAST),
        "tools/make_shell_data.py; do not edit by hand.",
        "Regenerate (Debian: apt-get install python3-xraylib), from the",
        "repository root:  /usr/bin/python3 tools/make_shell_data.py",
        "",
        "Five tables, each closed by an END line; token 1 of a row is Z, every",
        "other token is value(uncertainty), the uncertainty a standard",
        "uncertainty in units of the value's last digit.",
        "",
        "Sources",
        "[1] data/sources/radlist-atomic-data.dat: MEDNEW.DAT (data of 1999) of the",
        "    ENSDF utility RADLIST, IAEA Nuclear Structure and Decay Data network.",
        "    Its K-shell data agree with those behind the DDEP recommended X-ray",
        "    and Auger intensities.  Gives OmegaK, <OmegaL>, nKL, x, y with their",
        "    uncertainties; copied unchanged (see data/sources/README.md).",
        "[2] xraylib %s (Debian python3-xraylib), without uncertainties:" % xraylib.__version__,
        "    FluorYield: L1-L3 yields of M.O. Krause, J. Phys. Chem. Ref. Data 8",
        "    (1979) 307, L1 for Z 64-92 from J.L. Campbell, J. Phys. Chem. Ref.",
        "    Data 38 (2009) 1;  CosKronTransProb: Krause 1979, f12 and f13 for",
        "    Z 64-92 from Campbell 2009;  RadRate: fractional radiative rates of",
        "    J.H. Scofield, At. Data Nucl. Data Tables 14 (1974) 121, via Krause;",
        "    AugerRate: EADL97 non-radiative rates (S.T. Perkins et al., LLNL",
        "    UCRL-50400 Vol. 30, 1991), normalised per initial shell.",
        "",
        "Derived quantities",
        "r = (K-N + K-O + K-P) / (K-M) from RadRate [2].",
        "u = KLX/KLL, v = KXY/KLL from the K-shell AugerRate [2] (KLL: both final",
        "  holes in L; KLX: one; KXY: none).  Evaluated (empirical) values are",
        "  10-25 % higher than EADL's at low Z.",
        "nKLi = OmegaK * RadRate(K-Li) + (1 - OmegaK) * (holes made in Li per K",
        "  Auger event) with OmegaK of [1], then rescaled so that nKL1 + nKL2 +",
        "  nKL3 = nKL of table 1; the factor lies between %.4f and %.4f."
        % (min(scales), max(scales)),
        "Omega1-3, f12, f13, f23: FluorYield and CosKronTransProb [2].",
        "Line shares: RadRate [2] of the line within its subshell (sum of the",
        "  single lines for L1-O2,3, L1-P2,3, L3-N4,5, L3-O4,5; xraylib's group",
        "  rate where only the group is listed).",
        "",
        "Assumptions (assigned uncertainties, not literature values)",
    ]
    lines += ASSUMED
    missing = notes["missing"]
    lines += [
        "",
        "Elements without a row (no data in the sources; the program warns):",
    ]
    for t in range(1, 6):
        lines.append("  table %d: %s" % (t, "Z " + ranges(missing[t]) if missing[t] else "none"))
    lines.append("  (table 2: xraylib has no L-subshell yields below Z 12, no f12 above Z 96)")
    return ["; " + l if l else ";" for l in lines]


def render(tables, notes):
    out = header(notes)
    for t in range(1, 6):
        title, columns = HEADINGS[t]
        rows = tables[t]
        widths = [max(len(c), *(len(r[i]) for r in rows)) for i, c in enumerate(columns)]
        widths[0] = 3
        out.append(";")
        out.append("; " + title)
        names = ["; Z"] + columns[1:]  # "; Z" is as wide as the Z column
        out.append(" ".join(c.ljust(w) for c, w in zip(names, widths)).rstrip())
        for row in rows:
            out.append(" ".join(cell.ljust(w) if i else cell.rjust(w)
                                for i, (cell, w) in enumerate(zip(row, widths))).rstrip())
        out.append("END")
    for line in out:
        if len(line) > 200:
            raise AssertionError("line too long for the reader: " + line)
    return "\n".join(out) + "\n"


def main(argv):
    tables, notes = build(read_radlist(RADLIST))
    text = render(tables, notes)
    if len(argv) >= 2 and argv[0] == "--check":
        with open(argv[1], encoding="ascii", newline="") as stream:
            same = stream.read() == text
        if not same:
            sys.stderr.write("%s differs from the regenerated file\n" % argv[1])
        return 0 if same else 1
    target = argv[0] if argv else os.path.join(ROOT, "data", "TARVELIN.101")
    with open(target, "w", encoding="ascii", newline="\n") as stream:
        stream.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
