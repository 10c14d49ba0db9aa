#!/usr/bin/env python3
"""Draws the probe script's frame on the gl33 device and compares it with the
reviewed picture: at least 99 % of the pixels within 3 levels on every
channel. Exit 77 (skipped) where the probe finds no OpenGL 3.3 device.
Usage: check_picture.py <zav_client_probe> <script> <reviewed png>"""
import os
import subprocess
import sys
import tempfile

import numpy
from PIL import Image


def main():
    probe, script, reviewed = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        shot = os.path.join(folder, "frame.bmp")
        frame = os.path.join(folder, "frame.probe")
        with open(frame, "w") as f:
            f.write(open(script).read() + "draw %s\n" % shot)
        run = subprocess.run([probe, "hud", "--gl33", frame], capture_output=True, text=True)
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
