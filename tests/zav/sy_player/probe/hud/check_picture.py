#!/usr/bin/env python3
"""Draws the probe script's frame on the gl33 device and compares it with the
reviewed picture: at least 99 % of the pixels within 3 levels on every
channel, and each shown plate of the combat page spans its rectangle of
combat.velm within one pixel on its middle row and column. Exit 77
(skipped) where the probe finds no OpenGL 3.3 device.
Usage: check_picture.py <zav_client_probe> <script> <reviewed png>"""
import os
import sys
import tempfile

import numpy

# The picture's maker gives the rectangles; no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_combat_frame  # noqa: E402
import picture_check  # noqa: E402


def plate_spans(got):
    """The shown plates whose colour does not span their rectangle."""
    bad = []
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, m in make_combat_frame.widgets(os.path.join(folder, "combat.velm")):
        if name not in make_combat_frame.SHOWN:
            continue
        want = numpy.array(make_combat_frame.COLOURS[m.get("myPrefab") or m.get("myUpPrefab")])
        x, y, w, h = (float(m[k]) for k in ("myXPos", "myYPos", "myWidth", "myHeight"))
        x0, x1, y0, y1 = round(x), round(x + w) - 1, round(y), round(y + h) - 1
        row = got[int(y + h / 2), max(0, x0 - 4):x1 + 5]
        column = got[max(0, y0 - 4):y1 + 5, int(x + w / 2)]
        for line, lo, hi, start in ((row, x0, x1, max(0, x0 - 4)), (column, y0, y1, max(0, y0 - 4))):
            hits = numpy.nonzero((numpy.abs(line - want) <= 3).all(axis=1))[0] + start
            if not len(hits) or abs(int(hits.min()) - lo) > 1 or abs(int(hits.max()) - hi) > 1:
                bad.append((name, lo, hi, (int(hits.min()), int(hits.max())) if len(hits) else None))
    return bad


def main():
    probe, script, reviewed = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        return picture_check.check(probe, script, reviewed, [plate_spans], folder, name="combat")


if __name__ == "__main__":
    sys.exit(main())
