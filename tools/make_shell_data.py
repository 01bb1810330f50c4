#!/usr/bin/python3
"""Builds the atomic shell data file TARVELIN.101 (five tables, Z 6 to 98)
and, beside it, its companion TARVELIN.COR (the common factor of table 2's
yields and their independent parts; shelldata/correlations.py).

Sources, all in data/sources/ except xraylib:
  radlist-atomic-data.dat   K-shell data and the mean L yield <OmegaL>, with
                            uncertainties (table 1);
  krause1979-yields.csv     the Krause 1979 yield table, against which the
                            yields that xraylib carries from it are checked
                            and mended;
  reference-points.csv      measured and evaluated points: r at Z 31-33, and
                            the points that the uncertainties must cover;
  Debian's python3-xraylib  L-subshell and Coster-Kronig yields, radiative
                            rates and K-shell Auger rates.
Every number gets an uncertainty, from the source where it has one, else by
one of the bands of shelldata/bands.py, from which the file's header writes
its assumptions.  Table 2's yields are then made consistent with table 1's
<OmegaL> (shelldata/scaling.py; the header states the rule).  The parts are
in the package shelldata/ (its __init__ lists them).

Usage:
    /usr/bin/python3 tools/make_shell_data.py [OUTPUT]     (default data/TARVELIN.101)
    /usr/bin/python3 tools/make_shell_data.py --check FILE
    /usr/bin/python3 tools/make_shell_data.py --check-correlations FILE
    /usr/bin/python3 tools/make_shell_data.py --scan [FILE]

Generating writes OUTPUT and TARVELIN.COR in OUTPUT's directory.
--check regenerates the file in memory and compares it with FILE byte for
byte: exit status 0 when equal, 1 when not; --check-correlations does the
same for TARVELIN.COR.  --scan runs the column scan
(every column against Z, for steps and zeros that are not physics) over
FILE, or over the regenerated tables without FILE, and prints what it finds;
exit status 1 when a finding is not among the explained ones
(shelldata/scan.py).
Generating and --check run the scan too and fail on an unexplained finding.
Without xraylib the exit status is 77 (the test suite's "skipped").  The
output depends only on the sources, so a rerun gives the same bytes.
"""

import os
import sys

from generated_file import check_or_write, need_xraylib

# The companion file, written beside the shell data.
COMPANION = "TARVELIN.COR"

need_xraylib("make_shell_data.py")

from shelldata import atomic  # noqa: E402  (after the check for xraylib)
from shelldata.correlations import render_correlations  # noqa: E402
from shelldata.scan import parse_file, scan, scan_report  # noqa: E402
from shelldata.sources import KRAUSE, ROOT, read_krause, touching_fields  # noqa: E402
from shelldata.tables import generate  # noqa: E402
from shelldata.writer import render  # noqa: E402


def main(argv):
    if argv and argv[0] == "--scan":
        krause = read_krause(KRAUSE)
        tables = parse_file(argv[1]) if len(argv) >= 2 else generate()[0]
        lines, complete = scan_report(scan(tables, krause, atomic.electrons))
        sys.stdout.write("".join(line + "\n" for line in lines))
        return 0 if complete else 1
    tables, notes, widened, points, krause, radlist = generate()
    lines, complete = scan_report(scan(tables, krause, atomic.electrons))
    if not complete:
        sys.stderr.write("".join(line + "\n" for line in lines if line.endswith("NOT EXPLAINED")))
        sys.stderr.write("make_shell_data.py: the column scan finds what is not explained\n")
        return 1
    text = render(tables, notes, widened, points, touching_fields(radlist), atomic.VERSION)
    companion = render_correlations(notes, atomic.VERSION)
    if argv and argv[0] == "--check-correlations":
        return check_or_write(companion, ["--check"] + argv[1:], None)
    target = argv[0] if argv else os.path.join(ROOT, "data", "TARVELIN.101")
    status = check_or_write(text, argv, target)
    if status != 0 or argv[:1] == ["--check"]:
        return status
    return check_or_write(companion, [os.path.join(os.path.dirname(target), COMPANION)], None)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
