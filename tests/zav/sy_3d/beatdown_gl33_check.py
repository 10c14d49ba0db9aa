#!/usr/bin/env python3
"""Checks a read-back beaten-down texture against numpy's strips of the tracks.

Usage: beatdown_gl33_check.py SCENE.json PICTURE.bmp

SCENE.json: centre (the tracks' camera position x, z the texture is centred
on), d3d10 (the Direct3D 10 half-texel offsets are on) and tracks ({newest,
count, capacity, points: per ring slot the left and right edge x, z}).

The model, from the Part's rules alone: every edge is inset, L' = 0.85 L +
0.15 R and R' = 0.85 R + 0.15 L; a track covers the quads between the inset
edges of consecutive points from the oldest to the second newest, and the
quad from there to the cap, the newest point's L' and R' moved 3 units on
along the direction from the second newest point's R' to the newest R'.
The texture holds 256 x 256 texels, one per world unit, centred on the
camera: texel column j, row i (top row first) shows world x = cx - 128 + j
+ 0.5 and z = cz + 128 - i - 0.5, moved by (-0.5, +0.5) with the Direct3D
10 offsets. Covered texels are white, the rest black; texels within 1.0 of
a strip's outline are not judged.
"""
import json
import sys

import numpy as np
from PIL import Image

MARGIN = 1.0
FINE = 5
TOLERANCE = 8
SIZE = 256


def inset(p):
    lx, lz, rx, rz = p
    return (np.array([0.85 * lx + 0.15 * rx, 0.85 * lz + 0.15 * rz]),
            np.array([0.85 * rx + 0.15 * lx, 0.85 * rz + 0.15 * lz]))


def quads(track):
    cap, newest, count = track["capacity"], track["newest"], track["count"]
    order = [(newest - count + 1 + k) % cap for k in range(count)]
    rows = [inset(track["points"][i]) for i in order[:-1]]
    nl, nr = inset(track["points"][order[-1]])
    toward = nr - rows[-1][1]
    f = 3.0 * toward / np.linalg.norm(toward)
    rows.append((nl + f, nr + f))
    return [(a[0], a[1], b[1], b[0]) for a, b in zip(rows, rows[1:])]


def inside(poly, x, z):
    """Per sample: whether it lies in the convex polygon (its outline
    included)."""
    pts = list(poly)
    area = sum(pts[k][0] * pts[(k + 1) % 4][1] - pts[(k + 1) % 4][0] * pts[k][1] for k in range(4))
    if area < 0:
        pts = pts[::-1]
    result = np.ones(x.shape, dtype=bool)
    for k in range(4):
        a, b = pts[k], pts[(k + 1) % 4]
        result &= (b[0] - a[0]) * (z - a[1]) - (b[1] - a[1]) * (x - a[0]) >= 0
    return result


def main():
    scene = json.load(open(sys.argv[1]))
    picture = np.asarray(Image.open(sys.argv[2]).convert("RGB")).astype(np.int32)
    if picture.shape[:2] != (SIZE, SIZE):
        print("the picture is %s, not 256 x 256" % (picture.shape[:2],))
        return 1
    cx, cz = scene["centre"]
    shift = 0.5 if scene["d3d10"] else 0.0
    # The union of every strip on a grid of FINE samples per texel; a texel
    # is judged white when every sample within MARGIN of its centre is
    # covered, black when none is.
    n = SIZE * FINE
    i, j = np.mgrid[0:n, 0:n].astype(np.float64)
    x = cx - 128 + (j + 0.5) / FINE - shift
    z = cz + 128 - (i + 0.5) / FINE + shift
    covered = np.zeros(x.shape, dtype=bool)
    for track in scene["tracks"]:
        for q in quads(track):
            covered |= inside(q, x, z)
    reach = int(MARGIN * FINE)
    padded = np.pad(covered, reach, constant_values=False)
    every = np.ones_like(covered)
    some = np.zeros_like(covered)
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            window = padded[reach + dy:reach + dy + n, reach + dx:reach + dx + n]
            every &= window
            some |= window
    # The fine sample nearest each texel's centre stands for the texel.
    centre = slice(FINE // 2, n, FINE)
    white = every[centre, centre]
    black = ~some[centre, centre]
    failures = []
    level = picture.max(axis=2)
    for name, judged, want in (("white", white, 255), ("black", black, 0)):
        count = int(judged.sum())
        if name == "white" and count < 200:
            failures.append("only %d judged white texels" % count)
            continue
        off = np.abs(level[judged] - want) > TOLERANCE
        if off.any():
            ys, xs = np.nonzero(judged)
            k = int(np.argmax(off))
            failures.append("%d of %d %s texels differ, first at (%d, %d): %s" % (
                int(off.sum()), count, name, xs[k], ys[k], picture[ys[k], xs[k]].tolist()))
    if failures:
        print("\n".join(failures))
        return 1
    print("the strips lie where the tracks' points put them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
