"""The header of TARVELIN.101: its sources, what is derived, mended, kept,
scaled and assumed, each sentence written from the numbers the tables are
built with (the bands, the fixes, the notes of the build)."""

from generated_file import ranges

from .bands import (SMALL_SHARE, WIDENINGS, bands_of, relative_at, rule_text, z_below, z_span,
                    z_upto)
from .fixes import F23_SHIFT_CHECKED, F23_SHIFTED, FIX_NOTES, KEPT
from .layout import Z_FIRST, Z_LAST
from .notation import concise, percent, short, wrap
from .scaling import OMEGA_DIGITS, ROUNDING_LIMIT
from .sources import AUGER_FIT_ZS, AUGER_LAST_COMPLETE_Z, TOUCHING_DECIMALS

DIGIT_WORDS = {2: "two", 3: "three", 4: "four"}
# The assumptions are wrapped a little narrower than the other paragraphs
# (the u, v rule, with its long last line, one wider).
ASSUMPTION_WIDTH = 73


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
    lines += wrap("f23 Z %s: the table's values. xraylib's f23 of Z %d-%d is the table's of"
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
    eadl = bands_of("r EADL97")[0]
    lines += wrap("r %s: EADL97's K-N over K-M [4], with %s: %s, and gives 0.0218 and 0.0370"
                  " at Z 32 and 33 (EADL97: 0.0161, 0.0301)."
                  % (z_span(eadl), percent(eadl.relative), eadl.reason))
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
        " effective yield). Z %s, where <OmegaL> is 0, are not scaled. c lies between"
        " %.2f and %.2f at Z %d-24 and between %.3f and %.3f at Z 25-%d; each row of"
        " table 2 gives it in its comment (\"c=\"). As written (rounded), the effective"
        " yield is %.4f to %.4f times <OmegaL>."
        % (ranges(unscaled), min(low), max(low), scaled[0], min(high), max(high),
           scaled[-1], min(afters), max(afters)),
        "Why this distribution: <OmegaL> is one number per element that the program"
        " applies to every decay (N(L)*<OmegaL>); the one L vacancy distribution that"
        " belongs to the element alone is the one the filling of a K vacancy leaves,"
        " and it makes most of the L vacancies of an EC decay. For other"
        " distributions (L capture, L conversion) the subshell route and"
        " N(L)*<OmegaL> may differ: by physics, no longer by the data.",
        "Uncertainties: u(Omega_i)/Omega_i = max(floor_i, k u_c), the floors those of"
        " the assumptions below, u_c = sqrt(u_rel(<OmegaL>)^2 + d^2) the relative"
        " uncertainty of the common factor, d = |1 - 1/c| the distance of the unscaled"
        " values from the written ones, relative to the written ones. The common factor"
        " is fully correlated among Omega1..3, but the program adds the yield terms"
        " uOmega_i B_i of the L X-ray total in quadrature: u |X| for one relative u (X_i"
        " the L_i X-rays), where the correlated factor gives u_c (X1 + X2 + X3). So u"
        " >= k u_c, k the largest (X1 + X2 + X3) / |X| over every vacancy distribution"
        " (N(L1), N(L2), N(L3) >= 0), 1 <= k <= sqrt 3; k lies between %.2f and %.2f and"
        " is in each row's comment (\"k=\"). The written yields keep %s significant"
        " digits at least, so that rounding moves their effective yield by less than"
        " %s." % (min(ks), max(ks), DIGIT_WORDS[OMEGA_DIGITS], percent(ROUNDING_LIMIT)),
    ]
    lines = []
    for paragraph in text:
        lines += wrap(paragraph)
    return lines


def touching_paragraph(touching):
    """touching: [(Z, quantity, Source)] of the fields read by the rule."""
    names = sorted(set(name for _, name, _ in touching))
    if names != ["omegaK"]:
        raise AssertionError("the touching rule's sentence speaks of omega_K alone: %r" % names)
    return ("RADLIST omega_K of Z %s, where value and uncertainty touch (%s), is read as %s,"
            " the value with %d decimals like its neighbours."
            % (" and ".join(str(z) for z, _, _ in touching),
               ", ".join(f.touching for _, _, f in touching),
               " and ".join(f.text() for _, _, f in touching), TOUCHING_DECIMALS))


def assumption_paragraphs(touching, widened):
    """The assumptions, one string each, every number from the bands."""
    omega_l, nkl, y, x = (bands_of(q)[0] for q in ("<OmegaL> none", "nKL none", "y none", "x none"))
    eadl, r_none, fit = bands_of("r EADL97")[0], bands_of("r none")[0], bands_of("u fit")[0]
    split1, split23 = bands_of("nKL1 split")[0], bands_of("nKL2 split")[0]
    f23_none, unlisted = bands_of("f23 none")[0], bands_of("unlisted share")[0]
    if fit.first != AUGER_LAST_COMPLETE_Z + 1 or bands_of("u") != bands_of("v"):
        raise AssertionError("the u, v sentence does not fit the bands")
    if split1.reason != split23.reason or bands_of("f13") != bands_of("f23"):
        raise AssertionError("the n_KLi or f13, f23 sentence does not fit the bands")
    return [
        (touching_paragraph(touching), ASSUMPTION_WIDTH),
        ("omega_L where RADLIST writes 0.0 without uncertainty (%s): 0 with an absolute"
         " uncertainty of %s (%s)." % (z_upto(omega_l), omega_l.absolute, omega_l.reason),
         ASSUMPTION_WIDTH),
        ("n_KL where RADLIST has none (%s): the xraylib sum n_KL1+n_KL2+n_KL3 (below) with"
         " %s relative uncertainty (%s)." % (z_span(nkl), percent(nkl.relative), nkl.reason),
         ASSUMPTION_WIDTH),
        ("y where RADLIST has none (%s): xraylib RadRate K-L2 / K-L3 with %s absolute"
         " uncertainty (%s)." % (z_span(y), y.absolute, y.reason), ASSUMPTION_WIDTH),
        ("x where RADLIST has none (%s): %s; %s."
         % (z_span(x), concise(0.0, float(x.absolute)), x.reason), ASSUMPTION_WIDTH),
        ("r: %s; %s: %s on the EADL97~values.  Where xraylib lists no K-N, K-O or K-P line"
         " (%s), r = 0 with uncertainty %s (%s)."
         % (rule_text("r"), z_span(eadl),
            percent(eadl.relative), z_upto(r_none), r_none.absolute, r_none.reason),
         ASSUMPTION_WIDTH),
        ("u, v (EADL): %s.  For Z %d-%d, where %s, u and v are the least-squares straight"
         " line through the EADL values of Z %d-%d, with %s relative uncertainty."
         % (rule_text("u", widened=widened), fit.first, fit.last,
            fit.reason, AUGER_FIT_ZS[0], AUGER_FIT_ZS[-1], percent(fit.relative)),
         ASSUMPTION_WIDTH + 1),
        ("n_KL1, n_KL2, n_KL3: relative uncertainty of n_KL combined in quadrature with %s"
         " (n_KL1) or %s (n_KL2, n_KL3) for %s.  For Z %d-%d the Auger part of the split"
         " uses the K Auger rates of Z %d."
         % (percent(split1.relative), percent(split23.relative), split1.reason,
            AUGER_LAST_COMPLETE_Z + 1, Z_LAST, AUGER_LAST_COMPLETE_Z), ASSUMPTION_WIDTH),
        ("Omega1, Omega2, Omega3: see Consistency above; the floors there are assumed:"
         " Omega1 %s; Omega2 and Omega3 %s."
         % (rule_text("Omega1 floor", "from"), rule_text("Omega2 floor", "from")),
         ASSUMPTION_WIDTH),
        ("f12: %s." % rule_text("f12", widened=widened), ASSUMPTION_WIDTH),
        ("f13, f23: %s." % rule_text("f13", widened=widened), ASSUMPTION_WIDTH),
        ("f23 where neither source has one (%s): 0 with %s absolute uncertainty (%s)."
         % (z_below(f23_none), f23_none.absolute, f23_none.reason), ASSUMPTION_WIDTH),
        ("Line shares (tables 3-5): %s; shares below %s: %s.  A line that xraylib does not"
         " list is 0: with uncertainty 0 where the line's upper subshells are empty in the"
         " ground-state atom (xraylib ElectronConfig), else %s absolute.  Where the rounded"
         " shares of a subshell add up to more than 1, the largest is lowered by units of"
         " its last digit until they add up to at most 1."
         % (rule_text("share"), SMALL_SHARE, rule_text("small share", "for, bare"),
            unlisted.absolute), ASSUMPTION_WIDTH),
    ]


def assumption_lines(touching, widened):
    lines = []
    for text, width in assumption_paragraphs(touching, widened):
        lines += wrap(text, width)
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
                  " EADL's 0.2307 has %s) and the measured L-subshell data of Ru (Z 44)"
                  " and Ta (Z 73)." % percent(relative_at("u", 24, widened)))
    return lines


def kept_lines():
    lines = []
    for group, text in KEPT:
        where = "; ".join("%s Z %s" % item for item in group.items())
        lines += wrap("%s: %s" % (where, text))
    return lines


def header(notes, widened, points, touching, version):
    """The header's lines, "; " before each."""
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
        "[2] xraylib %s (Debian python3-xraylib), without uncertainties:" % version,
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
    lines += assumption_lines(touching, widened)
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
