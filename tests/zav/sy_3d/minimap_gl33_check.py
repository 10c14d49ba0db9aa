#!/usr/bin/env python3
"""Checks a picture of the minimap against numpy's turn of its quadrants.

Usage: minimap_gl33_check.py SCENE.json PICTURE.ppm

SCENE.json: screen (width, height), rect (x, y, width, height as screen
fractions), forward (the camera's forward axis), position (its x, z), samples
(the height map's side), playfield (its sample corners x0, z0, x1, z1) and
quadrants ({u, v: 0 below a half, 1 above; name; rgb}) of the picture.

The model, from the minimap's rules alone: the displayed area is the world
(samples x 3 on a side, zoom 1) centred on the playfield; a world point at
area fractions n lies at (2 n.x - 1, 2 n.z - 1) before the view turns it;
in rotating mode the view's orientation is the angle a = -atan2(f.x, f.z)
with the rows (cos a, sin a), (-sin a, cos a), so the screen position is
(x cos a + y sin a, -x sin a + y cos a), y up, over the rectangle. The
picture covers the world plus 256 on every side, mirrored in x:
u = 1 - (x + 256) / (W + 512), v = (z + 256) / (H + 512). Inside the unit
circle the pixel shows the quadrant of (u, v); outside it stays black.
Pixels within 6 of a change of the model's answer are not judged.
"""
import json
import math
import sys

import numpy as np
from PIL import Image

MARGIN = 6
TOLERANCE = 8


def model(scene):
    sw, sh = scene["screen"]
    rx, ry, rw, rh = scene["rect"]
    vx, vy = int(rx * sw), int(ry * sh)
    vw, vh = int(rw * sw), int(rh * sh)
    fx, _, fz = scene["forward"]
    a = -math.atan2(fx, fz)
    c, s = math.cos(a), math.sin(a)
    world = scene["samples"] * 3.0
    x0, z0, x1, z1 = scene["playfield"]
    cx, cz = (x0 + x1) * 1.5, (z0 + z1) * 1.5
    px, pz = scene["position"]
    half = world / 2
    # The camera stays 256 inside and the area within the world and its slack
    # of 256 without moving the centre: the scene is chosen so.
    assert cx - half <= px - 256 and px + 256 <= cx + half
    assert cz - half <= pz - 256 and pz + 256 <= cz + half
    assert -256 <= cx - half and cx + half <= world + 256

    py_, px_ = np.mgrid[0:sh, 0:sw].astype(np.float64)
    X = (px_ + 0.5 - vx) / vw * 2 - 1
    Y = 1 - (py_ + 0.5 - vy) / vh * 2
    # The inverse of the view's turn.
    x = X * c - Y * s
    y = X * s + Y * c
    inside_rect = (px_ >= vx) & (px_ < vx + vw) & (py_ >= vy) & (py_ < vy + vh)
    inside = inside_rect & (x * x + y * y < 1)
    wx = cx - half + (x + 1) / 2 * world
    wz = cz - half + (y + 1) / 2 * world
    u = 1 - np.clip((wx + 256) / (world + 512), 0, 1)
    v = np.clip((wz + 256) / (world + 512), 0, 1)
    cls = np.where(inside, 1 + (u >= 0.5) * 2 + (v >= 0.5), 0).astype(np.int32)
    colours = np.zeros((5, 3))
    for q in scene["quadrants"]:
        colours[1 + q["u"] * 2 + q["v"]] = q["rgb"]
    return cls, colours


def main():
    scene = json.load(open(sys.argv[1]))
    picture = np.asarray(Image.open(sys.argv[2]).convert("RGB")).astype(np.int32)
    cls, colours = model(scene)
    h, w = cls.shape
    # Judged: pixels whose whole neighbourhood has one answer.
    steady = np.ones_like(cls, dtype=bool)
    for dy in range(-MARGIN, MARGIN + 1):
        for dx in range(-MARGIN, MARGIN + 1):
            shifted = np.full_like(cls, -1)
            ys, yd = (slice(max(dy, 0), h), slice(0, h - max(dy, 0))) if dy >= 0 else (slice(0, h + dy), slice(-dy, h))
            xs, xd = (slice(max(dx, 0), w), slice(0, w - max(dx, 0))) if dx >= 0 else (slice(0, w + dx), slice(-dx, w))
            shifted[yd, xd] = cls[ys, xs]
            steady &= shifted == cls
    failures = []
    names = {1 + q["u"] * 2 + q["v"]: q["name"] for q in scene["quadrants"]}
    names[0] = "black"
    for k in range(5):
        judged = steady & (cls == k)
        count = int(judged.sum())
        if k > 0 and count < 500:
            failures.append("only %d judged pixels of %s" % (count, names[k]))
            continue
        off = np.abs(picture[judged] - colours[k]).max(axis=1) > TOLERANCE
        if off.any():
            ys, xs = np.nonzero(judged)
            i = int(np.argmax(off))
            failures.append("%d of %d %s pixels differ, first at (%d, %d): %s" % (
                int(off.sum()), count, names[k], xs[i], ys[i], picture[ys[i], xs[i]].tolist()))
    if failures:
        print("\n".join(failures))
        return 1
    print("the quadrants lie where the turn puts them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
