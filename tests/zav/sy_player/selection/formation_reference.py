#!/usr/bin/python3
"""Reference layouts of the formations, computed with numpy in double
precision: one line per slot, "case index x y z radius heading"."""
import numpy as np


def turn(d, a):
    c, s = np.cos(a), np.sin(a)
    return np.array([d[0] * c + d[2] * s, d[1], d[2] * c - d[0] * s])


def side(d, a):
    s = turn(d, a)
    return -s if s[0] < 0 else s


def line(t, d, radii):
    t, d, r = np.asarray(t, float), np.asarray(d, float), np.asarray(radii, float)
    s = side(d, 1.57)
    w = np.sum(2 * r)
    # Each object's centre lies its own radius plus the widths before it from the +s end.
    walked = np.cumsum(2 * r) - r
    pos = t + np.outer(w / 2 - walked, s)
    return [(p, ri, np.arctan2(d[0], d[2])) for p, ri in zip(pos, r)]


def box(t, d, radii):
    t, d, r = np.asarray(t, float), np.asarray(d, float), np.asarray(radii, float)
    n = len(r)
    if n == 1:
        return [(t, 0.0, 0.0)]
    cols = int(np.ceil(np.sqrt(n)))
    b = -d
    s = side(d, 1.570795)
    rows = [r[i:i + cols] for i in range(0, n, cols)]
    maxima = np.array([row.max() for row in rows])
    widths = np.array([np.sum(2 * row) for row in rows])
    depth = maxima.sum()
    widest = widths.max()
    out = []
    k = 0
    for ri, row in enumerate(rows):
        # Row centre line: the maxima of the rows before it twice, plus its own.
        back = 2 * maxima[:ri].sum() + maxima[ri]
        across = np.cumsum(2 * row) - row
        for a in across:
            p = t + b * (back - depth / 2) + s * (a - widest / 2)
            out.append((p, r[k], np.arctan2(d[0], d[2])))
            k += 1
    return out


def circle(t, d, radii):
    t, d, r = np.asarray(t, float), np.asarray(d, float), np.asarray(radii, float)
    n = len(r)
    ring = r.sum() / np.pi * 1.3
    # Slot angles from the direction's heading, each step 2pi/n, taken back
    # by 2pi once past it.
    angles = []
    a = np.arctan2(d[0], d[2])
    for _ in range(n):
        angles.append(a)
        a += 2 * np.pi / n
        if a > 2 * np.pi:
            a -= 2 * np.pi
    out = []
    for ri, a in zip(r, angles):
        p = t + ring * np.array([np.sin(1.05 * a), 0.0, np.cos(1.05 * a)])
        out.append((p, ri, a))
    return out


def unit(v):
    v = np.asarray(v, float)
    return v / np.linalg.norm(v)


T = [100.0, 0.0, 200.0]
cases = {
    "box1": box(T, [0, 0, 1], [1]),
    "line1": line(T, unit([1, 0, 2]), [2]),
    "line3": line(T, [0, 0, 1], [1, 1, 1]),
    "box5": box(T, [0, 0, 1], [1] * 5),
    "box7": box(T, unit([1, 0, 2]), [1, 2, 1, 3, 1, 1, 2]),
    "circle5": circle(T, unit([0.6, 0, 0.8]), [1, 2, 1, 1, 3]),
    "circle4": circle(T, unit([0.3, 0, -1]), [2, 2, 2, 2]),
    # Two one-rifleman squads (footprint 3) ordered along -x: laid out along +x.
    "squads_minus_x": line(T, unit([0.8, 0, -0.6]), [3, 3]),
}
for name, slots in cases.items():
    for i, (p, r, h) in enumerate(slots):
        print(f"{name} {i} {p[0]:.9f} {p[1]:.9f} {p[2]:.9f} {r:.9f} {h:.9f}")
