#!/usr/bin/python3
"""Checks the tree images the drawing test wrote, read with Pillow.

usage: speedtree_images_check.py billboards <folder> <side>
       speedtree_images_check.py shadow <file>
       speedtree_images_check.py view <file> <clear rgb hex>
       speedtree_images_check.py strip <file> <view> <rgb hex,...>
Exits 0 when every check holds, else prints what failed and exits 1."""
import sys

import numpy as np
from PIL import Image

FLAT = np.array([0x80, 0x80, 0xFF])


def fail(text):
    print(text)
    sys.exit(1)


def load(path, mode):
    try:
        image = Image.open(path)
        image.load()
    except Exception as error:  # noqa: BLE001 - any reader failure is a failed check
        fail("%s does not open: %s" % (path, error))
    return image, np.asarray(image.convert(mode)).astype(int)


def billboards(folder, side):
    # View 0 of each kind, the two eight-view strips; the top views a quarter
    # of the target's side but at least 16.
    top = max(16, side // 4)
    sizes = {"side": (side, side), "side_n": (side, side), "top": (top, top), "top_n": (top, top),
             "side_multi": (8 * side, side), "side_n_multi": (8 * side, side)}
    for name, size in sizes.items():
        image, pixels = load("%s/%s.tga" % (folder, name), "RGBA")
        if image.size != size:
            fail("%s is %s, not %s" % (name, image.size, size))
        if name.endswith("_n") or name.endswith("_n_multi"):
            # The tree shows as normals other than the flat clear colour.
            bent = np.any(np.abs(pixels[:, :, :3] - FLAT) > 8, axis=2)
            if bent.sum() < 4:
                fail("%s shows no tree normals (%d pixels)" % (name, bent.sum()))
        else:
            covered = pixels[:, :, 3] > 0
            if covered.sum() < 4:
                fail("%s has no tree in its alpha (%d pixels)" % (name, covered.sum()))
            if covered.all():
                fail("%s is covered everywhere: no clear background" % name)
        if name.endswith("_multi"):
            # Every one of the eight views holds the tree.
            for i in range(8):
                view = pixels[:, i * side:(i + 1) * side]
                if name == "side_multi":
                    count = (view[:, :, 3] > 0).sum()
                else:
                    count = np.any(np.abs(view[:, :, :3] - FLAT) > 8, axis=2).sum()
                if count < 4:
                    fail("%s view %d is empty" % (name, i))


def shadow(path):
    image, pixels = load(path, "RGB")
    lit = pixels.sum(axis=2) > 0
    if lit.sum() < 16:
        fail("%s holds no shadow (%d pixels)" % (path, lit.sum()))
    # Cropped to the content: every edge row and column touches it.
    for edge in (lit[0, :], lit[-1, :], lit[:, 0], lit[:, -1]):
        if not edge.any():
            fail("%s is not cropped to its content (%s)" % (path, image.size))


def view(path, clear):
    _, pixels = load(path, "RGB")
    colour = np.array([int(clear[i:i + 2], 16) for i in (0, 2, 4)])
    drawn = np.any(np.abs(pixels - colour) > 8, axis=2)
    height = pixels.shape[0]
    # The tree stands in the middle of the picture, not everywhere.
    if drawn.sum() < 50:
        fail("%s: the tree covers only %d pixels" % (path, drawn.sum()))
    if drawn.mean() > 0.9:
        fail("%s: the whole picture is covered" % path)
    rows = np.nonzero(drawn.any(axis=1))[0]
    if rows[-1] - rows[0] < height // 6:
        fail("%s: the tree is only %d rows tall" % (path, rows[-1] - rows[0]))


def strip(path, index, colours):
    # The billboard on black shows the hue of the strip's view "index" of
    # the eight, not of another one (lighting scales, it keeps the hue).
    _, pixels = load(path, "RGB")
    drawn = pixels.max(axis=2) > 24
    if drawn.sum() < 20:
        fail("%s: the billboard covers only %d pixels" % (path, drawn.sum()))
    seen = pixels[drawn].mean(axis=0)
    seen = seen / seen.max()
    table = np.array([[int(c[i:i + 2], 16) for i in (0, 2, 4)] for c in colours.split(",")], dtype=float)
    table = table / table.max(axis=1, keepdims=True)
    nearest = int(np.argmin(np.abs(table - seen).sum(axis=1)))
    if nearest != index:
        fail("%s: the billboard shows view %d (hue %s), not view %d" % (path, nearest, np.round(seen, 2), index))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "billboards":
        billboards(sys.argv[2], int(sys.argv[3]))
    elif len(sys.argv) == 3 and sys.argv[1] == "shadow":
        shadow(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "strip":
        strip(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    elif len(sys.argv) == 4 and sys.argv[1] == "view":
        view(sys.argv[2], sys.argv[3])
    else:
        fail(__doc__)
    print("ok")


if __name__ == "__main__":
    main()
