#!/usr/bin/env python3
"""Checks a picture of the fog draped over flat ground against numpy.

Usage: fow_gl33_check.py SCENE.json MODELSCENE PICTURE.ppm

SCENE.json: camera (16 floats, rows right, up, forward, position), fov
(horizontal), width, height, ground (the ground's height), level (its grey),
darken (the darkening of a fogged cell), alpha (the tint's alpha, 0..255).
MODELSCENE: the fog scene fow_model.py reads; its visibility rule gives the
seen cells. Every pixel whose ground point lies inside the playfield and at
least 3 cells from a cell of the other kind must be within 3 levels of
level (seen) or level x darken x (1 - alpha / 255) (fogged).
"""
import json
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fow_model  # noqa: E402


def read_ppm(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    return np.frombuffer(parts[4][: w * h * 3], dtype=np.uint8).reshape(h, w, 3)


def main():
    scene = json.load(open(sys.argv[1]))
    seen, field, _ = fow_model.visibility(sys.argv[2])
    minx, minz, maxx, maxz = field
    picture = read_ppm(sys.argv[3]).astype(np.int32)
    m = np.array(scene["camera"], dtype=np.float64).reshape(4, 4)
    right, up, forward, position = m[0, :3], m[1, :3], m[2, :3], m[3, :3]
    w, h = scene["width"], scene["height"]
    s = 1.0 / np.tan(scene["fov"] * 0.5)
    px, py = np.meshgrid(np.arange(w) + 0.5, np.arange(h) + 0.5)
    nx = px / w * 2.0 - 1.0
    ny = 1.0 - py / h * 2.0
    d = (nx / s)[..., None] * right + (ny / (s * w / h))[..., None] * up + forward
    t = (scene["ground"] - position[1]) / d[..., 1]
    gx = position[0] + t * d[..., 0]
    gz = position[2] + t * d[..., 2]
    cx = np.floor((gx - minx) / (maxx - minx) * 128).astype(int)
    cz = np.floor((gz - minz) / (maxz - minz) * 128).astype(int)
    inside = (cx >= 3) & (cx < 125) & (cz >= 3) & (cz < 125)
    # The cells whose 7 x 7 neighbourhood is all of one kind.
    pad = np.pad(seen, 3, mode="edge").astype(int)
    total = np.zeros_like(seen, dtype=int)
    for dz in range(7):
        for dx in range(7):
            total += pad[dz:dz + 128, dx:dx + 128]
    all_seen, all_fog = total == 49, total == 0
    level = scene["level"]
    fogged = level * scene["darken"] * (1.0 - scene["alpha"] / 255.0)
    cxc, czc = np.clip(cx, 0, 127), np.clip(cz, 0, 127)
    check_seen = inside & all_seen[czc, cxc]
    check_fog = inside & all_fog[czc, cxc]
    grey = picture[..., 1]
    bad_seen = check_seen & (np.abs(grey - level) > 3)
    bad_fog = check_fog & (np.abs(grey - fogged) > 3)
    print("checked %d seen and %d fogged pixels (expected %d and %.1f)"
          % (check_seen.sum(), check_fog.sum(), level, fogged))
    if check_seen.sum() < 100 or check_fog.sum() < 100:
        print("too few pixels to judge")
        return 1
    for name, bad in (("seen", bad_seen), ("fogged", bad_fog)):
        if bad.any():
            yy, xx = np.nonzero(bad)
            print("%d %s pixels off, first (%d, %d) = %d" % (bad.sum(), name, xx[0], yy[0], grey[yy[0], xx[0]]))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
