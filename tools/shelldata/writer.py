"""The text of TARVELIN.101: the header, then the five tables in aligned
columns, each closed by END; table 2's rows carry c and k in a comment."""

from .header import header
from .layout import HEADINGS

# The reader's limit on a line of the file.
LINE_LIMIT = 200


def render(tables, notes, widened, points, touching, version):
    out = header(notes, widened, points, touching, version)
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
        if len(line) > LINE_LIMIT:
            raise AssertionError("line too long for the reader: " + line)
    return "\n".join(out) + "\n"
