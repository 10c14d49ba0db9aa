#!/usr/bin/python3
"""Probes of the gameplay overview map in an xwd shot of its window.

    overview_shot.py SHOT.xwd
        The shot's top-left 640 x 640 pixels are the map's client area, the
        buttons in its rows from 600 down left out. It
        passes when the playfield shows as a white frame (rows and columns of
        pure white, at least 100 pixels long, top and bottom, left and right)
        and, inside it, both teams' deployment zones: along the frame's
        middle column (zones stacked) or middle row (zones side by side) the
        first and the last stretch inside the frame are tinted with one of
        the factions' team colours at alpha 0x44 over the picture, the middle
        of the playfield is not. The shot goes to overview.png beside it.
"""
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from view_shot import read_xwd  # noqa: E402

# "USSR", "US", "NATO", "Neutral", any other faction.
TEAM_COLOURS = [(0xFF, 0x20, 0x20), (0x00, 0x00, 0xBB), (0x70, 0x80, 0xFF), (0xFF, 0xFF, 0xFF), (0xFF, 0x10, 0xFF)]


def tinted(c):
    """The team colour whose 0x44 tint over black c is, or None."""
    for t in TEAM_COLOURS:
        want = np.array([round(v * 0x44 / 255.0) for v in t])
        if np.abs(np.array(c, np.int32) - want).max() <= 3:
            return t
    return None


def runs(line, length):
    """The indices of the pixels of white runs at least length long."""
    out, start = [], None
    for i, v in enumerate(list(line) + [False]):
        if v and start is None:
            start = i
        elif not v and start is not None:
            if i - start >= length:
                out.append((start, i - 1))
            start = None
    return out


def main(a):
    shot = read_xwd(a[0])
    area = shot[:640, :640].astype(np.int32)
    Image.fromarray(area.astype(np.uint8)).save(os.path.join(os.path.dirname(os.path.abspath(a[0])), "overview.png"))
    white = (area == 255).all(axis=2)
    # The buttons stand from row 607 down.
    rows = [y for y in range(600) if runs(white[y], 100)]
    cols = [x for x in range(640) if runs(white[:600, x], 100)]
    if len(rows) < 2 or len(cols) < 2:
        print("no white playfield frame: rows %s, columns %s" % (rows[:4], cols[:4]))
        return 1
    top, bottom, left, right = rows[0], rows[-1], cols[0], cols[-1]
    if bottom - top < 100 or right - left < 100:
        print("the white frame is too small: %d..%d x %d..%d" % (left, right, top, bottom))
        return 1
    mx, my = (left + right) // 2, (top + bottom) // 2
    if tinted(area[my, mx]) or (area[my, mx] == 255).all():
        print("the playfield's middle is a zone's or white: %s" % area[my, mx])
        return 1
    for name, line in (("column", area[top + 1:bottom, mx]), ("row", area[my, left + 1:right])):
        first, last = tinted(line[2]), tinted(line[-3])
        if first and last:
            print("the frame %d..%d x %d..%d, zones along the middle %s: %s and %s" % (
                left, right, top, bottom, name, first, last))
            return 0
    print("no two tinted zones inside the frame: column ends %s %s, row ends %s %s" % (
        area[top + 3, mx], area[bottom - 3, mx], area[my, left + 3], area[my, right - 3]))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
