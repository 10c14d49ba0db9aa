"""Checks two back-buffer dumps of one frame (32-bit 0xAARRGGBB words, rows
from the top), drawn without and with the script camera's letterbox: the bars'
rows are black, the rows between equal the frame without bars. The bar height
is the share of a 16:9 picture's height that a view of that size has beyond
it, at each edge; the rows at the bars' edges (half-pixel rounding) are left
out.

usage: letterbox_check.py <without.raw> <with.raw> <width> <height> <aspect>
"""
import sys

import numpy as np


def rgb(words, w, h):
    words = words.reshape(h, w).astype(np.int64)
    return np.stack([(words >> 16) & 255, (words >> 8) & 255, words & 255], axis=2)


def main(argv):
    w, h, aspect = int(argv[3]), int(argv[4]), float(argv[5])
    plain, boxed = (rgb(np.fromfile(p, dtype="<u4"), w, h) for p in argv[1:3])
    share = max(0.0, (1.0 - (w / h) / aspect) * 0.5)
    bar = share * (h - 0.5)
    top = int(np.floor(bar)) - 1
    bottom = int(np.ceil(h - 0.5 - bar)) + 1
    if top < 1:
        print("no bars for %dx%d" % (w, h))
        return 1
    failures = []
    if boxed[:top].any() or boxed[bottom:].any():
        failures.append("bar rows not black: top %d, bottom from %d; row 0 %s, row %d %s" % (
            top, bottom, boxed[0][:3].tolist(), top - 1, boxed[top - 1][:3].tolist()))
    middle_from, middle_to = top + 3, bottom - 3
    if not np.array_equal(plain[middle_from:middle_to], boxed[middle_from:middle_to]):
        diff = np.argwhere((plain[middle_from:middle_to] != boxed[middle_from:middle_to]).any(axis=2))
        failures.append("middle rows differ, first at row %d" % (diff[0][0] + middle_from))
    # The frame itself is not black there: the comparison means something.
    if not plain[middle_from:middle_to].any() or not plain[:top].any():
        failures.append("the frame without bars is black where it should show content")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
