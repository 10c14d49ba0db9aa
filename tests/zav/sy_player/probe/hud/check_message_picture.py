#!/usr/bin/env python3
"""Draws message_frame.probe's frame on the gl33 device, with a movie of one
colour made by ffmpeg as the portrait, and compares it with the reviewed
picture: at least 99 % of the pixels within 3 levels on every channel, and
each shown rectangle (make_message_frame.py) spans its place within one
pixel on its middle row and column. Exit 77 (skipped) where the probe finds
no OpenGL 3.3 device.
Usage: check_message_picture.py <zav_client_probe> <script> <reviewed png>"""
import os
import subprocess
import sys
import tempfile

import numpy

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_message_frame  # noqa: E402
import picture_check  # noqa: E402


def spans(got):
    """The shown rectangles whose colour does not span their place."""
    bad = []
    for name, want, (x, y, w, h) in make_message_frame.shown():
        want = numpy.array(want)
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
        movie = os.path.join(folder, "portrait.mkv")
        r, g, b = make_message_frame.MOVIE_COLOUR
        made = subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               "color=c=0x%02X%02X%02X:size=96x72:rate=25" % (r, g, b), "-frames:v", "50",
                               "-c:v", "ffv1", "-pix_fmt", "bgr0", movie], capture_output=True, text=True)
        if made.returncode != 0:
            print("ffmpeg failed:", made.stderr[-2000:])
            return 1
        return picture_check.check(probe, script, reviewed, [spans], folder,
                                   preamble="file %s portrait.mkv\n" % movie, name="message")


if __name__ == "__main__":
    sys.exit(main())
