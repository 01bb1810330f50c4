"""The five tables of TARVELIN.101 built from the sources and xraylib, the
uncertainties from the sources or the bands; and the notes the header
writes of what was done."""

from . import atomic
from .bands import (SMALL_SHARE, absolute_at, band, check_used, covered, holds,
                    relative_at, widenings)
from .fixes import mend
from .layout import L_LINES, LINE_TABLES, Z_FIRST, Z_LAST
from .notation import at_most_one, concise, relative, written
from .scaling import consistent_yields
from .sources import (AUGER_FIT_ZS, AUGER_LAST_COMPLETE_Z, KRAUSE, POINTS, RADLIST, present,
                      read_krause, read_points, read_radlist)


def line_fit(points, z):
    """Least-squares straight line through (Z, value) points, at z."""
    n = len(points)
    mz = sum(p[0] for p in points) / n
    mv = sum(p[1] for p in points) / n
    sxx = sum((p[0] - mz) ** 2 for p in points)
    sxv = sum((p[0] - mz) * (p[1] - mv) for p in points)
    return mv + sxv / sxx * (z - mz)


def raw_nkl(z, omega_k, auger_z):
    """n_KL1..3 before rescaling: radiative K-Li share plus Auger holes in Li."""
    holes, _ = atomic.k_auger(auger_z)
    return [omega_k * atomic.radiative(z, "K", sub) + (1.0 - omega_k) * holes[sub]
            for sub in ("L1", "L2", "L3")]


class Builder:
    """What the rows of one pass share: the sources, the widened rules, the
    extrapolation of u and v, and the notes (including where each rule for
    missing data was taken, checked against its band at the end)."""

    def __init__(self, radlist, krause, points, widened):
        self.radlist, self.krause, self.widened = radlist, krause, widened
        self.notes = {"missing": {t: [] for t in range(1, 6)}, "scale": [], "rows": {},
                      "used": {}}
        ratios = [(z, atomic.k_auger(z)[1]) for z in AUGER_FIT_ZS]
        self.fit_u = [(z, g["KLX"] / g["KLL"]) for z, g in ratios]
        self.fit_v = [(z, g["KXY"] / g["KLL"]) for z, g in ratios]
        self.r_eadl = {z: value for z, quantity, value, _, _ in points if quantity == "r"}
        data = {z: atomic.l_data(z) for z in range(Z_FIRST, Z_LAST + 2)}
        self.l_data = mend(data, krause, self.notes)

    def assumed(self, quantity, z):
        """A value of a rule for missing data: (band) of the quantity at Z."""
        self.notes["used"].setdefault(quantity, set()).add(z)
        return band(quantity, z)

    def absolute(self, quantity, z, value=0.0):
        self.assumed(quantity, z)
        return concise(value, absolute_at(quantity, z))

    def table1(self, z, src, raw):
        """Table 1's row and (n_KL, its relative uncertainty)."""
        omega_k, omega_l, nkl = src["omegaK"], src.get("omegaL"), src.get("nKL")
        t_omega_l = omega_l.text() if present(omega_l) else self.absolute("<OmegaL> none", z)
        if present(nkl):
            nkl_value, nkl_rel, t_nkl = nkl.value, nkl.uncertainty / nkl.value, nkl.text()
        else:
            nkl_value, nkl_rel = sum(raw), self.assumed("nKL none", z).relative
            t_nkl = relative(nkl_value, nkl_rel)
        sx, sy = src.get("x"), src.get("y")
        t_x = sx.text() if present(sx) else self.absolute("x none", z)
        if present(sy):
            t_y = sy.text()
        else:
            t_y = self.absolute("y none", z, atomic.radiative(z, "K", "L2")
                                / atomic.radiative(z, "K", "L3"))
        row = [str(z), omega_k.text(), t_omega_l, t_nkl, t_x, t_y, self.r_text(z)]
        row += self.auger_texts(z)
        return row, nkl_value, nkl_rel

    def r_text(self, z):
        km = atomic.rad_rate_shell(z, "K", "M")
        kn = sum(atomic.rad_rate_shell(z, "K", shell) for shell in "NOP")
        if z in self.r_eadl:
            return relative(self.r_eadl[z], relative_at("r EADL97", z))
        if kn > 0 and km > 0:
            return relative(kn / km, relative_at("r", z))
        if holds("r none", z):
            return self.absolute("r none", z)
        raise AssertionError("no K-N line at Z %d and no EADL value for r" % z)

    def auger_texts(self, z):
        if z <= AUGER_LAST_COMPLETE_Z:
            groups = atomic.k_auger(z)[1]
            u, v = groups["KLX"] / groups["KLL"], groups["KXY"] / groups["KLL"]
            rel_u = relative_at("u", z, self.widened)
            rel_v = relative_at("v", z, self.widened)
        else:
            u, v = line_fit(self.fit_u, z), line_fit(self.fit_v, z)
            rel_u, rel_v = relative_at("u fit", z), relative_at("v fit", z)
        return [relative(u, rel_u), relative(v, rel_v)]

    def table2(self, z, omega_l, raw, nkl_value, nkl_rel):
        """Table 2's row, or None where xraylib lacks a yield."""
        l = self.l_data[z]
        if None in (l["Omega1"], l["Omega2"], l["Omega3"], l["f12"], l["f13"]):
            return None
        scale = nkl_value / sum(raw)
        self.notes["scale"].append((z, scale))
        t_n = []
        for i, name in enumerate(("nKL1", "nKL2", "nKL3")):
            value, share_rel = raw[i] * scale, relative_at(name + " split", z)
            t_n.append(concise(value, value * (nkl_rel ** 2 + share_rel ** 2) ** 0.5))
        t_f = [relative(l["f12"], relative_at("f12", z, self.widened)),
               relative(l["f13"], relative_at("f13", z, self.widened))]
        if l["f23"] is None:
            if self.krause.get(z, {}).get("f23") is not None:
                raise AssertionError("f23 of Z %d left out" % z)
            t_f.append(self.absolute("f23 none", z))
        else:
            t_f.append(relative(l["f23"], relative_at("f23", z, self.widened)))
        t_w = consistent_yields(z, omega_l, [written(t) for t in t_n],
                                [l["Omega1"], l["Omega2"], l["Omega3"]],
                                [written(t) for t in t_f], self.notes)
        return [str(z)] + t_n + t_w + t_f

    def share_row(self, z, sub):
        row = []
        for _, uppers in L_LINES[sub]:
            share = atomic.rad_rate(z, sub, uppers)
            if share is None:
                filled = any(atomic.occupied(z, u) for u in uppers)
                row.append(concise(0.0, absolute_at("unlisted share", z)) if filled else "0(0)")
            elif share < SMALL_SHARE:
                row.append(relative(share, relative_at("small share", z)))
            else:
                row.append(relative(share, relative_at("share", z)))
        return [str(z)] + at_most_one(row)

    def build(self):
        tables = {t: [] for t in range(1, 6)}
        missing = self.notes["missing"]
        for z in range(Z_FIRST, Z_LAST + 1):
            src = self.radlist.get(z, {})
            if not present(src.get("omegaK")):
                for t in tables:
                    missing[t].append(z)
                continue
            raw = raw_nkl(z, src["omegaK"].value, min(z, AUGER_LAST_COMPLETE_Z))
            row, nkl_value, nkl_rel = self.table1(z, src, raw)
            tables[1].append(row)
            row = self.table2(z, src.get("omegaL"), raw, nkl_value, nkl_rel)
            if row is None:
                missing[2].append(z)
            else:
                tables[2].append(row)
            for number, sub in LINE_TABLES.items():
                tables[number].append(self.share_row(z, sub))
        check_used(self.notes.pop("used"),
                   {t: [int(row[0]) for row in rows] for t, rows in tables.items()})
        return tables, self.notes


def generate():
    """(tables, notes, widened rules, reference points, Krause table,
    RADLIST): two passes, the second with the rules widened that the
    reference points of the first ask for."""
    radlist = read_radlist(RADLIST)
    krause = read_krause(KRAUSE)
    points = read_points(POINTS)
    tables, _ = Builder(radlist, krause, points, {}).build()
    widened = widenings(tables, points)
    tables, notes = Builder(radlist, krause, points, widened).build()
    covered(tables, points)
    return tables, notes, widened, points, krause, radlist
