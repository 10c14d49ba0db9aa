#!/usr/bin/env python3
"""Draws gameend_frame.probe's game-end page on the gl33 device and compares
it with the reviewed picture: at least 99 % of the pixels within 3 levels on
every channel, and each coloured plate and button the page's rules show
spans its rectangle of gameend.velm within one pixel along its middle row
and column. Exit 77 (skipped) where the probe finds no OpenGL 3.3 device.
Usage: check_gameend_picture.py <zav_client_probe> <script> <reviewed png>"""
import os
import sys
import tempfile

import numpy

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_gameend_frame as maker  # noqa: E402
import picture_check  # noqa: E402


def spans(got):
    bad = []
    found = list(maker.widgets(os.path.join(maker.HERE, "gameend.velm")))
    rects = dict((n, maker.rectangle(m)) for _, n, m in found)
    shown = [(n, "Blue") for k, n, _ in found if k == "SYP_Button"] + maker.plates(
        os.path.join(maker.HERE, "gameend_frame.probe"))
    for name, prefab in shown:
        want = numpy.array(maker.COLOURS[prefab])
        x0, y0, x1, y1 = rects[name]
        xm, ym = (x0 + x1) // 2, (y0 + y1) // 2
        for line, lo, hi, mid in ((got[ym, :], x0, x1, xm), (got[:, xm], y0, y1, ym)):
            ok = (numpy.abs(line - want) <= 3).all(axis=1)
            if not ok[mid]:
                bad.append((name, "middle", line[mid].tolist()))
                continue
            a = mid
            while a > 0 and ok[a - 1]:
                a -= 1
            b = mid
            while b + 1 < len(ok) and ok[b + 1]:
                b += 1
            if abs(a - lo) > 1 or abs(b - hi) > 1:
                bad.append((name, (lo, hi), (a, b)))
    return bad


def main():
    probe, script, reviewed = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        return picture_check.check(probe, script, reviewed, [spans], folder, name="gameend")


if __name__ == "__main__":
    sys.exit(main())
