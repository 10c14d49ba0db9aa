#!/usr/bin/python3
"""The gameplay overview map's picture read back from the GPU against the one
Pillow draws from the overview's formulas.

    overview_picture_check.py PICTURE.raw
        PICTURE.raw: 640 x 640 pixels, 4 bytes each (blue, green, red, alpha),
        rows top to bottom. Camera (768, 3600, 768), field of view 25 degrees.
        Expected: black; team 1's zone (x 1199..1486, z 50..1486) filled
        0xFF2020, team 2's (x 50..337) filled 0x0000BB, then the playfield
        (50, 50, 1486, 1486) as a 1-pixel white frame, all corners inclusive.
        Prints the differing pixels and exits 1 when any differs.
"""
import math
import sys

import numpy as np
from PIL import Image, ImageDraw

SIDE = 640
CX, H, CZ = 768.0, 3600.0, 768.0
E = math.tan(math.radians(25.0) / 2.0) * H


def to_pixel(x, z):
    return (int(640.5 - (x - (CX - E)) * SIDE / (2 * E)), int((z - (CZ - E)) * SIDE / (2 * E) + 0.5))


def screen_rect(x0, z0, x1, z1):
    left, top = to_pixel(x1, z0)
    right, bottom = to_pixel(x0, z1)
    return [left, top, right, bottom]


def main(a):
    raw = np.fromfile(a[0], np.uint8)
    assert raw.size == SIDE * SIDE * 4, raw.size
    got = raw.reshape(SIDE, SIDE, 4)[:, :, [2, 1, 0]].astype(np.int32)
    alpha = raw.reshape(SIDE, SIDE, 4)[:, :, 3]
    want_image = Image.new("RGB", (SIDE, SIDE), (0, 0, 0))
    d = ImageDraw.Draw(want_image)
    d.rectangle(screen_rect(1199, 50, 1486, 1486), fill=(255, 32, 32))
    d.rectangle(screen_rect(50, 50, 337, 1486), fill=(0, 0, 187))
    d.rectangle(screen_rect(50, 50, 1486, 1486), outline=(255, 255, 255))
    want = np.asarray(want_image).astype(np.int32)
    bad = np.argwhere(np.abs(got - want).max(axis=2) > 0)
    if len(bad):
        y, x = bad[0]
        print("%d pixels differ, first at (%d, %d): got %s, want %s" % (len(bad), x, y, got[y, x], want[y, x]))
        return 1
    if (alpha != 255).any():
        print("%d pixels are not opaque" % int((alpha != 255).sum()))
        return 1
    print("the picture is as drawn: zones %s %s, playfield %s" % (
        screen_rect(1199, 50, 1486, 1486), screen_rect(50, 50, 337, 1486), screen_rect(50, 50, 1486, 1486)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
