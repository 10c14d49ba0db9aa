#!/usr/bin/env python3
"""Checks the combat HUD frame the gl33 test drew against the rules of
combathud_scene.py: each part's rectangle spans its colour within one pixel
on its middle row and column (a plate along its top row and left
column, clear of the parts over it), and at least 99 % of the pixels are within 3 levels of
the reviewed picture. Prints "BAD []" when all hold.
Usage: check_combathud_frame.py <drawn picture> <reviewed png>"""
import os
import sys

import numpy
from PIL import Image

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import combathud_scene as scene  # noqa: E402


def run(line, want, mid):
    ok = (numpy.abs(line - numpy.array(want)) <= 3).all(axis=1)
    if not ok[mid]:
        return None
    a = mid
    while a > 0 and ok[a - 1]:
        a -= 1
    b = mid
    while b + 1 < len(ok) and ok[b + 1]:
        b += 1
    return a, b


def main():
    got = numpy.asarray(Image.open(sys.argv[1]).convert("RGB"), dtype=numpy.int16)
    want = numpy.asarray(Image.open(sys.argv[2]).convert("RGB"), dtype=numpy.int16)
    bad = []
    if got.shape != want.shape:
        print("BAD", [("size", got.shape, want.shape)])
        return
    rects = scene.rectangles()
    for i, ((l, t, r, b), colour) in enumerate(rects):
        # A plate lies under its icon's or card's other parts: its runs are
        # taken along its top row and its left column, clear of them; the
        # other parts' along their middles.
        plate = colour == scene.WHITE and (r - l) >= 36
        xm, ym = int((l + r) / 2), int((t + b) / 2)
        row = run(got[int(t) + 1 if plate else ym, :], colour, xm)
        column = run(got[:, int(l) + 1 if plate else xm], colour, ym)
        for what, span, lo, hi in (("row", row, l, r), ("column", column, t, b)):
            if span is None:
                bad.append((i, what, "missing", (l, t, r, b), colour))
            elif abs(span[0] - lo) > 1 or abs(span[1] + 1 - hi) > 1:
                bad.append((i, what, (lo, hi), (span[0], span[1] + 1)))
    close = (numpy.abs(got - want) <= 3).all(axis=2).mean()
    print("pixels within 3 levels: %.4f" % close)
    if close < 0.99:
        bad.append(("close", close))
    print("BAD", bad)


if __name__ == "__main__":
    main()
