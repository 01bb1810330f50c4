"""The text of TARVELIN.COR, the companion of TARVELIN.101 made in the same
run: per element of table 2 the common factor c of Omega1-3, the relative
uncertainty u_c that the three share, and the floors, their independent
parts.  TARVELIN.101 folds the factor into each yield's own uncertainty
(max(floor, k u_c)) for a propagation that takes the yields as independent;
this file keeps the two parts apart for one that carries c as one input."""

from generated_file import ranges

from .bands import rule_text
from .layout import Z_FIRST, Z_LAST
from .notation import wrap

YIELDS = ("Omega1", "Omega2", "Omega3")
# The columns of a row: Z, then these, each a plain decimal number.
COLUMNS = ("c", "u_c") + tuple(name + "_floor" for name in YIELDS)
# Decimals of c (as the comment "c=" of TARVELIN.101's table 2 writes it),
# of u_c and of the floors (assigned round numbers, written exactly).
C_DECIMALS = 4
U_C_DECIMALS = 4
FLOOR_DECIMALS = 2


def exact(value, decimals):
    """`value` with `decimals` decimals; it must be that number exactly."""
    text = "%.*f" % (decimals, value)
    if float(text) != value:
        raise AssertionError("%r is not written exactly with %d decimals" % (value, decimals))
    return text


def row_texts(z, row):
    """The tokens of the row of Z: Z, c, u_c, the three floors."""
    return ([str(z), "%.*f" % (C_DECIMALS, row["c"]), "%.*f" % (U_C_DECIMALS, row["u_c"])]
            + [exact(floor, FLOOR_DECIMALS) for floor in row["floors"]])


def offsets(rows, zs):
    """The smallest and largest d = |1 - 1/c| over `zs`."""
    ds = [abs(1.0 - 1.0 / rows[z]["c"]) for z in zs]
    return min(ds), max(ds)


def header_paragraphs(notes):
    rows = notes["rows"]
    ks = [rows[z]["k"] for z in rows]
    scaled = sorted(z for z in rows if rows[z]["before"] is not None)
    unscaled = sorted(z for z in rows if rows[z]["before"] is None)
    low = [z for z in scaled if z < 25]
    high = [z for z in scaled if z >= 25]
    u_cs = [rows[z]["u_c"] for z in scaled]
    d_low, d_high = offsets(rows, low), offsets(rows, high)
    return [
        "What the factor scales. Omega1, Omega2, Omega3 of table 2 of TARVELIN.101 are"
        " the source's yields times one factor c per element, the factor that makes their"
        " effective yield for the L vacancies of one K vacancy equal to <OmegaL> of table 1"
        " (TARVELIN.101, \"Consistency of table 2 with <OmegaL>\"). c scales these three"
        " alone: nKL1-3 and f12, f13, f23 are not scaled, share no factor, and their"
        " uncertainties in TARVELIN.101 are independent ones, to be used as written; this"
        " file has no column of them. c is computed from the row's nKL and f as written and"
        " is an input of its own: a varied f or nKL does not vary it.",
        "u_c = sqrt(u_rel(<OmegaL>)^2 + d^2), d = |1 - 1/c| the offset of the source's"
        " yields from the scaled ones, relative to the scaled ones. d belongs in u_c: the"
        " scaling makes the yields agree with <OmegaL>, but nothing in the data says"
        " whether the source's yields or <OmegaL> hold the right scale (<OmegaL> is itself"
        " an evaluated mean, and the effective yield rests on the file's nKL and f), so the"
        " factor's uncertainty covers the unscaled yields as well as u(<OmegaL>). Left"
        " out, the yields of Z %d-24, where d lies between %.2f and %.2f, would claim"
        " the precision of <OmegaL> though they were moved by up to %d %%; at Z 25-%d d"
        " lies between %.3f and %.3f. u_c lies between %.4f and %.4f. Z %s, where"
        " <OmegaL> is 0, are not scaled: c = 1, u_c = 0."
        % (low[0], d_low[0], d_low[1], round(d_low[1] * 100), high[-1], d_high[0], d_high[1],
           min(u_cs), max(u_cs), ranges(unscaled)),
        "The floors are the uncertainty of each yield apart from the common scale (how the"
        " subshells share it), assigned, not literature values: Omega1 %s; Omega2 and"
        " Omega3 %s (TARVELIN.101, Assumptions)."
        % (rule_text("Omega1 floor", "from"), rule_text("Omega2 floor", "from")),
        "So u(Omega_i)^2 = (floor_i^2 + u_c^2) Omega_i^2 and, for i != j, cov(Omega_i,"
        " Omega_j) = u_c^2 Omega_i Omega_j, with Omega_i as TARVELIN.101 writes it."
        " TARVELIN.101 writes u(Omega_i)/Omega_i = max(floor_i, k u_c) instead, for the"
        " classic program, which adds the yield terms in quadrature as independent"
        " (k = %.2f-%.2f makes that sum cover the common factor; \"k=\" in its comments):"
        " its uncertainties and this file's are two readings of the same numbers, not to be"
        " combined. tarvelin-table looks for this file beside the shell data it uses, as"
        " for TARVELIN.LIN; the calculation does not use it yet." % (min(ks), max(ks)),
    ]


def header(notes, version):
    rows = notes["rows"]
    paragraphs = header_paragraphs(notes)
    zs = sorted(rows)
    lines = [
        "TARVELIN.COR: the common factor of table 2 of TARVELIN.101 for Z %d to %d,"
        % (zs[0], zs[-1]),
        "generated by tools/make_shell_data.py with TARVELIN.101, in the same run",
        "and from the same numbers; do not edit by hand.",
        "Regenerate (Debian: apt-get install python3-xraylib), from the",
        "repository root:  /usr/bin/python3 tools/make_shell_data.py",
        "",
        "Sources: those of TARVELIN.101 (its header names them): <OmegaL> of",
        "RADLIST [1] and the L-subshell yields of xraylib %s [2], as mended" % version,
        "there from the Krause table [3].",
        "",
        "One row per element of table 2, tokens separated by blanks:",
        "  Z  c  u_c  Omega1_floor  Omega2_floor  Omega3_floor",
        "c: the common factor of Omega1-3 (to %d decimals, as the comment \"c=\" of" % C_DECIMALS,
        "  the row in TARVELIN.101); u_c: its relative standard uncertainty (to",
        "  %d decimals), one input shared by the three yields of the element;" % U_C_DECIMALS,
        "  Omega_i_floor: the relative standard uncertainty of Omega_i that is",
        "  independent of every other input.",
        "",
    ]
    for paragraph in paragraphs:
        lines += wrap(paragraph)
        lines.append("")
    missing = [z for z in range(Z_FIRST, Z_LAST + 1) if z not in rows]
    lines += wrap("Elements without a row: Z %s, as in table 2 of TARVELIN.101." % ranges(missing))
    return ["; " + l if l else ";" for l in lines]


def render_correlations(notes, version):
    out = header(notes, version)
    table = [row_texts(z, notes["rows"][z]) for z in sorted(notes["rows"])]
    names = ("; Z",) + COLUMNS
    widths = [max(len(names[i]), *(len(r[i]) for r in table)) for i in range(len(names))]
    widths[0] = 3
    out.append(";")
    out.append(" ".join(n.ljust(w) for n, w in zip(names, widths)).rstrip())
    for row in table:
        out.append(" ".join(cell.ljust(w) if i else cell.rjust(w)
                            for i, (cell, w) in enumerate(zip(row, widths))).rstrip())
    return "\n".join(out) + "\n"
