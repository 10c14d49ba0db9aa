#!/usr/bin/env python3
"""Draws the probe script's frame on the gl33 device and compares it with the
reviewed picture: at least 99 % of the pixels within 3 levels on every
channel, and each shown plate of the combat page spans its rectangle of
combat.velm within one pixel on its middle row and column. Exit 77
(skipped) where the probe finds no OpenGL 3.3 device.
Usage: check_picture.py <zav_client_probe> <script> <reviewed png>"""
import os
import subprocess
import sys
import tempfile

import numpy
from PIL import Image

# The picture's maker gives the rectangles; no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_combat_frame  # noqa: E402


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
        shot = os.path.join(folder, "frame.bmp")
        frame = os.path.join(folder, "frame.probe")
        with open(frame, "w") as f:
            f.write(open(script).read() + "draw %s\n" % shot)
        # Under the address sanitizer the OpenGL driver's own allocations,
        # left when its module is unloaded, are no leaks of the probe's (the
        # probe's runs without the device are leak-checked in full).
        env = dict(os.environ)
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
        run = subprocess.run([probe, "hud", "--gl33", frame], capture_output=True, text=True, env=env)
        if run.returncode == 77:
            print("skipped:", run.stderr.strip())
            return 77
        if run.returncode != 0 or "draw saved" not in run.stdout or not os.path.exists(shot):
            print("the probe did not draw:", run.returncode, run.stdout[-2000:], run.stderr[-2000:])
            return 1
        got = numpy.asarray(Image.open(shot).convert("RGB"), dtype=numpy.int16)
        want = numpy.asarray(Image.open(reviewed).convert("RGB"), dtype=numpy.int16)
        if got.shape != want.shape:
            print("size", got.shape, "against", want.shape)
            return 1
        spans = plate_spans(got)
        if spans:
            print("plates off their rectangles:", spans)
            return 1
        close = (numpy.abs(got - want) <= 3).all(axis=2)
        share = close.mean()
        print("pixels within 3 levels: %.4f" % share)
        if share < 0.99:
            ys, xs = numpy.nonzero(~close)
            print("first differences:", [(int(x), int(y), got[y, x].tolist(), want[y, x].tolist())
                                         for x, y in list(zip(xs, ys))[:10]])
            Image.fromarray(got.astype(numpy.uint8)).save(os.path.join(tempfile.gettempdir(), "hud_frame_got.png"))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
