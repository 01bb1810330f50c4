"""What the tools that generate a data file of data/ share: the end of their
command line, which checks a file against the regenerated text or writes it;
xraylib, or the test suite's "skipped" without it; the Z lists of headers.
"""
import sys

# The exit status of a tool whose source is missing: the test suite's
# "skipped".
SKIPPED = 77


def need_xraylib(tool):
    """The xraylib module; without it a message on standard error and exit
    status SKIPPED."""
    try:
        import xraylib
    except ImportError:
        sys.stderr.write("%s: python3-xraylib is missing (Debian: apt-get install "
                         "python3-xraylib; it installs for /usr/bin/python3)\n" % tool)
        sys.exit(SKIPPED)
    return xraylib


def xraylib_value(function, *args):
    """An xraylib value, or None where xraylib has no data: it raises
    ValueError then, or gives 0."""
    try:
        value = function(*args)
    except ValueError:
        return None
    return value if value else None


def ranges(numbers):
    """[6, 7, 8, 11] -> "6-8, 11"; "none" for no numbers."""
    numbers = sorted(numbers)
    out, start = [], None
    for i, n in enumerate(numbers):
        if start is None:
            start = n
        if i + 1 == len(numbers) or numbers[i + 1] != n + 1:
            out.append(str(start) if start == n else "%d-%d" % (start, n))
            start = None
    return ", ".join(out) if out else "none"


def check_or_write(text, argv, default):
    """`--check FILE`: 0 if FILE holds exactly `text`, else 1 with a message
    on standard error. Otherwise `text` is written to argv[0], or to
    `default` without an argument, with LF line ends. Returns the exit
    status."""
    if len(argv) >= 2 and argv[0] == "--check":
        with open(argv[1], encoding="ascii", newline="") as stream:
            same = stream.read() == text
        if not same:
            sys.stderr.write("%s differs from the regenerated file\n" % argv[1])
        return 0 if same else 1
    target = argv[0] if argv else default
    with open(target, "w", encoding="ascii", newline="\n") as stream:
        stream.write(text)
    return 0
