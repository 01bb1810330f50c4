"""Where xraylib's L-shell yields are mended from the Krause 1979 table [3]
that it says it carries, and the differences from that table that are kept.
Every claim the header makes about them is checked here."""

from generated_file import ranges

from .layout import Z_FIRST, Z_LAST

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
     " 0.482 (table: 0.33, 0.39, 0.45). Kept, with the rules below."),
    ({"Omega2": "22-30"},
     "14-45 % below the table: values for the solid, where the L2-L3M4,5"
     " Coster-Kronig transition of the 3d metals is open. Kept: the consistency"
     " scaling sets their level, they keep only the share of L2 among the"
     " subshells."),
]


def same(a, b):
    return a is not None and b is not None and abs(a - b) <= 1e-9 * max(abs(a), abs(b))


def mend(data, krause, notes):
    """data: Z -> the six L quantities as xraylib has them (Z_FIRST to
    Z_LAST + 1), mended in place: KRAUSE_FIXES applied and f23 shifted beyond
    the table's end. notes["fixes"] gets (quantity, Z, xraylib's, the
    file's) of every mended value."""
    for z in F23_SHIFT_CHECKED:
        if not same(data[z]["f23"], krause[z - 1].get("f23")):
            raise AssertionError("xraylib f23 of Z %d is not the table's of Z %d" % (z, z - 1))
    fixes = []
    for quantity, where in KRAUSE_FIXES.items():
        for z in where:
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
    check_kept(data, krause)
    return data


def check_kept(data, krause):
    """The mended data differ from the Krause table just where KEPT says."""
    kept = {}
    for z in range(Z_FIRST, Z_LAST + 1):
        for quantity, value in data[z].items():
            table = krause.get(z, {}).get(quantity)
            if table is not None and value is not None and not same(value, table):
                kept.setdefault(quantity, []).append(z)
    expected = {quantity: where for group, _ in KEPT for quantity, where in group.items()}
    found = {quantity: ranges(where) for quantity, where in kept.items()}
    if found != expected:
        raise AssertionError("differences from the Krause table: %r, listed: %r" % (found, expected))
