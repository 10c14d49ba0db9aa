#!/usr/bin/python3
"""The properties popup in xwd shots of the whole screen, read with numpy
and Pillow (the XWD file read by its header, as view_shot.py does).

    popup_shot.py covered BEFORE.xwd AFTER.xwd X Y W H OUT.png
        the popup's rectangle X, Y, W x H shows the same pixels in both
        shots, but for 5% of them (an edit's caret and selection): the
        second is taken with the window under it moved away, so nothing
        lay over the popup; the rectangle is not one flat colour; the
        first shot is kept as OUT.png
    popup_shot.py placed SHOT.xwd MOVED.xwd X Y W H
        the pixels that change when the popup is moved away (MOVED.xwd
        taken after it) near the rectangle X, Y, W x H form that rectangle:
        the popup stands at X, Y with its size, within a pixel
    popup_shot.py dots SHOT.xwd OUT.png W H X1 Y1 [X2 Y2 ...]
        each W x H button at X, Y shows its "..." label: inside its border,
        dark pixels (the text) in three separate runs of columns; the shot
        is kept as OUT.png
"""
import os
import sys

import numpy as np
from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from view_shot import read_xwd  # noqa: E402


def placed(a):
    shot, moved = (Image.fromarray(read_xwd(p)) for p in a[1:3])
    x, y, w, h = (int(v) for v in a[3:7])
    # Searched 30 pixels round the rectangle; what changed farther away
    # (where the popup went) is left out.
    m = 30
    box = (max(x - m, 0), max(y - m, 0), min(x + w + m, shot.width), min(y + h + m, shot.height))
    diff = ImageChops.difference(shot.crop(box), moved.crop(box)).convert("L").point(lambda v: 255 if v > 6 else 0)
    found = diff.getbbox()
    assert found, "the popup is not near its place"
    fx, fy, fw, fh = found[0] + box[0], found[1] + box[1], found[2] - found[0], found[3] - found[1]
    print("popup found at", fx, fy, "size", fw, fh, "expected", x, y, w, h)
    assert abs(fx - x) <= 1 and abs(fy - y) <= 1, (fx, fy, x, y)
    assert abs(fw - w) <= 2 and abs(fh - h) <= 2, (fw, fh, w, h)


def dots(a):
    shot = read_xwd(a[1]).astype(np.int32)
    Image.fromarray(shot.astype(np.uint8)).save(a[2])
    w, h = int(a[3]), int(a[4])
    places = [int(v) for v in a[5:]]
    assert places and len(places) % 2 == 0, places
    failed = []
    for x, y in zip(places[0::2], places[1::2]):
        # Three pixels in: the border and its shading stay out.
        inner = shot[y + 3:y + h - 3, x + 3:x + w - 3]
        luma = inner[:, :, 0] * 299 + inner[:, :, 1] * 587 + inner[:, :, 2] * 114
        dark = luma < 110 * 1000
        columns = dark.any(axis=0)
        runs = int(np.sum(columns[1:] & ~columns[:-1]) + int(columns[0]))
        print("button at", x, y, "dark pixels", int(dark.sum()), "runs", runs)
        if runs != 3:
            failed.append((x, y, runs))
    assert not failed, failed


def main(a):
    if a[0] == "placed":
        placed(a)
        return
    if a[0] == "dots":
        dots(a)
        return
    if a[0] != "covered":
        sys.exit("unknown check " + a[0])
    before, after = read_xwd(a[1]).astype(np.int32), read_xwd(a[2]).astype(np.int32)
    x, y, w, h = (int(v) for v in a[3:7])
    Image.fromarray(before.astype(np.uint8)).save(a[7])
    one, two = before[y:y + h, x:x + w], after[y:y + h, x:x + w]
    assert one.shape == (h, w, 3), one.shape
    diff = (np.abs(one - two).max(axis=2) > 6).mean()
    colours = len(np.unique(one.reshape(-1, 3), axis=0))
    print("popup changed", diff, "colours", colours)
    assert colours > 2, colours
    # An edit's caret or selection colour may change between the shots (a
    # few hundred pixels); a window lying over the popup covered half of it.
    assert diff < 0.05, diff


if __name__ == "__main__":
    main(sys.argv[1:])
