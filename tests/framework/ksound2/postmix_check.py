#!/usr/bin/env python3
"""Checks that the post-mix tap saw exactly what the SDL disk driver wrote:
the tapped 16-bit stereo frames must appear, whole and in order, as one
stretch of the driver's output file.

usage: postmix_check.py <driver output> <tapped frames>
"""
import sys

import numpy as np


def main():
    out = np.fromfile(sys.argv[1], dtype="<i2").reshape(-1, 2)
    tap = np.fromfile(sys.argv[2], dtype="<i2").reshape(-1, 2)
    if len(tap) < 4410 or np.abs(tap).max() < 1000:
        print("too little tapped sound: %d frames" % len(tap))
        return 1
    head = tap[:256]
    windows = np.lib.stride_tricks.sliding_window_view(out, (256, 2))[:, 0]
    starts = np.nonzero((windows == head).all(axis=(1, 2)))[0]
    for start in starts:
        if start + len(tap) <= len(out) and (out[start:start + len(tap)] == tap).all():
            print("tap found at frame %d, %d frames" % (start, len(tap)))
            return 0
    print("tap not found in the output (%d candidate starts)" % len(starts))
    return 1


if __name__ == "__main__":
    sys.exit(main())
