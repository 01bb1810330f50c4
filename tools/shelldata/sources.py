"""The sources in data/sources/, read as written, and what is known of the
xraylib that the tables are built from."""

import os

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(HERE)
SOURCES = os.path.join(ROOT, "data", "sources")
RADLIST = os.path.join(SOURCES, "radlist-atomic-data.dat")
KRAUSE = os.path.join(SOURCES, "krause1979-yields.csv")
POINTS = os.path.join(SOURCES, "reference-points.csv")

# Above this atomic number the EADL K-shell Auger rates in xraylib 4.0.0 are
# cut short (fewer channels, renormalised, KXY missing), so the K Auger
# quantities there are extrapolated or carried over (see the bands).
AUGER_LAST_COMPLETE_Z = 87
AUGER_FIT_ZS = range(78, 88)

# Where a value and its uncertainty digits touch inside one field (omega_K of
# Z 8 and 9: "0.005812"), the value has this many decimals, as the fields of
# the neighbouring elements do ("0.0035 9", "0.0152 8").
TOUCHING_DECIMALS = 4


class Source:
    """A RADLIST field: the value and its uncertainty digits as written;
    `touching` the field as written where the two touch, else None."""

    def __init__(self, value, digits, touching=None):
        self.value_text = value
        self.digits = digits
        self.touching = touching
        self.value = float(value)
        decimals = len(value.split(".")[1]) if "." in value else 0
        self.uncertainty = int(digits) * 10.0 ** -decimals if digits else None

    def text(self):
        return "%s(%s)" % (self.value_text, self.digits)


def radlist_field(card, first, last):
    """The Source in columns first..last (1-based) of a card, or None."""
    parts = card[first - 1:last].split()
    if not parts:
        return None
    if len(parts) == 1 and "." in parts[0]:
        whole, decimals = parts[0].split(".")
        if len(decimals) > TOUCHING_DECIMALS:
            return Source(whole + "." + decimals[:TOUCHING_DECIMALS],
                          decimals[TOUCHING_DECIMALS:], parts[0])
    return Source(parts[0], parts[1] if len(parts) > 1 else None)


def read_radlist(path):
    """Z -> {omegaK, omegaL, nKL, x, y: Source}."""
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


def touching_fields(radlist):
    """[(Z, quantity, Source)] of the fields read by the touching rule."""
    return [(z, name, field) for z, entry in sorted(radlist.items())
            for name, field in sorted(entry.items()) if field is not None and field.touching]


def present(field):
    """The field is there with its uncertainty."""
    return field is not None and bool(field.digits)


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
