"""Every uncertainty that the file assigns rather than takes from a source:
one table of bands (quantity, Z range, uncertainty, reason), read by the
tables and by the header, and the reference points the bands must cover."""

from collections import namedtuple

from generated_file import ranges

from .layout import HEADINGS, Z_FIRST, Z_LAST, quantity_texts
from .notation import parse_text, percent, percent_up

# quantities: the names the band holds for (a column of the file, or the
# rule that reads it: "x none" is x where RADLIST has none); first, last:
# the Z range, both included; relative: the relative standard uncertainty,
# or absolute: the absolute one, as the header writes it; reason: what the
# header gives as the reason, "" where the band is an assigned round number
# (the header's assumptions say so). A "~" in a reason keeps two words on
# one line of the header.
Band = namedtuple("Band", "quantities first last relative absolute reason")

BANDS = [
    Band(("<OmegaL> none",), 6, 12, None, "0.0010", "RADLIST's value at Z 13"),
    Band(("nKL none",), 6, 9, 0.01, None,
         "that sum and RADLIST's n_KL differ by less than 1 % at Z 10-17, by up to 2 % at"
         " higher Z"),
    Band(("y none",), 6, 9, None, "0.0025", "RADLIST's uncertainty at Z 10-98"),
    Band(("x none",), 6, 10, None, "0", "these atoms have no M-shell electron to fill a K vacancy"),
    Band(("r",), 6, 49, 0.10, None, ""),
    Band(("r",), 50, 98, 0.05, None, ""),
    Band(("r EADL97",), 31, 33, 0.25, None,
         "xraylib's Scofield table lists no K-N line at Z 31, where Ga has a 4p electron"),
    Band(("r none",), 6, 30, None, "0", "no p electron beyond the M shell"),
    Band(("u", "v"), 6, 29, 0.25, None, ""),
    Band(("u", "v"), 30, 49, 0.15, None, ""),
    Band(("u", "v"), 50, 98, 0.10, None, ""),
    Band(("u fit", "v fit"), 88, 98, 0.20, None, "xraylib's EADL K~Auger rates are incomplete"),
    Band(("nKL1 split",), 6, 98, 0.10, None, "the split among the subshells"),
    Band(("nKL2 split", "nKL3 split"), 6, 98, 0.05, None, "the split among the subshells"),
    Band(("Omega1 floor",), 6, 29, 0.40, None, ""),
    Band(("Omega1 floor",), 30, 39, 0.25, None, ""),
    Band(("Omega1 floor",), 40, 98, 0.15, None, ""),
    Band(("Omega2 floor", "Omega3 floor"), 6, 24, 0.30, None, ""),
    Band(("Omega2 floor", "Omega3 floor"), 25, 29, 0.20, None, ""),
    Band(("Omega2 floor", "Omega3 floor"), 30, 98, 0.10, None, ""),
    Band(("f12",), 6, 63, 0.40, None, ""),
    Band(("f12",), 64, 98, 0.30, None, ""),
    Band(("f13", "f23"), 6, 39, 0.30, None, ""),
    Band(("f13", "f23"), 40, 98, 0.20, None, ""),
    Band(("f23 none",), 6, 27, None, "0.1",
         "the L2-L3 transfer is open in the solid for many of these elements; its size is"
         " unknown"),
    Band(("share",), 6, 29, 0.10, None, ""),
    Band(("share",), 30, 98, 0.05, None, ""),
    Band(("small share",), 6, 29, 0.30, None, ""),
    Band(("small share",), 30, 98, 0.20, None, ""),
    Band(("unlisted share",), 6, 98, None, "0.001",
         "a line that xraylib does not list, where its upper subshells hold electrons"),
]
# A line share below this is a small share.
SMALL_SHARE = 0.01


def bands_of(quantity, bands=BANDS):
    """The bands of a quantity, by Z."""
    return sorted((b for b in bands if quantity in b.quantities), key=lambda b: b.first)


def band(quantity, z, bands=BANDS):
    """The band of a quantity that holds Z."""
    found = [b for b in bands_of(quantity, bands) if b.first <= z <= b.last]
    if len(found) != 1:
        raise AssertionError("%d bands of %s hold Z %d" % (len(found), quantity, z))
    return found[0]


def holds(quantity, z, bands=BANDS):
    return any(b.first <= z <= b.last for b in bands_of(quantity, bands))


def relative_at(quantity, z, widened=None, bands=BANDS):
    """The relative uncertainty of a quantity at Z: a widened rule's
    (see widenings) where one holds Z, else the band's."""
    for (name, _), (first, last, rel) in (widened or {}).items():
        if name == quantity and first <= z <= last:
            return rel
    return band(quantity, z, bands).relative


def absolute_at(quantity, z, bands=BANDS):
    return float(band(quantity, z, bands).absolute)


def z_span(b):
    return "Z %d-%d" % (b.first, b.last)


def z_upto(b):
    return "Z <= %d" % b.last


def z_below(b):
    return "Z < %d" % (b.last + 1)


def tiling(quantity, bands=BANDS):
    """The bands of a quantity, checked to cover Z_FIRST..Z_LAST one after
    the other, as a rule that speaks of "Z < 50" and "Z >= 50" must."""
    found = bands_of(quantity, bands)
    ends = [Z_FIRST - 1] + [b.last for b in found]
    if not found or [b.first for b in found] != [e + 1 for e in ends[:-1]] or ends[-1] != Z_LAST:
        raise AssertionError("the bands of %s do not cover Z %d-%d in turn"
                             % (quantity, Z_FIRST, Z_LAST))
    return found


# How a rule's bands read: "10 % relative for Z < 50, 5 % for Z >= 50" or
# "40 % below Z 30, 25 % at Z 30-39, 15 % from Z 40".
STYLES = {
    "for": ("%s relative for Z < %d", "%s for Z %d-%d", "%s for Z >= %d"),
    "for, bare": ("%s for Z < %d", "%s for Z %d-%d", "%s for Z >= %d"),
    "from": ("%s below Z %d", "%s at Z %d-%d", "%s from Z %d"),
}


def rule_text(quantity, style="for", widened=None, bands=BANDS):
    """The bands of a quantity as the header's assumptions write them, each
    band's words kept on one line of the header, with
    the widened rules of the quantities they hold: after the band it
    replaces ("(v: 35 %, see Widened below)"), or at the end for a part of a
    band ("(Z 41-49: 73 %, see Widened below)")."""
    found = tiling(quantity, bands)
    first, middle, last = STYLES[style]
    parts = [first % (percent(found[0].relative), found[1].first)]
    parts += [middle % (percent(b.relative), b.first, b.last) for b in found[1:-1]]
    parts.append(last % (percent(found[-1].relative), found[-1].first))
    parts = [part.replace(" ", "~") for part in parts]  # "Z < 50" on one line
    tail = ""
    for (name, _), (low, high, rel) in sorted((widened or {}).items()):
        if name not in found[0].quantities:
            continue
        whole = [i for i, b in enumerate(found) if (b.first, b.last) == (low, high)]
        if whole:
            parts[whole[0]] += " (%s: %s, see Widened below)" % (name, percent(rel))
        else:
            tail += " (Z %d-%d: %s, see Widened below)" % (low, high, percent(rel))
    return ", ".join(parts) + tail


# ---- the reference points the bands must cover --------------------------

# Where a reference point lies farther from the file's value than the file's
# uncertainty, the rule of that quantity is widened over this Z range (the
# part of the rule the point speaks for) to cover it.  A point outside the
# file's uncertainty without an entry here stops the tool.
WIDENINGS = {
    ("f12", 44): (41, 49, "Krause's f12 is one value, 0.10, from Z 41 to 49 (between "
                          "its cut-offs at Z 41 and 50)"),
    ("v", 24): (Z_FIRST, 29, "the band of the u, v rule below Z 30"),
}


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


def check_used(used, rows, bands=BANDS):
    """used: {quantity: Zs where the tables took its band}; rows: {table:
    Zs of its rows}. A band of a rule for missing data ("x none") must hold
    just the Z where the rule was taken, of those the column's table has a
    row for, so that the header's Z range is the one the tables show."""
    for b in bands:
        for quantity in b.quantities:
            if quantity.endswith(" none"):
                column = quantity[:-len(" none")]
                table = [t for t, (_, columns) in HEADINGS.items() if column in columns][0]
                span = set(range(b.first, b.last + 1)) & set(rows[table])
                if used.get(quantity, set()) != span:
                    raise AssertionError("%s: the band holds Z %s, the tables use it at Z %s"
                                         % (quantity, ranges(span), ranges(used.get(quantity, ()))))
