#!/usr/bin/env python3
"""Closed-form launch angles of a ballistic shot, in float64 with numpy.

Reads lines "v x y" (launch speed, horizontal distance, height of the target
above the launch point) from the file named first and prints "low high" for
each: the angles above the horizon of the flat and the steep arc under
g = 9.81, 1000 for an arc that does not reach the point. The flat arc of a
point the quotient would put beyond the horizon is 0. A third column says
whether the case lies so close to a reach boundary that float32 arithmetic
may decide it either way (1) or not (0).
"""
import sys

import numpy as np

G = 9.81
NO_ARC = 1000.0


def angles(v, x, y):
    v2 = v * v
    d = v2 * v2 - G * G * x * x - 2.0 * G * y * v2
    q = v2 * (x * x + y * y)
    scale = v2 * v2 + G * G * x * x + abs(2.0 * G * y * v2)
    close = abs(d) <= 1e-4 * scale
    if d < 0 or q <= 0:
        return NO_ARC, NO_ARC, close
    c_low = np.sqrt(x * x * (v2 - G * y + np.sqrt(d)) / q) / np.sqrt(2.0)
    low = 0.0 if c_low > 1.0 else float(np.arccos(c_low))
    close = close or abs(c_low - 1.0) < 1e-4
    c2 = x * x * (v2 - G * y - np.sqrt(d)) / q
    close = close or abs(c2) < 1e-6
    if c2 < 0:
        return low, NO_ARC, close
    c_high = np.sqrt(c2) / np.sqrt(2.0)
    high = float(np.arccos(c_high)) if -1.0 <= c_high <= 1.0 else NO_ARC
    return low, high, close


def main():
    with open(sys.argv[1]) as table:
        for line in table:
            fields = line.split()
            if len(fields) != 3:
                continue
            v, x, y = (float(f) for f in fields)
            low, high, close = angles(v, x, y)
            print("%.9f %.9f %d" % (low, high, 1 if close else 0))


if __name__ == "__main__":
    main()
