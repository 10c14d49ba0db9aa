#!/usr/bin/python3
"""Checks the lines between the points in a gameplay overview picture.

    overview_points_check.py PICTURE.raw POINTS.txt MODE ORIENTATION ANGLE T1X T1Z T2X T2Z

PICTURE.raw: 640 x 640 pixels 0xAARRGGBB, rows top to bottom, from the
overview's default camera (768, 3600, 768), field of view 25 degrees.
POINTS.txt: "C x z shown" for a command point, then "P x z" for each of its
perimeter points, in the map's order. MODE: "tow", "assault" or "plain".
ORIENTATION: "vertical" (the teams face along x) or "horizontal". ANGLE: the
front line's angle in radians. T1X T1Z T2X T2Z: Assault's start points.

The lines a mode draws, worked out here from the points:
- plain: from each perimeter point of a shown command point to it;
- assault: plain, and the chain from team 2's start through the shown
  command points (all of capture order 0 here: the map's order) to team 1's;
- tow: each shown command point's perimeter points sorted by z up
  (vertical) or by x down (horizontal), ties in the map's order, joined one
  to the next, and the first carried on to itself - 1000 (sin a, cos a), the
  last to itself + 1000 (sin a, cos a).
It passes when the picture is lit grey (the 0x80 white lines over the dark
map) along every line of the mode, dark along every line that another mode
or a hidden command point would draw (away from the mode's own lines), and
dark round a hidden command point, whose icon is not drawn.
"""
import math
import sys

import numpy as np

CX, H, CZ, F = 768.0, 3600.0, 768.0, math.radians(25.0)
E = math.tan(F / 2) * H
# Pixels kept clear round a point's icon (half size 13) and the frames.
ICON_CLEAR, FRAME_CLEAR = 17, 8


def pixel(x, z):
    """The overview's world to pixel formula, as floats."""
    return 640.5 - (x - (CX - E)) * 640 / (2 * E), (z - (CZ - E)) * 640 / (2 * E) + 0.5


def read_points(path):
    points = []
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == "C":
            points.append({"at": (float(f[1]), float(f[2])), "shown": f[3] == "1", "perimeter": []})
        else:
            points[-1]["perimeter"].append((float(f[1]), float(f[2])))
    return points


def lines_of(mode, points, vertical, angle, starts):
    out = []
    shown = [c for c in points if c["shown"]]
    if mode in ("plain", "assault"):
        for c in shown:
            out += [(p, c["at"]) for p in c["perimeter"]]
    if mode == "assault":
        chain = [starts[1]] + [c["at"] for c in shown] + [starts[0]]
        out += list(zip(chain, chain[1:]))
    if mode == "tow":
        dx, dz = 1000 * math.sin(angle), 1000 * math.cos(angle)
        for c in shown:
            # Python's sort is stable: ties keep the map's order.
            p = sorted(c["perimeter"], key=(lambda q: q[1]) if vertical else (lambda q: -q[0]))
            out += list(zip(p, p[1:]))
            if p:
                out.append((p[0], (p[0][0] - dx, p[0][1] - dz)))
                out.append((p[-1], (p[-1][0] + dx, p[-1][1] + dz)))
    return out


def distance_to_segment(q, a, b):
    a, b, q = np.array(a), np.array(b), np.array(q)
    d = b - a
    t = np.clip(np.dot(q - a, d) / max(np.dot(d, d), 1e-9), 0.0, 1.0)
    return float(np.linalg.norm(q - (a + t * d)))


def samples(a, b, clear, frames):
    """Pixels along the line from world a to world b, inside the picture,
    away from the icons and the frames' lines."""
    pa, pb = np.array(pixel(*a)), np.array(pixel(*b))
    n = int(np.linalg.norm(pb - pa) / 3) + 1
    out = []
    for t in np.linspace(0.0, 1.0, n + 1):
        q = pa + t * (pb - pa)
        if not (4 <= q[0] <= 635 and 4 <= q[1] <= 635):
            continue
        if any(np.hypot(*(q - c)) < ICON_CLEAR for c in clear):
            continue
        if any(abs(q[0] - v) < FRAME_CLEAR for v in frames) or any(abs(q[1] - v) < FRAME_CLEAR for v in frames):
            continue
        out.append((int(q[0]), int(q[1])))
    return out


def main(a):
    p = np.fromfile(a[0], "<u4").reshape(640, 640)
    rgb = np.dstack([(p >> s) & 255 for s in (16, 8, 0)]).astype(np.int32)
    grey = rgb.min(axis=2)
    bright = rgb.max(axis=2)
    points = read_points(a[1])
    mode, vertical, angle = a[2], a[3] == "vertical", float(a[4])
    starts = ((float(a[5]), float(a[6])), (float(a[7]), float(a[8])))
    icons = [pixel(*c["at"]) for c in points] + [pixel(*q) for c in points for q in c["perimeter"]]
    icons += [pixel(*s) for s in starts]
    icons = [np.array(c) for c in icons]
    # The playfield (100 .. 1436) and its limit (50 .. 1486) frame lines,
    # the same pixels along x and z from this camera.
    frames = sorted({round(pixel(v, v)[1]) for v in (50, 100, 1436, 1486)} |
                    {round(pixel(v, v)[0]) for v in (50, 100, 1436, 1486)})
    want = lines_of(mode, points, vertical, angle, starts)
    others = set()
    for m in ("plain", "assault", "tow"):
        for o in (True, False):
            others |= set(lines_of(m, points, o, angle, starts))
    hidden = [c for c in points if not c["shown"]]
    for c in hidden:
        others |= {(q, c["at"]) for q in c["perimeter"]}
    others -= set(want)
    failures = []
    for s, e in want:
        got = samples(s, e, icons, frames)
        lit = [grey[max(y - 1, 0):y + 2, max(x - 1, 0):x + 2].max() >= 70 for x, y in got]
        if len(got) < 8 or sum(lit) < 0.95 * len(got):
            failures.append("line %s-%s: %d of %d samples lit" % (s, e, sum(lit), len(got)))
    for s, e in sorted(others):
        got = [(x, y) for x, y in samples(s, e, icons, frames)
               if all(distance_to_segment(pixel_to_world(x, y), w0, w1) > 8 * 2 * E / 640 for w0, w1 in want)]
        dark = [bright[max(y - 2, 0):y + 3, max(x - 2, 0):x + 3].max() < 40 for x, y in got]
        if got and not all(dark):
            failures.append("line %s-%s drawn: %d of %d samples lit" % (s, e, len(dark) - sum(dark), len(dark)))
    yy, xx = np.mgrid[0:640, 0:640]
    for c in points:
        px, py = pixel(*c["at"])
        d = np.hypot(xx - px, yy - py)
        ring = (bright[(d > 9) & (d < 17)] >= 70).sum()
        if c["shown"] and ring < 30:
            failures.append("no icon at %s: %d lit pixels" % (c["at"], ring))
        if not c["shown"]:
            lit = (bright[d < 18] >= 40).sum()
            if lit:
                failures.append("the hidden point %s is drawn: %d lit pixels" % (c["at"], lit))
            for q in c["perimeter"]:
                qx, qy = pixel(*q)
                lit = (bright[np.hypot(xx - qx, yy - qy) < 18] >= 40).sum()
                if lit:
                    failures.append("the hidden point's perimeter point %s is drawn: %d lit pixels" % (q, lit))
    print("%s %s: %d lines checked, %d others" % (mode, a[3], len(want), len(others)))
    for f in failures:
        print(f)
    return 1 if failures else 0


def pixel_to_world(px, py):
    return (CX + E) - 2 * E * px / 640, (CZ - E) + 2 * E * py / 640


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
