#!/usr/bin/python3
"""Independent look at the billboard packer's images, with Pillow.

  sizes FILE...    prints "W H MODE" of each image, one line per file, in
                   the order given (TGA and DDS alike); exit 1 when one
                   does not open
  trees FOLDER BASE:SIDE...
                   checks the drawn billboards of each tree type BASE in
                   FOLDER: the six images as TGA and DDS open at their sizes
                   (side SIDE, strips eight views wide, top a quarter but at
                   least 16); the tree covers part of every colour view (alpha)
                   and bends the normals of every normal-map view; each DDS
                   holds its TGA (colour as it is, normal maps with x in alpha
                   and y in green); prints "ok" or what failed (exit 1)
"""
import sys

import numpy as np
from PIL import Image

FLAT = np.array([0x80, 0x80])
KINDS = {"_bbside": (1, False), "_bbside_n": (1, True), "_bbtop": (0, False), "_bbtop_n": (0, True),
         "_bbside_multi": (8, False), "_bbside_n_multi": (8, True)}


def sizes(paths):
    status = 0
    for path in paths:
        try:
            with Image.open(path) as image:
                image.load()
                print(image.size[0], image.size[1], image.mode)
        except Exception as error:  # the line says which file failed and why
            print("unreadable", path, error)
            status = 1
    return status


def pixels(path):
    with Image.open(path) as image:
        image.load()
        return image.size, np.asarray(image.convert("RGBA")).astype(int)


def check_type(folder, base, side):
    problems = []
    top = max(16, side // 4)
    for suffix, (views, normals) in KINDS.items():
        name = "%s/%s%s" % (folder, base, suffix)
        try:
            size, tga = pixels(name + ".tga")
            dds_size, dds = pixels(name + ".dds")
        except Exception as error:  # any reader failure is a failed check
            problems.append("%s does not open: %s" % (name, error))
            continue
        want = (views * side, side) if views else (top, top)
        if size != want or dds_size != want:
            problems.append("%s is %s (DDS %s), not %s" % (name, size, dds_size, want))
            continue
        width = want[0] // max(views, 1)
        for v in range(max(views, 1)):
            view = tga[:, v * width:(v + 1) * width]
            if normals:
                drawn = np.any(np.abs(view[:, :, :2] - FLAT) > 8, axis=2)
            else:
                drawn = view[:, :, 3] > 0
            if drawn.sum() < 4 or drawn.all():
                problems.append("%s view %d: the tree covers %d of %d pixels" % (name, v, drawn.sum(), drawn.size))
        if normals:
            # x (red) went to alpha, y stayed in green.
            error = max(np.abs(dds[:, :, 3] - tga[:, :, 0]).mean(), np.abs(dds[:, :, 1] - tga[:, :, 1]).mean())
        else:
            error = np.abs(dds - tga).mean()
        if error > 12:
            problems.append("%s.dds differs from its TGA by %.1f on average" % (name, error))
    return problems


def main(argv):
    if len(argv) >= 3 and argv[1] == "sizes":
        return sizes(argv[2:])
    if len(argv) >= 4 and argv[1] == "trees":
        problems = []
        for entry in argv[3:]:
            base, side = entry.rsplit(":", 1)
            problems += check_type(argv[2], base, int(side))
        print("\n".join(problems) if problems else "ok")
        return 1 if problems else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
