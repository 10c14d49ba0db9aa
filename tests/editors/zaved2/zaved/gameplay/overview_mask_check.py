#!/usr/bin/python3
"""Checks the deploy mask being painted in a gameplay overview picture.

    overview_mask_check.py PICTURE.raw PAINT_PX PAINT_PY PAINTED HOVER_PX HOVER_PY HALF

PICTURE.raw: 640 x 640 pixels 0xAARRGGBB from the overview's default camera
(768, 3600, 768), field of view 25 degrees, over a dark map. A square brush
of half size HALF was pressed at the picture pixel (PAINT_PX, PAINT_PY)
(PAINTED 1: painted, 0: painted and erased again), and the mouse then rests
on (HOVER_PX, HOVER_PY).

By the overview's formulas: the pixel to world x = (cx + e) - 2e px / 640,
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

    overview_mask_check.py --tint PAINTED.raw ERASED.raw PAINT_PX PAINT_PY HALF

The same square once painted (PAINTED.raw) and once erased (ERASED.raw),
the mouse resting at the same place in both: at the middle of every cell
two or more inside the square the painted picture is the erased one with
the tint 0x88EEFFCC laid over it once (Pillow's alpha_composite), each
channel within 3; three cells and more away from the square the two
pictures agree within 3.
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


def argb_to_rgba(p):
    return np.dstack([(p >> s) & 255 for s in (16, 8, 0, 24)]).astype(np.uint8)


def tint(a):
    from PIL import Image
    painted = argb_to_rgba(np.fromfile(a[0], "<u4").reshape(640, 640)).astype(np.int32)
    erased = np.fromfile(a[1], "<u4").reshape(640, 640)
    paint = cell_of_pixel(float(a[2]), float(a[3]))
    half = int(a[4])
    under = argb_to_rgba(erased)
    under[:, :, 3] = 255
    layer = np.zeros((640, 640, 4), np.uint8)
    layer[:, :] = (0xEE, 0xFF, 0xCC, 0x88)
    want = np.asarray(Image.alpha_composite(Image.fromarray(under, "RGBA"), Image.fromarray(layer, "RGBA")))
    want = want.astype(np.int32)
    under = under.astype(np.int32)
    inside = np.zeros((640, 640), bool)
    failures, cells = [], 0
    for col in range(paint[0] - half + 2, paint[0] + half - 1):
        for row in range(paint[1] - half + 2, paint[1] + half - 1):
            fx, fy = pixel_of_cell_middle(col, row)
            x, y = int(fx), int(fy)
            cells += 1
            inside[y, x] = True
            d = np.abs(painted[y, x, :3] - want[y, x, :3]).max()
            if d > 3:
                failures.append("cell %d, %d at %d, %d: %s, want %s over %s" % (
                    col, row, x, y, painted[y, x, :3], want[y, x, :3], under[y, x, :3]))
    # Three cells and more away from the square nothing else changed (the
    # texels' filtering reaches a little past the square's own cells).
    py, px = np.mgrid[0:640, 0:640].astype(np.float64)
    x = (CX + E) - 2 * E * px / 640
    z = (CZ - E) + 2 * E * py / 640
    cols = np.floor(np.abs((1 - x / 1536) * 255) + 0.5) * np.sign((1 - x / 1536) * 255)
    rows = np.floor(np.abs(z / 1536 * 255) + 0.5) * np.sign(z / 1536 * 255)
    away = np.maximum(np.abs(cols - paint[0]), np.abs(rows - paint[1])) >= half + 3
    moved = (np.abs(painted[:, :, :3] - under[:, :, :3]).max(axis=2) > 3) & away
    changed = int(moved.sum())
    for y, x in list(zip(*np.nonzero(moved)))[:10]:
        failures.append("pixel %d, %d changed: %s, erased %s" % (x, y, painted[y, x, :3], under[y, x, :3]))
    print("tint over %d cells of the square at %s: %d wrong; %d pixels changed away from it" % (
        cells, paint, len(failures), changed))
    for f in failures[:20]:
        print(f)
    return 0 if not failures and cells == (2 * half - 3) ** 2 and changed == 0 else 1


if __name__ == "__main__":
    if sys.argv[1:2] == ["--tint"]:
        sys.exit(tint(sys.argv[2:]))
    sys.exit(main(sys.argv[1:]))
