#!/usr/bin/env python3
"""Independent model of the helicopter's arc plan: the cubic Bezier from A
through A + T and Q to C at t = (i + 1) * 0.0333, with the control point Q
chosen as the flight plan rules say. Prints the points the test checks."""
import numpy as np


def heading(v):
    return np.arctan2(v[0], v[2])


def gap(a, b):
    d = np.mod(a - b, 2 * np.pi)
    return min(d, 2 * np.pi - d)


def arc(a, h, c, r, near):
    a = np.array(a, float)
    c = np.array(c, float)
    t_vec = 2 * r * np.array([np.sin(h), 0.0, np.cos(h)])
    if gap(heading(c - a), h) < 1.0:
        q = (a + c) / 2 + t_vec
    else:
        side = np.array([t_vec[0] * np.cos(1.57) + t_vec[2] * np.sin(1.57), 0.0,
                         t_vec[2] * np.cos(1.57) - t_vec[0] * np.sin(1.57)])
        q1 = a + t_vec + side
        q2 = a + t_vec - side
        q1[1] = q2[1] = a[1]
        d1 = np.sum((q1[[0, 2]] - c[[0, 2]]) ** 2)
        d2 = np.sum((q2[[0, 2]] - c[[0, 2]]) ** 2)
        if near:
            q = q1 if d1 <= d2 else q2
        else:
            q = q1 if d1 > d2 else q2
    pts = []
    for i in range(30):
        t = (i + 1) * 0.0333
        # Bernstein form, not the repeated interpolation the code uses.
        p = ((1 - t) ** 3) * a + 3 * ((1 - t) ** 2) * t * (a + t_vec) + 3 * (1 - t) * t * t * q + t ** 3 * c
        pts.append(p)
    pts[29] = c
    return pts


CASES = [
    ("gentle", (100.0, 0.0, 100.0), 0.0, (110.0, 0.0, 160.0), 10.0, True),
    ("sharp near", (100.0, 0.0, 100.0), 0.0, (160.0, 0.0, 100.0), 10.0, True),
    ("sharp far", (100.0, 0.0, 100.0), 0.0, (160.0, 0.0, 100.0), 10.0, False),
]
for name, a, h, c, r, near in CASES:
    pts = arc(a, h, c, r, near)
    print(name, ", ".join("{%d, %.4f, %.4f}" % (i, pts[i][0], pts[i][2]) for i in (0, 5, 14, 28, 29)))
