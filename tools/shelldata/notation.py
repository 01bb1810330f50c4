"""Number texts: value(uncertainty) in the file's notation, read back
exactly; percentages and Z lists as the header writes them; and the
header's line wrapping."""

import re
from decimal import Decimal, ROUND_CEILING, ROUND_HALF_EVEN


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


def relative(value, fraction, digits=None):
    return concise(value, abs(value) * fraction, digits)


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


def percent_up(fraction):
    """A fraction rounded up to a whole per cent."""
    return float(Decimal(repr(fraction * 100)).to_integral_value(ROUND_CEILING)) / 100


def percent(fraction):
    """0.25 -> "25 %", 0.005 -> "0.5 %": the header's per cent."""
    return "%s %%" % format(Decimal(repr(fraction)).scaleb(2).normalize(), "f")


def short(value):
    """A source number as the notes quote it: 1.2E-13, 0.0012, 0.145."""
    if value is None:
        return "none"
    if value != 0 and abs(value) < 0.01:
        return "{:E}".format(Decimal(repr(value)).normalize())
    return "%.4g" % value


def zs(text):
    """'12-27, 30' -> {12, ..., 27, 30}: the inverse of ranges."""
    out = set()
    for part in text.split(","):
        first, _, last = part.strip().partition("-")
        out.update(range(int(first), int(last or first) + 1))
    return out


# A word of the header's prose with what must stay on its line: a number's
# per cent sign ("25 %,"), and words joined by "~" ("K~Auger"), which is
# written as a blank.
WORD = re.compile(r"( *)(\S+(?: %\S*)?)")


def wrap(text, width=74, rest="  "):
    """Lines of at most `width` characters (but for a longer word) with
    `rest` before every line but the first. Blanks between words are kept
    as written, but at a line break."""
    lines, line = [], ""
    for gap, word in WORD.findall(text):
        word = word.replace("~", " ")
        if line.strip() and len(line) + len(gap) + len(word) > width:
            lines.append(line)
            line = rest + word
        else:
            line += (gap if line.strip() else "") + word
    lines.append(line)
    return lines
