"""xraylib's data as the tables take them: radiative and K Auger rates,
L-subshell yields, ground-state configurations. The one module that needs
xraylib; without it the tool exits with the test suite's "skipped"."""

import re

from generated_file import need_xraylib, xraylib_value as call

from .layout import SHELLS

xraylib = need_xraylib("make_shell_data.py")
VERSION = xraylib.__version__


def const(name):
    return getattr(xraylib, name, None)


def single_rate(z, lower, upper):
    line = const(lower + upper + "_LINE")
    return call(xraylib.RadRate, z, line) if line is not None else None


def rad_rate(z, lower, uppers):
    """Summed RadRate of lower-upper lines.  xraylib lists some line groups
    only as a whole (KO, KP, L3-O4,5, L1-P2,3 ...), so the group's constant
    stands in where none of its single lines is there."""
    values = [v for v in (single_rate(z, lower, upper) for upper in uppers) if v is not None]
    if not values and len(uppers) > 1:
        group = const(lower + uppers[0][0] + "".join(u[1:] for u in uppers) + "_LINE")
        if group is not None:
            value = call(xraylib.RadRate, z, group)
            if value is not None:
                return value
    return sum(values) if values else None


def rad_rate_shell(z, lower, shell_letter):
    """RadRate summed over every upper subshell of one shell (K-M, K-N, ...)."""
    total = 0.0
    for upper in (s for s in SHELLS if s[0] == shell_letter):
        value = single_rate(z, lower, upper)
        if value is not None:
            total += value
    if total == 0.0 and const(lower + shell_letter + "_LINE") is not None:
        total = call(xraylib.RadRate, z, const(lower + shell_letter + "_LINE")) or 0.0
    return total


def radiative(z, lower, upper):
    """RadRate of one line, 0 where xraylib has none."""
    return call(xraylib.RadRate, z, const(lower + upper + "_LINE")) or 0.0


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


def l_data(z):
    """Omega1-3 and f12, f13, f23 as xraylib 4.0.0 has them (None: no data)."""
    data = {}
    for name, shell in (("Omega1", "L1"), ("Omega2", "L2"), ("Omega3", "L3")):
        data[name] = call(xraylib.FluorYield, z, const(shell + "_SHELL"))
    for name, trans in (("f12", "FL12"), ("f13", "FL13"), ("f23", "FL23")):
        data[name] = call(xraylib.CosKronTransProb, z, const(trans + "_TRANS"))
    return data
