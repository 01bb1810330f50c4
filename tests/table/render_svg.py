#!/usr/bin/python3
"""The spectrum pictures of the shipped examples render.

Usage: render_svg.py TARVELIN-TABLE DATA-DIRECTORY [ENSDF-FILE ...]

Writes the picture of every data/*.dat, of data/ensdf/*.ens and of each
ENSDF file named, one picture a file, linear and with --svg-log, and
renders each to PNG with rsvg-convert (Debian's librsvg2-bin): each must
render with exit status 0 to a PNG of the picture's width and height.
With TARVELIN_PNG_DIR set, the PNGs are kept there to be looked at.
Exit status 0 when all render, 1 with the faults listed, 77 (skipped)
without rsvg-convert.
"""

import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(path):
    """(width, height) of a PNG from its IHDR chunk, or None."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != PNG_SIGNATURE or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def main(argv):
    converter = shutil.which("rsvg-convert")
    if converter is None:
        print("rsvg-convert not found (Debian: apt-get install librsvg2-bin): rendering not checked")
        return 77
    program, data = (os.path.abspath(a) for a in argv[:2])
    inputs = sorted(glob.glob(os.path.join(data, "*.dat"))) + \
        sorted(glob.glob(os.path.join(data, "ensdf", "*.ens"))) + [os.path.abspath(a) for a in argv[2:]]
    keep = os.environ.get("TARVELIN_PNG_DIR")
    faults = []
    with tempfile.TemporaryDirectory() as work:
        for path in inputs:
            for scale in ("linear", "log"):
                name = "%s.%s" % (os.path.basename(path), scale)
                picture = os.path.join(work, name + ".svg")
                png = os.path.join(keep or work, name + ".png")
                args = [program, "-o", os.devnull, "--svg", picture, path]
                run = subprocess.run(args + (["--svg-log"] if scale == "log" else []), cwd=data,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
                if run.returncode != 0:
                    faults.append("%s: tarvelin-table exit status %d: %s" % (name, run.returncode, run.stderr.decode()))
                    continue
                root = ET.parse(picture).getroot()
                want = (int(float(root.get("width"))), int(float(root.get("height"))))
                run = subprocess.run([converter, "-o", png, picture],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
                if run.returncode != 0:
                    faults.append("%s: rsvg-convert exit status %d: %s" % (name, run.returncode, run.stderr.decode()))
                    continue
                size = png_size(png) if os.path.getsize(png) > 0 else None
                if size != want:
                    faults.append("%s: PNG of size %s, the picture is %s" % (name, size, want))
    for fault in faults:
        print(fault)
    print("%d pictures rendered, %d faults" % (2 * len(inputs), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
