"""What TARVELIN.101 holds: the elements, the five tables and their
columns, and the L lines of tables 3 to 5."""

Z_FIRST, Z_LAST = 6, 98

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
LINE_TABLES = {3: "L1", 4: "L2", 5: "L3"}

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
# Column names that are not the quantity's name in the reference points.
QUANTITY = {"<OmegaL>": "OmegaL"}


def quantity_texts(tables):
    """(quantity, Z) -> text of the built tables."""
    texts = {}
    for t, (_, columns) in HEADINGS.items():
        for row in tables[t]:
            for name, text in zip(columns[1:], row[1:]):
                texts[(QUANTITY.get(name, name), int(row[0]))] = text
    return texts


def column_uppers(table, name):
    """The upper subshells of a line-share column ("L2-O4" -> ["O4"])."""
    label = name.split("-")[1].replace(",", "")
    for key, uppers in L_LINES[LINE_TABLES[table]]:
        if key == label:
            return uppers
    raise AssertionError(name)
