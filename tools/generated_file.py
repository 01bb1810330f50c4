"""What the tools that generate a data file of data/ share: the end of their
command line, which checks a file against the regenerated text or writes it.
"""
import sys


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
