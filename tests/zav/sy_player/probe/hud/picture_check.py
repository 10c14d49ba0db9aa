"""The HUD probe's picture check, shared by the check_*_picture.py scripts:
draws a probe script's frame on the gl33 device and compares it with the
reviewed picture. Every place check (a function of the drawn picture that
lists what it finds off its place) must find nothing, and at least 99 % of
the pixels must be within 3 levels on every channel. The result is the exit
code: 0 passed, 1 failed, 77 skipped (no OpenGL 3.3 device)."""
import os
import subprocess
import tempfile

import numpy
from PIL import Image


def check(probe, script, reviewed, places, folder, preamble="", name="frame"):
    shot = os.path.join(folder, "frame.bmp")
    frame = os.path.join(folder, "frame.probe")
    with open(frame, "w") as f:
        f.write(preamble + open(script).read() + "draw %s\n" % shot)
    # Under the address sanitizer the OpenGL driver's own allocations, left
    # when its module is unloaded, are no leaks of the probe's (the probe's
    # runs without the device are leak-checked in full).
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
    bad = []
    for place in places:
        bad += place(got)
    if bad:
        print("off their places:", bad)
        return 1
    close = (numpy.abs(got - want) <= 3).all(axis=2)
    share = close.mean()
    print("pixels within 3 levels: %.4f" % share)
    if share < 0.99:
        ys, xs = numpy.nonzero(~close)
        print("first differences:", [(int(x), int(y), got[y, x].tolist(), want[y, x].tolist())
                                     for x, y in list(zip(xs, ys))[:10]])
        kept = os.path.join(tempfile.gettempdir(), "hud_%s_got.png" % name)
        Image.fromarray(got.astype(numpy.uint8)).save(kept)
        print("the drawn picture is kept as", kept)
        return 1
    return 0
