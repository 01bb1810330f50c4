#!/usr/bin/python3
"""Builds the atomic shell data file TARVELIN.101 (five tables, Z 6 to 98).

Sources, all in data/sources/ except xraylib:
  radlist-atomic-data.dat   K-shell data and the mean L yield <OmegaL>, with
                            uncertainties (table 1);
  krause1979-yields.csv     the Krause 1979 yield table, against which the
                            yields that xraylib carries from it are checked
                            and mended;
  reference-points.csv      measured and evaluated points: r at Z 31-33, and
                            the points that the uncertainties must cover;
  Debian's python3-xraylib  L-subshell and Coster-Kronig yields, radiative
                            rates and K-shell Auger rates.
Every number gets an uncertainty, from the source where it has one, else by
one of the rules of ASSUMED, which the file's header repeats word for word.
Table 2's yields are then made consistent with table 1's <OmegaL>
(consistent_yields; the header states the rule).

Usage:
    /usr/bin/python3 tools/make_shell_data.py [OUTPUT]     (default data/TARVELIN.101)
    /usr/bin/python3 tools/make_shell_data.py --check FILE
    /usr/bin/python3 tools/make_shell_data.py --scan [FILE]

--check regenerates the file in memory and compares it with FILE byte for
byte: exit status 0 when equal, 1 when not.  --scan runs the column scan
(every column against Z, for steps and zeros that are not physics) over
FILE, or over the regenerated tables without FILE, and prints what it finds;
exit status 1 when a finding is not among the explained ones (EXPLAINED).
Generating and --check run the scan too and fail on an unexplained finding.
Without xraylib the exit status is 77 (the test suite's "skipped").  The
output depends only on the sources, so a rerun gives the same bytes.
"""

import math
import os
import re
import sys
from decimal import Decimal, ROUND_CEILING, ROUND_HALF_EVEN

from generated_file import check_or_write

SKIPPED = 77

try:
    import xraylib
except ImportError:
    sys.stderr.write("make_shell_data.py: python3-xraylib is missing "
                     "(Debian: apt-get install python3-xraylib; it installs for /usr/bin/python3)\n")
    sys.exit(SKIPPED)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SOURCES = os.path.join(ROOT, "data", "sources")
RADLIST = os.path.join(SOURCES, "radlist-atomic-data.dat")
KRAUSE = os.path.join(SOURCES, "krause1979-yields.csv")
POINTS = os.path.join(SOURCES, "reference-points.csv")
Z_FIRST, Z_LAST = 6, 98

# Above this atomic number the EADL K-shell Auger rates in xraylib 4.0.0 are
# cut short (fewer channels, renormalised, KXY missing), so the K Auger
# quantities there are extrapolated or carried over (see ASSUMED).
AUGER_LAST_COMPLETE_Z = 87
AUGER_FIT_ZS = range(78, 88)

# Relative uncertainty bands: [(upper limit exclusive, fraction), ...], None
# for the rest.
OMEGA1_FLOOR = [(30, 0.40), (40, 0.25), (None, 0.15)]
OMEGA23_FLOOR = [(25, 0.30), (30, 0.20), (None, 0.10)]
F12_BANDS = [(64, 0.40), (None, 0.30)]
F13_F23_BANDS = [(40, 0.30), (None, 0.20)]
UV_BANDS = [(30, 0.25), (50, 0.15), (None, 0.10)]
R_BANDS = [(50, 0.10), (None, 0.05)]
R_EADL_RELATIVE = 0.25
# The written yields of table 2 keep this many significant digits at least,
# so that rounding moves their effective yield by less than 0.5 %.
OMEGA_DIGITS = 3

# The assumed rules, as the header states them.  Relative uncertainties are
# fractions of the value.  "{...}" fields are filled in from the data.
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
    "r: 10 % relative for Z < 50, 5 % for Z >= 50; Z 31-33: 25 % on the",
    "  EADL97 values.  Where xraylib lists no K-N, K-O or K-P line (Z <= 30),",
    "  r = 0 with uncertainty 0 (no p electron beyond the M shell).",
    "u, v (EADL): 25 % relative for Z < 30 (v: {v_low}, see Widened below),",
    "  15 % for Z 30-49, 10 % for Z >= 50.  For Z 88-98, where xraylib's EADL",
    "  K Auger rates are incomplete, u and v are the least-squares straight",
    "  line through the EADL values of Z 78-87, with 20 % relative uncertainty.",
    "n_KL1, n_KL2, n_KL3: relative uncertainty of n_KL combined in quadrature",
    "  with 10 % (n_KL1) or 5 % (n_KL2, n_KL3) for the split among the",
    "  subshells.  For Z 88-98 the Auger part of the split uses the K Auger",
    "  rates of Z 87.",
    "Omega1, Omega2, Omega3: see Consistency above; the floors there are",
    "  assumed: Omega1 40 % below Z 30, 25 % at Z 30-39, 15 % from Z 40;",
    "  Omega2 and Omega3 30 % below Z 25, 20 % at Z 25-29, 10 % from Z 30.",
    "f12: 40 % relative for Z < 64, 30 % for Z >= 64 (Z 41-49: {f12_mid}, see",
    "  Widened below).",
    "f13, f23: 30 % relative for Z < 40, 20 % for Z >= 40.",
    "f23 where neither source has one (Z < 28): 0 with 0.1 absolute",
    "  uncertainty (the L2-L3 transfer is open in the solid for many of these",
    "  elements; its size is unknown).",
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

# ---- mended data --------------------------------------------------------

# Yields that xraylib takes from Krause 1979 but carries wrongly: at these Z
# the table's value is used.  Each entry but f23 (shifted, so equal where
# the table's f23 stays level) is checked to differ from xraylib, and the
# header states each with both numbers.
KRAUSE_FIXES = {
    "Omega1": [12, 77],
    "Omega2": [15],
    "Omega3": [12, 15, 70],
    "f12": [77],
    "f23": list(range(28, 95)),
}
FIX_NOTES = [
    (["Omega1"], [12], "(Z 13: 2.6E-5 in both)."),
    (["Omega3"], [12], "(Omega2 of Z 12 is 1.2E-3 in both: an exponent lost)."),
    (["Omega2", "Omega3"], [15], "(Z 14: 3.7E-4 and 3.8E-4; Z 16: 2.6E-4)."),
    (["Omega3"], [70], "(Z 69, 71: 0.201, 0.220 in both)."),
    (["Omega1", "f12"], [77], "(Omega1 of Z 76, 78: 0.130, 0.114); at Z 75-76 xraylib"
     " carries the table's Omega1 and f12, as Z 77 now does."),
]
# Beyond the end of the Krause table (Z 94) xraylib's f23 is taken one Z up,
# by the shift that the table shows at Z 29-93.
F23_SHIFT_CHECKED = range(29, 94)
F23_SHIFTED = [95, 96]

# Differences from the Krause table that are kept, with the reason; the tool
# fails when xraylib differs elsewhere, so that the list stays complete.
KEPT = [
    ({"Omega1": "64-74, 79-94", "f12": "65-74, 78-94", "f13": "64-94"},
     "xraylib's L1 data of Z 64-92 are Campbell 2009's [2], the later evaluation;"
     " at Z 93-94 they are not Krause's either, and xraylib's f13 of Z 75-77 is"
     " 0.482 (table: 0.33, 0.39, 0.45).  Kept, with the rules below."),
    ({"Omega2": "22-30"},
     "14-45 % below the table: values for the solid, where the L2-L3M4,5"
     " Coster-Kronig transition of the 3d metals is open.  Kept: the consistency"
     " scaling sets their level, they keep only the share of L2 among the"
     " subshells."),
]

# Where a reference point lies farther from the file's value than the file's
# uncertainty, the rule of that quantity is widened over this Z range (the
# part of the rule the point speaks for) to cover it.  A point outside the
# file's uncertainty without an entry here stops the tool.
WIDENINGS = {
    ("f12", 44): (41, 49, "Krause's f12 is one value, 0.10, from Z 41 to 49 (between "
                          "its cut-offs at Z 41 and 50)"),
    ("v", 24): (Z_FIRST, 29, "the band of the u, v rule below Z 30"),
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


def electrons(z, subshell):
    shell = const(subshell + "_SHELL")
    return (call(xraylib.ElectronConfig, z, shell) or 0.0) if shell is not None else 0.0


def occupied(z, subshell):
    return electrons(z, subshell) > 0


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


# ---- the L-shell arithmetic ----------------------------------------------

def effective_yield(n, w, f):
    """L X-rays per L vacancy for the primary vacancies n = (n1, n2, n3),
    yields w and Coster-Kronig yields f = (f12, f13, f23): the program's
    L-subshell arithmetic (the vacancies finally filled in L2 and L3 after
    the transfers), summed in its order."""
    n1, n2, n3 = n
    w1, w2, w3 = w
    f12, f13, f23 = f
    b2 = (f12 * n1) + n2
    b3 = ((f13 * n1) + n3) + (f23 * b2)
    return ((w1 * n1 + w2 * b2) + w3 * b3) / ((n1 + n2) + n3)


def solve(matrix, rhs):
    """Gaussian elimination for a small system; None when it is singular."""
    n = len(rhs)
    a = [list(row) + [r] for row, r in zip(matrix, rhs)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda i: abs(a[i][col]))
        if abs(a[pivot][col]) < 1e-300:
            return None
        a[col], a[pivot] = a[pivot], a[col]
        for i in range(n):
            if i != col:
                factor = a[i][col] / a[col][col]
                a[i] = [x - factor * y for x, y in zip(a[i], a[col])]
    return [a[i][n] / a[i][i] for i in range(n)]


def quadrature_factor(w, f):
    """The largest (X1 + X2 + X3) / |X| over every vacancy distribution, X_i
    the L_i X-rays: how much the program's independent quadrature over the
    subshells (u |X| for one relative uncertainty u of all three yields)
    falls short of a fully correlated relative uncertainty u of the L X-ray
    total (u (X1 + X2 + X3)).  X runs over the cone spanned by what one L1,
    one L2 and one L3 vacancy give; the largest ratio is at the point of the
    cone nearest the direction (1, 1, 1), found face by face.  1 <= k <= sqrt 3."""
    w1, w2, w3 = w
    f12, f13, f23 = f
    spans = [(w1, w2 * f12, w3 * (f13 + f23 * f12)), (0.0, w2, w3 * f23), (0.0, 0.0, w3)]
    best = 1.0
    for mask in range(1, 8):
        face = [spans[i] for i in range(3) if mask >> i & 1]
        gram = [[sum(p * q for p, q in zip(a, b)) for b in face] for a in face]
        weights = solve(gram, [sum(a) for a in face])
        if weights is None or min(weights) < 0:
            continue
        x = [sum(c * a[j] for c, a in zip(weights, face)) for j in range(3)]
        norm = math.sqrt(sum(v * v for v in x))
        if norm > 0:
            best = max(best, sum(x) / norm)
    return best


# ---- number texts -------------------------------------------------------

def concise(value, uncertainty, digits=None):
    """value(uncertainty) with two significant digits of the uncertainty, the
    value rounded to the same place (or, with `digits`, to at least that many
    significant digits of the value); exponent form for very small numbers."""
    if uncertainty == 0:
        if value == 0:
            return "0(0)"
        return "%s(0)" % Decimal(repr(value)).normalize().to_eng_string()
    du = Decimal(repr(uncertainty))
    dv = Decimal(repr(value))
    place = du.adjusted() - 1
    count = du.scaleb(-place).to_integral_value(ROUND_HALF_EVEN)
    if count >= 100:
        place += 1
    if digits is not None and value != 0:
        place = min(place, dv.adjusted() - (digits - 1))
    count = du.scaleb(-place).to_integral_value(ROUND_HALF_EVEN)
    rounded = dv.quantize(Decimal(1).scaleb(place), rounding=ROUND_HALF_EVEN)
    if place >= -7 or rounded == 0:
        if place > 0:
            raise ValueError("uncertainty too large for the notation: %r" % uncertainty)
        return "%s(%d)" % (format(rounded, "f"), count)
    exponent = rounded.adjusted()
    mantissa = rounded.scaleb(-exponent).quantize(Decimal(1).scaleb(place - exponent))
    return "%s(%d)E%d" % (format(mantissa, "f"), count, exponent)


def parse_text(text):
    """(value, uncertainty, unit of the last digit) of a concise text, the
    numbers exactly as written."""
    mantissa, _, rest = text.partition("(")
    count, _, exponent = rest.partition(")")
    shift = int(exponent[1:]) if exponent.startswith("E") else 0
    dv = Decimal(mantissa)
    place = dv.as_tuple().exponent + shift
    return dv.scaleb(shift), Decimal(int(count)).scaleb(place), Decimal(1).scaleb(place)


def written_value(text):
    """The value of a concise text, exactly as the file states it."""
    return parse_text(text)[0]


def written(text):
    return float(written_value(text))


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


def relative(value, fraction, digits=None):
    return concise(value, abs(value) * fraction, digits)


def percent_up(fraction):
    """A fraction rounded up to a whole per cent."""
    return float(Decimal(repr(fraction * 100)).to_integral_value(ROUND_CEILING)) / 100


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


KRAUSE_COLUMNS = ["omegaK", "Omega1", "Omega2", "Omega3", None, "f12", "f13", "f23"]


def read_krause(path):
    """Z -> {quantity: value} of the Krause table: after the comment lines
    ("//"), data row n is Z = n; empty fields are left out."""
    data = {}
    with open(path, encoding="ascii") as stream:
        rows = [line.rstrip("\r\n") for line in stream if not line.startswith("//")]
    for z, row in enumerate(rows, start=1):
        fields = [f.strip() for f in row.split(",")]
        data[z] = {name: float(text) for name, text in zip(KRAUSE_COLUMNS, fields)
                   if name is not None and text}
    return data


def read_points(path):
    """[(Z, quantity, value, uncertainty or None, source)]"""
    points = []
    with open(path, encoding="ascii") as stream:
        for line in stream:
            if line.startswith("#") or not line.strip():
                continue
            z, quantity, value, uncertainty, source = line.rstrip("\n").split(",", 4)
            points.append((int(z), quantity, float(value),
                           float(uncertainty) if uncertainty else None, source))
    return points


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


def ranges(numbers):
    """[6, 7, 8, 11] -> '6-8, 11'"""
    numbers = sorted(numbers)
    out, start = [], None
    for i, n in enumerate(numbers):
        if start is None:
            start = n
        if i + 1 == len(numbers) or numbers[i + 1] != n + 1:
            out.append(str(start) if start == n else "%d-%d" % (start, n))
            start = None
    return ", ".join(out) if out else "none"


def xraylib_l_data(z):
    """Omega1-3 and f12, f13, f23 as xraylib 4.0.0 has them (None: no data)."""
    data = {}
    for name, shell in (("Omega1", "L1"), ("Omega2", "L2"), ("Omega3", "L3")):
        data[name] = call(xraylib.FluorYield, z, const(shell + "_SHELL"))
    for name, trans in (("f12", "FL12"), ("f13", "FL13"), ("f23", "FL23")):
        data[name] = call(xraylib.CosKronTransProb, z, const(trans + "_TRANS"))
    return data


def same(a, b):
    return a is not None and b is not None and abs(a - b) <= 1e-9 * max(abs(a), abs(b))


def mended_l_data(krause, notes):
    """Z -> the six L quantities: xraylib's, with KRAUSE_FIXES applied and f23
    shifted beyond the table's end; checks every claim the header makes."""
    data = {z: xraylib_l_data(z) for z in range(Z_FIRST, Z_LAST + 2)}
    for z in F23_SHIFT_CHECKED:
        if not same(data[z]["f23"], krause[z - 1].get("f23")):
            raise AssertionError("xraylib f23 of Z %d is not the table's of Z %d" % (z, z - 1))
    fixes = []
    for quantity, zs in KRAUSE_FIXES.items():
        for z in zs:
            before, after = data[z][quantity], krause[z][quantity]
            if same(before, after) and quantity != "f23":
                raise AssertionError("%s of Z %d: xraylib agrees with the table" % (quantity, z))
            fixes.append((quantity, z, before, after))
    for quantity, z, _, after in fixes:
        data[z][quantity] = after
    for z in F23_SHIFTED:
        fixes.append(("f23", z, data[z]["f23"], data[z + 1]["f23"]))
    for z in F23_SHIFTED:
        data[z]["f23"] = data[z + 1]["f23"]
    notes["fixes"] = fixes
    kept = {}
    for z in range(Z_FIRST, Z_LAST + 1):
        for quantity, value in data[z].items():
            table = krause.get(z, {}).get(quantity)
            if table is not None and value is not None and not same(value, table):
                kept.setdefault(quantity, []).append(z)
    expected = {quantity: where for group, _ in KEPT for quantity, where in group.items()}
    found = {quantity: ranges(zs) for quantity, zs in kept.items()}
    if found != expected:
        raise AssertionError("differences from the Krause table: %r, listed: %r" % (found, expected))
    return data


def build(radlist, krause, points, widened):
    notes = {"missing": {1: [], 2: [], 3: [], 4: [], 5: []}, "scale": [], "rows": {}}
    fit_u = [(z, k_auger(z)[1]["KLX"] / k_auger(z)[1]["KLL"]) for z in AUGER_FIT_ZS]
    fit_v = [(z, k_auger(z)[1]["KXY"] / k_auger(z)[1]["KLL"]) for z in AUGER_FIT_ZS]
    r_eadl = {z: value for z, quantity, value, _, _ in points if quantity == "r"}
    l_data = mended_l_data(krause, notes)
    tables = {1: [], 2: [], 3: [], 4: [], 5: []}

    def rule(quantity, z, bands):
        for (name, _), (first, last, rel) in widened.items():
            if name == quantity and first <= z <= last:
                return rel
        return z_band(z, bands)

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
        if z in r_eadl:
            t_r = relative(r_eadl[z], R_EADL_RELATIVE)
        elif kn > 0 and km > 0:
            t_r = relative(kn / km, z_band(z, R_BANDS))
        elif z <= 30:
            t_r = "0(0)"
        else:
            raise AssertionError("no K-N line at Z %d and no EADL value for r" % z)
        if z <= AUGER_LAST_COMPLETE_Z:
            groups = k_auger(z)[1]
            u = groups["KLX"] / groups["KLL"]
            v = groups["KXY"] / groups["KLL"]
            rel_u, rel_v = rule("u", z, UV_BANDS), rule("v", z, UV_BANDS)
        else:
            u, v, rel_u, rel_v = line_fit(fit_u, z), line_fit(fit_v, z), 0.20, 0.20
        tables[1].append([str(z), omega_k.text(), t_omega_l, t_nkl, t_x, t_y, t_r,
                          relative(u, rel_u), relative(v, rel_v)])

        # Table 2
        l = l_data[z]
        if None in (l["Omega1"], l["Omega2"], l["Omega3"], l["f12"], l["f13"]):
            notes["missing"][2].append(z)
        else:
            scale = nkl_value / raw_sum
            notes["scale"].append((z, scale))
            t_n = []
            for i, share_rel in enumerate((0.10, 0.05, 0.05)):
                value = raw[i] * scale
                t_n.append(concise(value, value * (nkl_rel ** 2 + share_rel ** 2) ** 0.5))
            t_f = [relative(l["f12"], rule("f12", z, F12_BANDS)),
                   relative(l["f13"], rule("f13", z, F13_F23_BANDS))]
            if l["f23"] is None:
                if krause.get(z, {}).get("f23") is not None or z >= 28:
                    raise AssertionError("f23 of Z %d left out" % z)
                t_f.append(concise(0.0, 0.1))
            else:
                t_f.append(relative(l["f23"], rule("f23", z, F13_F23_BANDS)))
            t_w = consistent_yields(z, omega_l, [written(t) for t in t_n],
                                    [l["Omega1"], l["Omega2"], l["Omega3"]],
                                    [written(t) for t in t_f], notes)
            tables[2].append([str(z)] + t_n + t_w + t_f)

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


def consistent_yields(z, omega_l, n, w, f, notes):
    """Omega1-3 of table 2 as texts: w scaled by the common factor c that
    makes their effective yield for the L vacancies of one K vacancy equal to
    <OmegaL>, with the uncertainty rule that the header states under
    "Consistency"."""
    w_floor = [z_band(z, OMEGA1_FLOOR), z_band(z, OMEGA23_FLOOR), z_band(z, OMEGA23_FLOOR)]
    k = quadrature_factor(w, f)
    before = effective_yield(n, w, f)
    if omega_l is not None and omega_l.digits and omega_l.value > 0:
        c = omega_l.value / before
        common = math.sqrt((omega_l.uncertainty / omega_l.value) ** 2 + (1.0 - 1.0 / c) ** 2)
    else:
        c, common = 1.0, 0.0
    rel = [max(floor, k * common) for floor in w_floor]
    texts = [relative(c * value, r, OMEGA_DIGITS) for value, r in zip(w, rel)]
    notes["rows"][z] = {"c": c, "k": k,
                        "before": before / omega_l.value if c != 1.0 else None,
                        "after": effective_yield(n, [written(t) for t in texts], f) / omega_l.value
                        if c != 1.0 else None}
    return texts


def quantity_texts(tables):
    """(quantity, Z) -> text of the built tables."""
    texts = {}
    for t, (_, columns) in HEADINGS.items():
        for row in tables[t]:
            for name, text in zip(columns[1:], row[1:]):
                texts[(QUANTITY.get(name, name), int(row[0]))] = text
    return texts


def point_distances(tables, points):
    """(quantity, Z, file text, distance of the point, file value, file
    uncertainty) for every reference point of a quantity that the tables
    hold, r (a source, not a check) left out."""
    texts = quantity_texts(tables)
    for z, quantity, value, _, _ in points:
        text = texts.get((quantity, z))
        if text is not None and quantity != "r":
            file_value, file_unc, _ = (float(x) for x in parse_text(text))
            yield quantity, z, text, abs(value - file_value), file_value, file_unc


def widenings(tables, points):
    """The widened rules that the reference points ask for: {(quantity, Z of
    the point): (first Z, last Z, relative uncertainty)}."""
    result = {}
    for quantity, z, text, distance, file_value, file_unc in point_distances(tables, points):
        if distance > file_unc:
            if (quantity, z) not in WIDENINGS:
                raise AssertionError("%s of Z %d: the point lies %g from %s, outside its uncertainty"
                                     % (quantity, z, distance, text))
            first, last, _ = WIDENINGS[(quantity, z)]
            result[(quantity, z)] = (first, last, percent_up(distance / file_value))
    return result


def covered(tables, points):
    """Every reference point within the file's uncertainty of the file's value."""
    for quantity, z, text, distance, _, file_unc in point_distances(tables, points):
        if distance > file_unc * (1 + 1e-12):
            raise AssertionError("%s of Z %d: %s does not cover the point" % (quantity, z, text))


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
QUANTITY = {"<OmegaL>": "OmegaL"}


# ---- the column scan ----------------------------------------------------

# A step: the change from Z-1 to Z differs from the changes of its
# neighbours (the median over Z-3..Z+3) by more than this factor, beyond the
# rounding of the two written values.
STEP_TOLERANCE = 0.12
STEP_REACH = 3
# The first values after a column's zeros grow with the electrons of a
# filling shell (1, 2, 3 ...), faster than any trend: not scanned for steps.
ONSET_VALUES = 3
LINE_TABLES = (3, 4, 5)
KRAUSE_DERIVED = ("Omega1", "Omega2", "Omega3", "f12", "f13", "f23")


def column_uppers(table, name):
    """The upper subshells of a line-share column ("L2-O4" -> ["O4"])."""
    sub = {3: "L1", 4: "L2", 5: "L3"}[table]
    label = name.split("-")[1].replace(",", "")
    for key, uppers in L_LINES[sub]:
        if key == label:
            return uppers
    raise AssertionError(name)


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


def configuration_changes():
    """Z -> what changes in the ground-state configuration (xraylib
    ElectronConfig) from Z-1 to Z beyond one more electron in the filling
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


def scan(tables, krause):
    """Findings [(table, column, Z, kind, text)] of the column scan over the
    text tables {table: rows}."""
    findings = []
    changes = configuration_changes()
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


def zs(text):
    """'12-27, 30' -> {12, ..., 27, 30}"""
    out = set()
    for part in text.split(","):
        first, _, last = part.strip().partition("-")
        out.update(range(int(first), int(last or first) + 1))
    return out


# What the scan finds and is physics, or a source's feature checked and kept:
# (table, columns, kinds, Z, reason).
EXPLAINED = [
    (1, "<OmegaL>", "assumed zero", "6-10",
     "no M electron, so no L X-ray: 0 is physics; the 0.0010 is the assumption's"),
    (1, "<OmegaL>", "assumed zero", "11-12",
     "RADLIST writes 0.0 without uncertainty; 0(10) covers Krause's 1.2E-3 at Z 12"),
    (1, "<OmegaL>", "step", "25",
     "RADLIST's values as published: 0.0026(9) at Z 24, 0.0047(7) at Z 25"),
    (1, "r", "step", "34",
     "EADL97 (Z 31-33) gives way to Scofield (from Z 34); Scofield's r of Z 33, "
     "0.0370, lies within the 25 % of EADL's 0.0301"),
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
     "neither source has an f23 below Z 28: 0 with 0.1 (an assumption)"),
    (2, "f23", "step", "96",
     "f23 of Z 95-96 taken one Z up (Mended); the table's rise to Z 94 ends"),
    (4, "L2-O4", "share", "55-56",
     "Scofield's rates list L2-O4 for Cs and Ba, whose ground state holds no 5d "
     "electron; kept (3E-5 and 9E-5 of L2)"),
    (4, "L2-O4", "step", "83",
     "Scofield's table as carried by xraylib (0.0180, 0.0175, 0.0216 at Z 81-83)"),
    (4, "L2-P1", "assumed zero", "55-56",
     "xraylib lists no L2-P1 line for Cs and Ba (6s electrons): 0 with 0.001 "
     "(an assumption)"),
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


# ---- the file -----------------------------------------------------------

def short(value):
    """A source number as the notes quote it: 1.2E-13, 0.0012, 0.145."""
    if value is None:
        return "none"
    if value != 0 and abs(value) < 0.01:
        return "{:E}".format(Decimal(repr(value)).normalize())
    return "%.4g" % value


def wrap(text, first="", rest="  ", width=74):
    words, lines, line = text.split(), [], first
    for word in words:
        if len(line) + len(word) + (1 if line.strip() else 0) > width and line.strip():
            lines.append(line)
            line = rest
        line += (" " if line.strip() else "") + word
    lines.append(line)
    return lines


def fix_lines(notes):
    fixes = {(q, z): (before, after) for q, z, before, after in notes["fixes"]}
    lines = []
    for quantities, where, remark in FIX_NOTES:
        parts = []
        for z in where:
            before = [short(fixes[(q, z)][0]) for q in quantities]
            after = [short(fixes[(q, z)][1]) for q in quantities]
            if len(set(before)) == 1 and len(set(after)) == 1:
                before, after = before[:1], after[:1]
            parts.append("Z %d: xraylib %s, table %s" % (z, " and ".join(before), " and ".join(after)))
        lines += wrap("%s %s %s" % (", ".join(quantities), "; ".join(parts), remark))
    f23 = [z for q, z in fixes if q == "f23" and z <= 94]
    lines += wrap("f23 Z %s: the table's values.  xraylib's f23 of Z %d-%d is the table's of"
                  " Z - 1 (checked at every Z); it has none at Z 28 (table %s), and %s at"
                  " Z 94 (table %s)."
                  % (ranges(f23), F23_SHIFT_CHECKED[0], F23_SHIFT_CHECKED[-1],
                     short(fixes[("f23", 28)][1]), short(fixes[("f23", 94)][0]),
                     short(fixes[("f23", 94)][1])))
    shifted = ["%s (xraylib's of Z %d; its own %s)" % (short(fixes[("f23", z)][1]), z + 1,
                                                       short(fixes[("f23", z)][0]))
               for z in F23_SHIFTED]
    lines += wrap("f23 Z %s, beyond the table: %s, by the same shift."
                  % (ranges(F23_SHIFTED), " and ".join(shifted)))
    lines += wrap("r Z 31-33: EADL97's K-N over K-M [4], with 25 %: xraylib's Scofield"
                  " table lists no K-N line at Z 31, where Ga has a 4p electron, and"
                  " gives 0.0218 and 0.0370 at Z 32 and 33 (EADL97: 0.0161, 0.0301).")
    return lines


def consistency_lines(notes):
    rows = notes["rows"]
    scaled = sorted(z for z in rows if rows[z]["before"] is not None)
    unscaled = sorted(z for z in rows if rows[z]["before"] is None)
    low = [rows[z]["c"] for z in scaled if z < 25]
    high = [rows[z]["c"] for z in scaled if z >= 25]
    ks = [rows[z]["k"] for z in rows]
    afters = [rows[z]["after"] for z in scaled]
    text = [
        "The effective L fluorescence yield of table 2 for the L vacancies that one K"
        " vacancy leaves (nKL1, nKL2, nKL3 carried through the Coster-Kronig transfers"
        " as the program's L-subshell stage carries N(L1..3): B2 = f12 nKL1 + nKL2,"
        " B3 = f13 nKL1 + nKL3 + f23 B2, yield = (Omega1 nKL1 + Omega2 B2 + Omega3 B3)"
        " / (nKL1 + nKL2 + nKL3)) is made equal to <OmegaL> of table 1: Omega1, Omega2,"
        " Omega3 of a Z are the values above times one factor c = <OmegaL> / (their"
        " effective yield).  Z %s, where <OmegaL> is 0, are not scaled.  c lies between"
        " %.2f and %.2f at Z %d-24 and between %.3f and %.3f at Z 25-%d; each row of"
        " table 2 gives it in its comment (\"c=\").  As written (rounded), the effective"
        " yield is %.4f to %.4f times <OmegaL>."
        % (ranges(unscaled), min(low), max(low), scaled[0], min(high), max(high),
           scaled[-1], min(afters), max(afters)),
        "Why this distribution: <OmegaL> is one number per element that the program"
        " applies to every decay (N(L)*<OmegaL>); the one L vacancy distribution that"
        " belongs to the element alone is the one the filling of a K vacancy leaves,"
        " and it makes most of the L vacancies of an EC decay.  For other"
        " distributions (L capture, L conversion) the subshell route and"
        " N(L)*<OmegaL> may differ: by physics, no longer by the data.",
        "Uncertainties: u(Omega_i)/Omega_i = max(floor_i, k u_c), the floors those of"
        " the assumptions below, u_c = sqrt(u_rel(<OmegaL>)^2 + d^2) the relative"
        " uncertainty of the common factor, d = |1 - 1/c| the distance of the unscaled"
        " values from the written ones, relative to the written ones.  The common factor"
        " is fully correlated among Omega1..3, but the program adds the yield terms"
        " uOmega_i B_i of the L X-ray total in quadrature: u |X| for one relative u (X_i"
        " the L_i X-rays), where the correlated factor gives u_c (X1 + X2 + X3).  So u"
        " >= k u_c, k the largest (X1 + X2 + X3) / |X| over every vacancy distribution"
        " (N(L1), N(L2), N(L3) >= 0), 1 <= k <= sqrt 3; k lies between %.2f and %.2f and"
        " is in each row's comment (\"k=\").  The written yields keep three significant"
        " digits at least, so that rounding moves their effective yield by less than"
        " 0.5 %%." % (min(ks), max(ks)),
    ]
    lines = []
    for paragraph in text:
        lines += wrap(paragraph)
    return lines


def widened_lines(widened, points):
    lines = []
    for (quantity, z), (first, last, rel) in sorted(widened.items()):
        value, uncertainty, source = [p[2:] for p in points if p[0] == z and p[1] == quantity][0]
        stated = concise(value, uncertainty) if uncertainty else short(value)
        lines += wrap("%s Z %d-%d: %d %% relative, to cover %s %s of Z %d (%s) [4]; %s."
                      % (quantity, first, last, round(rel * 100), quantity, stated, z, source,
                         WIDENINGS[(quantity, z)][2]))
    lines += wrap("Every other point of [4] lies within the file's uncertainty of the file's"
                  " value (checked when the file is made): the empirical u of Z 24 (0.2692,"
                  " EADL's 0.2307 has 25 %) and the measured L-subshell data of Ru (Z 44)"
                  " and Ta (Z 73).")
    return lines


def kept_lines():
    lines = []
    for group, text in KEPT:
        where = "; ".join("%s Z %s" % item for item in group.items())
        lines += wrap("%s: %s" % (where, text))
    return lines


def header(notes, widened, points):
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
        "[3] data/sources/krause1979-yields.csv: the yield table of Krause 1979 as",
        "    reproduced in the NIST EPQ library (Krause1979.csv), copied unchanged.",
        "[4] data/sources/reference-points.csv: EADL97 r at Z 31-33, measured",
        "    L-subshell data of Ru and Ta, empirical u and v of Cr (sources there).",
        "",
        "Derived quantities",
        "r = (K-N + K-O + K-P) / (K-M) from RadRate [2], at Z 31-33 from [4].",
        "u = KLX/KLL, v = KXY/KLL from the K-shell AugerRate [2] (KLL: both final",
        "  holes in L; KLX: one; KXY: none).  Evaluated (empirical) values are",
        "  10-25 % higher than EADL's at low Z.",
        "nKLi = OmegaK * RadRate(K-Li) + (1 - OmegaK) * (holes made in Li per K",
        "  Auger event) with OmegaK of [1], then rescaled so that nKL1 + nKL2 +",
        "  nKL3 = nKL of table 1; the factor lies between %.4f and %.4f."
        % (min(scales), max(scales)),
        "Omega1-3, f12, f13, f23: FluorYield and CosKronTransProb [2], mended",
        "  where they differ from [3] (below); Omega1-3 then scaled (Consistency).",
        "Line shares: RadRate [2] of the line within its subshell (sum of the",
        "  single lines for L1-O2,3, L1-P2,3, L3-N4,5, L3-O4,5; xraylib's group",
        "  rate where only the group is listed).",
        "",
        "Mended: where xraylib differs from the table [3] it says it carries,",
        "the table's value is used:",
    ]
    lines += fix_lines(notes)
    lines += ["", "Kept differences from [3] (every other value of [2] agrees with it):"]
    lines += kept_lines()
    lines += ["", "Consistency of table 2 with <OmegaL>"]
    lines += consistency_lines(notes)
    lines += ["", "Assumptions (assigned uncertainties, not literature values)"]
    fields = {"v_low": "%d %%" % round(100 * widened[("v", 24)][2]),
              "f12_mid": "%d %%" % round(100 * widened[("f12", 44)][2])}
    for line in ASSUMED:
        for name, value in fields.items():
            line = line.replace("{%s}" % name, value)
        lines.append(line)
    lines += ["", "Widened, where a point of [4] lies outside the rule's uncertainty:"]
    lines += widened_lines(widened, points)
    missing = notes["missing"]
    lines += [
        "",
        "Elements without a row (no data in the sources; the program warns):",
    ]
    for t in range(1, 6):
        lines.append("  table %d: %s" % (t, "Z " + ranges(missing[t]) if missing[t] else "none"))
    lines.append("  (table 2: xraylib has no L-subshell yields below Z 12, no f12 above Z 96)")
    lines += [
        "",
        "Every column is scanned against Z for steps and zeros that are not",
        "physics (tools/make_shell_data.py --scan lists what it finds and why",
        "each is kept).",
    ]
    return ["; " + l if l else ";" for l in lines]


def render(tables, notes, widened, points):
    out = header(notes, widened, points)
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
            line = " ".join(cell.ljust(w) if i else cell.rjust(w)
                            for i, (cell, w) in enumerate(zip(row, widths)))
            if t == 2:
                info = notes["rows"][int(row[0])]
                line += " ; c=%.4f k=%.2f" % (info["c"], info["k"])
            out.append(line.rstrip())
        out.append("END")
    for line in out:
        if len(line) > 200:
            raise AssertionError("line too long for the reader: " + line)
    return "\n".join(out) + "\n"


def generate():
    radlist = read_radlist(RADLIST)
    krause = read_krause(KRAUSE)
    points = read_points(POINTS)
    tables, _ = build(radlist, krause, points, {})
    widened = widenings(tables, points)
    tables, notes = build(radlist, krause, points, widened)
    covered(tables, points)
    return tables, notes, widened, points, krause


def main(argv):
    if argv and argv[0] == "--scan":
        krause = read_krause(KRAUSE)
        tables = parse_file(argv[1]) if len(argv) >= 2 else generate()[0]
        lines, complete = scan_report(scan(tables, krause))
        sys.stdout.write("".join(line + "\n" for line in lines))
        return 0 if complete else 1
    tables, notes, widened, points, krause = generate()
    lines, complete = scan_report(scan(tables, krause))
    if not complete:
        sys.stderr.write("".join(line + "\n" for line in lines if line.endswith("NOT EXPLAINED")))
        sys.stderr.write("make_shell_data.py: the column scan finds what is not explained\n")
        return 1
    return check_or_write(render(tables, notes, widened, points), argv,
                          os.path.join(ROOT, "data", "TARVELIN.101"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
