#!/usr/bin/env python3
"""Draws gameend_frame.probe's game-end page on the gl33 device and compares
it with the reviewed picture: at least 99 % of the pixels within 3 levels on
every channel, and each coloured plate and button the page's rules show
spans its rectangle of gameend.velm within one pixel along its middle row
and column. Exit 77 (skipped) where the probe finds no OpenGL 3.3 device.
Usage: check_gameend_picture.py <zav_client_probe> <script> <reviewed png>"""
import os
import subprocess
import sys
import tempfile

import numpy
from PIL import Image

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_gameend_frame as maker  # noqa: E402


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
        shot = os.path.join(folder, "frame.bmp")
        frame = os.path.join(folder, "frame.probe")
        with open(frame, "w") as f:
            f.write(open(script).read() + "draw %s\n" % shot)
        # The OpenGL driver's own allocations, left when its module is
        # unloaded, are no leaks of the probe's.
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
        bad = spans(got)
        if bad:
            print("off their places:", bad)
            return 1
        close = (numpy.abs(got - want) <= 3).all(axis=2)
        print("pixels within 3 levels: %.4f" % close.mean())
        if close.mean() < 0.99:
            ys, xs = numpy.nonzero(~close)
            print("first differences:", [(int(x), int(y), got[y, x].tolist(), want[y, x].tolist())
                                         for x, y in list(zip(xs, ys))[:10]])
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
