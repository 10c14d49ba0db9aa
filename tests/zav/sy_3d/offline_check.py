#!/usr/bin/python3
"""Checks the offline renders' pictures with Pillow.

cube BASE [dds]: the six faces BASE_<face>.tga are 256 x 256 and their
centre pixels have the colour of the box in the face's direction; the +z
face shows the white marker above its box in its upper half. With "dds",
BASE_<face>.dds decodes to the same picture within the error of DXT1.

match A B PERCENT: two pictures of one size agree (every channel within 24)
in at least PERCENT of their pixels.
"""
import sys

import numpy
from PIL import Image

FACES = {
    "PX": (255, 0, 0),
    "NX": (0, 255, 255),
    "PY": (0, 255, 0),
    "NY": (255, 0, 255),
    "PZ": (0, 0, 255),
    "NZ": (255, 255, 0),
}


def pixels(path):
    return numpy.asarray(Image.open(path).convert("RGB"), dtype=numpy.int32)


def near(a, b, tolerance):
    return all(abs(int(x) - int(y)) <= tolerance for x, y in zip(a, b))


def check_cube(base, with_dds):
    faults = []
    for face, colour in FACES.items():
        name = "%s_%s.tga" % (base, face)
        kind = Image.open(name).format
        if kind != "TGA":
            faults.append("%s holds a %s picture, not a TGA" % (name, kind))
        tga = pixels(name)
        if tga.shape != (256, 256, 3):
            faults.append("%s: %s, not 256 x 256" % (face, tga.shape))
            continue
        centre = tuple(tga[128, 128])
        if not near(centre, colour, 8):
            faults.append("%s: centre %s, wanted %s" % (face, centre, colour))
        if face == "PZ" and not near(tuple(tga[38, 128]), (255, 255, 255), 8):
            faults.append("PZ: (128, 38) is %s, wanted the white marker" % (tuple(tga[38, 128]),))
        if not with_dds:
            continue
        dds = pixels("%s_%s.dds" % (base, face))
        if dds.shape != tga.shape:
            faults.append("%s: DDS %s, TGA %s" % (face, dds.shape, tga.shape))
            continue
        error = numpy.abs(dds - tga)
        mean = float(error.mean())
        p99 = float(numpy.percentile(error.max(axis=2), 99))
        if mean > 4.0 or p99 > 32.0 or not near(tuple(dds[128, 128]), colour, 12):
            faults.append("%s: DDS error mean %.2f, 99th percentile %.1f, centre %s" %
                          (face, mean, p99, tuple(dds[128, 128])))
    return faults


def check_match(a, b, percent):
    pa, pb = pixels(a), pixels(b)
    if pa.shape != pb.shape:
        return ["%s is %s, %s is %s" % (a, pa.shape, b, pb.shape)]
    same = (numpy.abs(pa - pb).max(axis=2) <= 24).mean() * 100.0
    print("%.3f%% of the pixels agree" % same)
    return [] if same >= percent else ["only %.3f%% of the pixels agree (wanted %s%%)" % (same, percent)]


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "cube":
        faults = check_cube(sys.argv[2], len(sys.argv) > 3 and sys.argv[3] == "dds")
    elif len(sys.argv) == 5 and sys.argv[1] == "match":
        faults = check_match(sys.argv[2], sys.argv[3], float(sys.argv[4]))
    else:
        print(__doc__)
        return 2
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
