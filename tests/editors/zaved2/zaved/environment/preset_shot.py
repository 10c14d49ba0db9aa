#!/usr/bin/python3
"""Finds preset thumbnails in an xwd shot of the screen, with numpy and Pillow.

    preset_shot.py SHOT.xwd OUT.png COLOUR...
        every colour given fills a block of at least 60 x 28 pixels (a 70 x 32
        thumbnail, a few pixels lost to a frame), within 8 levels per channel;
        a colour is RRGGBB, or a picture file's name: the colour at its centre
        (a preset's thumbnail of one colour); the shot is kept as OUT.png for
        a person to look at
"""
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from view_shot import read_xwd  # noqa: E402


def block(aPixels, aColour):
    """The widest run and the tallest run of aColour's pixels in one block."""
    want = np.array([(aColour >> 16) & 255, (aColour >> 8) & 255, aColour & 255], np.int32)
    mask = (np.abs(aPixels.astype(np.int32) - want).max(axis=2) <= 8)
    best = (0, 0)
    # Rows where a run of 60 or more pixels of the colour starts at one column.
    h, w = mask.shape
    for y in range(h):
        row = mask[y]
        if row.sum() < 60:
            continue
        x = 0
        while x < w:
            if not row[x]:
                x += 1
                continue
            x0 = x
            while x < w and row[x]:
                x += 1
            if x - x0 >= 60:
                y1 = y
                while y1 < h and mask[y1, x0:x0 + 60].all():
                    y1 += 1
                best = max(best, (x - x0, y1 - y), key=lambda b: b[1])
    return best


def main(a):
    pixels = read_xwd(a[0])
    Image.fromarray(pixels).save(a[1])
    failed = False
    for text in a[2:]:
        if os.path.exists(text):
            picture = Image.open(text).convert("RGB")
            r, g, b = picture.getpixel((picture.width // 2, picture.height // 2))
            text = "%02X%02X%02X" % (r, g, b)
        width, height = block(pixels, int(text, 16))
        print(text, "block", width, "x", height)
        failed = failed or width < 60 or height < 28
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
