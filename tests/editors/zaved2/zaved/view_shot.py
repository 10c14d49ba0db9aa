#!/usr/bin/python3
"""Checks of the editor's view as an X server shows it, made with numpy and
Pillow from xwd shots (the XWD file read by its header).

    view_shot.py png SHOT.xwd OUT.png
        the shot as a PNG picture, for a person to look at
    view_shot.py lit SHOT.png
        a lit, textured ground under a sky: many colours, no single colour,
        the top rows (the sky above the horizon) not black, the lower half
        varied; the left half of the top rows is left out (the docked tool
        windows stand there)
    view_shot.py rawpng RAW W H OUT.png
        W x H pixels of 32-bit little-endian words 0xAARRGGBB, rows top first
        (a renderer's screen dump), as a PNG picture
    view_shot.py changed BEFORE.png AFTER.png X0 Y0 X1 Y1 FX0 FY0 FX1 FY1
        the box X0..X1, Y0..Y1 differs between the shots, the box FX0..FX1,
        FY0..FY1 (far from the change) does not
    view_shot.py same BEFORE.png AFTER.png
        the two shots agree (under 0.2% of the pixels differ by more than 6
        levels): the view has settled
    view_shot.py agrees SHOT.png OTHER.png LEFT
        two shots of one size agree in 99% of the pixels within 3 levels per
        channel, the LEFT columns (where the program's tool windows stand
        over the view) left out; the shot is not blank, and the view's lower
        corners show the ground (a viewport left at an older, smaller size
        leaves the right and the bottom black)
"""
import sys

import numpy as np
from PIL import Image


def read_xwd(aPath):
    d = open(aPath, "rb").read()
    H = np.frombuffer(d[:100], ">u4")
    size, fmt, w, h = int(H[0]), int(H[2]), int(H[4]), int(H[5])
    order, bpp, line = int(H[7]), int(H[11]), int(H[12])
    masks, ncolors = H[14:17], int(H[19])
    assert fmt == 2 and bpp in (24, 32), (fmt, bpp)
    start = size + 12 * ncolors
    n = bpp // 8
    b = np.frombuffer(d[start:start + line * h], np.uint8).reshape(h, line)[:, :w * n]
    b = b.reshape(h, w, n).astype(np.uint32)
    if order == 1:
        b = b[:, :, ::-1]
    words = sum(b[:, :, i] << (8 * i) for i in range(n))

    def channel(m):
        m = int(m)
        shift = (m & -m).bit_length() - 1
        return ((words & m) >> shift).astype(np.uint8)

    return np.dstack([channel(m) for m in masks])


def load(aPath):
    return np.asarray(Image.open(aPath).convert("RGB")).astype(np.int32)


def main(a):
    if a[0] == "png":
        Image.fromarray(read_xwd(a[1])).save(a[2])
        return
    if a[0] == "rawpng":
        w, h = int(a[2]), int(a[3])
        o = np.fromfile(a[1], "<u4").reshape(h, w)
        Image.fromarray(np.dstack([(o >> s) & 255 for s in (16, 8, 0)]).astype(np.uint8)).save(a[4])
        return
    if a[0] == "lit":
        p = load(a[1])
        h = p.shape[0]
        colours = len(np.unique(p.reshape(-1, 3), axis=0))
        top = p[: h // 8, p.shape[1] // 2:]
        low = p[h // 2:]
        print("colours", colours, "top mean", top.mean(), "lower std", low.std())
        assert colours > 200, colours
        assert top.mean() > 20, top.mean(axis=(0, 1))
        assert (top.max(axis=2) > 8).mean() > 0.95, "black above the horizon"
        assert low.std() > 4, low.std()
        return
    if a[0] == "changed":
        b, c = load(a[1]), load(a[2])
        x0, y0, x1, y1, fx0, fy0, fx1, fy1 = (int(v) for v in a[3:11])
        diff = np.abs(b - c).max(axis=2)
        near = (diff[y0:y1, x0:x1] > 6).mean()
        far = (diff[fy0:fy1, fx0:fx1] > 6).mean()
        print("near changed", near, "far changed", far)
        assert near > 0.005, near
        assert far < 0.01, far
        return
    if a[0] == "same":
        b, c = load(a[1]), load(a[2])
        assert b.shape == c.shape, (b.shape, c.shape)
        moved = (np.abs(b - c).max(axis=2) > 6).mean()
        print("changed", moved)
        assert moved < 0.002, moved
        return
    if a[0] == "agrees":
        left = int(a[3])
        shot, other = load(a[1])[:, left:], load(a[2])[:, left:]
        assert other.shape == shot.shape, (other.shape, shot.shape)
        h, w = shot.shape[:2]
        colours = len(np.unique(shot.reshape(-1, 3), axis=0))
        shown = shot.sum(axis=2) > 0
        diff = np.abs(shot - other).max(axis=2)
        close = (diff <= 3).mean()
        rows = [round(float((diff[y:y + h // 8] <= 3).mean()), 3) for y in range(0, h, h // 8)]
        print("close", close, "shot mean", shot.mean(axis=(0, 1)), "other mean", other.mean(axis=(0, 1)),
              "colours", colours)
        assert colours > 200, colours
        assert shot.std() > 8, shot.std()
        for corner in (shown[-h // 4:, :w // 4], shown[-h // 4:, -w // 4:]):
            assert corner.mean() > 0.5, corner.mean()
        assert close >= 0.99, (close, np.percentile(diff, [50, 90, 99]), "by eighths from the top", rows)
        return
    sys.exit("unknown check " + a[0])


if __name__ == "__main__":
    main(sys.argv[1:])
