#!/usr/bin/env python3
"""Independent model of the fog-of-war visibility rule.

Usage: fow_model.py SCENE GRID.pgm [UPLOAD.dds]

SCENE lines: "playfield minx minz maxx maxz ground", "team t", "unit x y z range team",
"circle x z r", "rect x z width length angle". A cell (cx, cz) is the point
(minx + (maxx - minx) * cx / 128, ground, minz + ...). It is seen when a unit
of the local team has range^2 > d^2 (3-D, strict), or it lies strictly inside
a circle, or on or inside a rectangle whose centre is the middle of its near
edge. The grid PGM (255 seen, 0 fog, row = z) must equal the model; the DDS,
decoded by Pillow, must be transparent exactly where the model is fogged.
Rotated rectangles leave cells within 1e-3 of an edge out of the comparison
(the sine and cosine of two libraries may differ in the last bit).
"""
import sys

import numpy as np

N = 128


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    assert parts[0] == b"P5", "not a binary PGM"
    w, h = int(parts[1]), int(parts[2])
    return np.frombuffer(parts[4][: w * h], dtype=np.uint8).reshape(h, w)


def visibility(scene):
    """The seen cells [z, x] of a scene, the playfield and the cells too close
    to a rotated rectangle's edge to judge."""
    f32 = np.float32
    units, circles, rects = [], [], []
    team = 1
    for line in open(scene):
        p = line.split()
        if not p:
            continue
        if p[0] == "playfield":
            minx, minz, maxx, maxz, ground = (f32(v) for v in p[1:6])
        elif p[0] == "team":
            team = int(p[1])
        elif p[0] == "unit":
            units.append([f32(v) for v in p[1:5]] + [int(p[5])])
        elif p[0] == "circle":
            circles.append([f32(v) for v in p[1:4]])
        elif p[0] == "rect":
            rects.append([f32(v) for v in p[1:6]])
    c = np.arange(N, dtype=f32)
    xs = (minx + (maxx - minx) * c / f32(N)).astype(f32)
    zs = (minz + (maxz - minz) * c / f32(N)).astype(f32)
    X, Z = np.meshgrid(xs, zs)
    seen = np.zeros((N, N), dtype=bool)
    unsure = np.zeros((N, N), dtype=bool)
    for ux, uy, uz, r, t in units:
        if t == 0 or t != team:
            continue
        dx, dy, dz = (ux - X).astype(f32), f32(uy - ground), (uz - Z).astype(f32)
        d2 = (dx * dx + dy * dy + dz * dz).astype(f32)
        seen |= f32(r * r) > d2
    for cx, cz, r in circles:
        dx, dz = (X - cx).astype(f32), (Z - cz).astype(f32)
        seen |= f32(r * r) > (dx * dx + dz * dz).astype(f32)
    for cx, cz, w, length, a in rects:
        dx, dz = X.astype(np.float64) - cx, Z.astype(np.float64) - cz
        u = dx * np.cos(a) - dz * np.sin(a)
        v = dx * np.sin(a) + dz * np.cos(a)
        seen |= (-w / 2 <= u) & (u <= w / 2) & (0 <= v) & (v <= length)
        if a != 0:
            near = (np.abs(np.abs(u) - w / 2) < 1e-3) | (np.abs(v) < 1e-3) | (np.abs(v - length) < 1e-3)
            unsure |= near
    return seen, (float(minx), float(minz), float(maxx), float(maxz)), unsure


def main():
    scene, grid_path = sys.argv[1], sys.argv[2]
    seen, _, unsure = visibility(scene)
    grid = read_pgm(grid_path) > 127
    bad = (grid != seen) & ~unsure
    if bad.any():
        zz, xx = np.nonzero(bad)
        print("grid differs from the model at %d cells, first (x %d, z %d): grid %s model %s"
              % (bad.sum(), xx[0], zz[0], grid[zz[0], xx[0]], seen[zz[0], xx[0]]))
        return 1
    print("grid equals the model: %d seen cells" % seen.sum())
    if len(sys.argv) > 3:
        from PIL import Image

        img = np.asarray(Image.open(sys.argv[3]).convert("RGBA"))
        transparent = img[:, :, 3] == 0
        bad = (transparent == seen) & ~unsure
        if bad.any():
            zz, xx = np.nonzero(bad)
            print("upload differs at %d texels, first (x %d, z %d)" % (bad.sum(), xx[0], zz[0]))
            return 1
        white = img[~transparent]
        if len(white) and (white[:, :3].min() < 230):
            print("seen texels are not near white")
            return 1
        print("upload decodes to the same pattern")
    return 0


if __name__ == "__main__":
    sys.exit(main())
