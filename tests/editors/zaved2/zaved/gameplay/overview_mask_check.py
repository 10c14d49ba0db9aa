#!/usr/bin/python3
"""Checks the deploy mask being painted in a gameplay overview picture.

    overview_mask_check.py PICTURE.raw PAINT_PX PAINT_PY PAINTED HOVER_PX HOVER_PY HALF

PICTURE.raw: 640 x 640 pixels 0xAARRGGBB from the overview's default camera
(768, 3600, 768), field of view 25 degrees, over a dark map. A square brush
of half size HALF was pressed at the picture pixel (PAINT_PX, PAINT_PY)
(PAINTED 1: painted, 0: painted and erased again), and the mouse then rests
on (HOVER_PX, HOVER_PY).

By the Part's formulas: the pixel to world x = (cx + e) - 2e px / 640,
z = (cz - e) + 2e py / 640; the world to a 256 x 256 mask's column
round((1 - x / 1536) x 255) and row round(z / 1536 x 255), halves away
from zero; the mask covers the world square (0, 0) to (1536, 1536) with its
column 0 at x 1536 and its row 0 at z 0. The painted square is the mask's
cells within HALF of the pressed cell, the outline the ring of cells at
HALF from the hovered one. The drawn texels may sit up to a cell off the
formulas' places (texel centres and rounding). It passes when the picture
shows, at the middle of every cell two or more inside the painted square,
the tint's hue (green over red over blue, as 0xEE, 0xFF, 0xCC), green between
60 and 145 (0x88 of 0xFF is 136; 73 when the alpha also scales the colour);
grey round the middle of every outline cell; and black (under 12) over the
cells three or more away from both, away from the playfield's frame lines.
"""
import math
import sys

import numpy as np

CX, H, CZ, F = 768.0, 3600.0, 768.0, math.radians(25.0)
E = math.tan(F / 2) * H


def round_half_away(v):
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)


def cell_of_pixel(px, py):
    x = (CX + E) - 2 * E * px / 640
    z = (CZ - E) + 2 * E * py / 640
    return round_half_away((1 - x / 1536) * 255), round_half_away(z / 1536 * 255)


def pixel_of_cell_middle(col, row):
    x = 1536 - (col + 0.5) * 6
    z = (row + 0.5) * 6
    return 640.5 - (x - (CX - E)) * 640 / (2 * E), (z - (CZ - E)) * 640 / (2 * E) + 0.5


def main(a):
    p = np.fromfile(a[0], "<u4").reshape(640, 640)
    rgb = np.dstack([(p >> s) & 255 for s in (16, 8, 0)]).astype(np.int32)
    paint = cell_of_pixel(float(a[1]), float(a[2]))
    painted = a[3] == "1"
    hover = cell_of_pixel(float(a[4]), float(a[5]))
    half = int(a[6])
    frames = sorted({round(640.5 - (v - (CX - E)) * 640 / (2 * E)) for v in (50, 100, 1436, 1486)} |
                    {round((v - (CZ - E)) * 640 / (2 * E) + 0.5) for v in (50, 100, 1436, 1486)})
    failures, inside, ring, dark = [], 0, 0, 0
    for col in range(256):
        for row in range(256):
            fx, fy = pixel_of_cell_middle(col, row)
            x, y = int(fx), int(fy)
            if not (2 <= x < 638 and 2 <= y < 638):
                continue
            if any(abs(x - v) < 4 for v in frames) or any(abs(y - v) < 4 for v in frames):
                continue
            c = rgb[y, x]
            dp = max(abs(col - paint[0]), abs(row - paint[1]))
            dh = max(abs(col - hover[0]), abs(row - hover[1]))
            if painted and dp <= half - 2:
                inside += 1
                # The tint's hue: green over red over blue (0xEE, 0xFF,
                # 0xCC), as bright as 0x88 of it or, drawn premultiplied, of
                # its square.
                r, g, b = c
                if not (g > r > b and 60 <= g <= 145):
                    failures.append("painted cell %d, %d at %d, %d: %s" % (col, row, x, y, c))
            elif dh == half:
                ring += 1
                w = rgb[y - 2:y + 3, x - 2:x + 3]
                grey = w.min(axis=2)
                if grey.max() < 15 or np.abs(w[:, :, 0] - w[:, :, 2]).max() > 4:
                    failures.append("outline cell %d, %d at %d, %d: %s" % (col, row, x, y, w.max(axis=(0, 1))))
            elif dp >= half + 3 and abs(dh - half) >= 3:
                dark += 1
                if c.max() >= 12:
                    failures.append("cell %d, %d at %d, %d is lit: %s" % (col, row, x, y, c))
    print("painted at cell %s, outline round %s: %d painted, %d outline, %d dark cells checked, %d wrong" % (
        paint, hover, inside, ring, dark, len(failures)))
    for f in failures[:20]:
        print(f)
    want_inside = (2 * half - 3) ** 2 if painted else 0
    return 0 if not failures and inside == want_inside and ring > 8 * half - 8 and dark > 10000 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
