#!/usr/bin/env python3
"""numpy and scipy references of the maps derived from the heights.

water <folder> <level>
    Writes HeightMap.raw (a terrain with lakes) and distance.bin: per cell of
    two by two samples, 0 where the mean height is at or below the water
    level, else the chessboard distance (scipy) to the nearest water cell,
    at most 101; 256 x 256 bytes, row by row.
shadow <folder> <dx> <dy> <dz>
    Writes HeightMap.raw (flat ground with raised blocks) and shadow.bin and
    override.bin (513 x 513 bytes each): the sun-shadow sweep from the light
    direction, computed column by column (or row by row) with numpy in single
    precision.
"""
import sys

import numpy as np
from scipy import ndimage

N = 513


def write_raw(path, hm):
    with open(path, "wb") as out:
        out.write(hm[:, ::-1].astype("<u2").tobytes())


def water(folder, level):
    c = np.arange(N)[None, :]
    r = np.arange(N)[:, None]
    t = 12000 + 3000 * np.sin(c / 41.0) * np.cos(r / 29.0)
    for bc, br, rad in ((100, 120, 30), (250, 30, 12), (60, 300, 8)):
        t -= 9000 * np.exp(-((c - bc) ** 2 + (r - br) ** 2) / (2.0 * rad * rad))
    hm = np.clip(t, 0, 65535).astype(np.uint16)
    write_raw(folder + "/HeightMap.raw", hm)
    h = hm.astype(np.float32) * np.float32(1.0 / 512.0)
    mean = (h[0:512:2, 0:512:2] + h[0:512:2, 1:512:2] + h[1:512:2, 0:512:2] + h[1:512:2, 1:512:2]) * np.float32(0.25)
    land = mean > np.float32(level)
    dist = ndimage.distance_transform_cdt(land, metric="chessboard")
    dist = np.minimum(dist, 101).astype(np.uint8)
    dist[~land] = 0
    dist.tofile(folder + "/distance.bin")


def shadow(folder, dx, dy, dz):
    dx, dy, dz = np.float32(dx), np.float32(dy), np.float32(dz)
    hm = np.full((N, N), 10 * 512, dtype=np.int64)
    hm[200:260, 150:170] = 60 * 512
    hm[350:352, 300:420] = 35 * 512
    hm[50:120, 400:402] = 100 * 512
    hm = hm.astype(np.uint16)
    write_raw(folder + "/HeightMap.raw", hm)
    h8 = (hm.astype(np.float32) * np.float32(1.0 / 512.0) * np.float32(2.0)).astype(np.int64)
    f = h8.astype(np.float32)
    shadow = np.zeros((N, N), dtype=np.int64)
    override = np.zeros((N, N), dtype=np.int64)
    along_x = abs(dx) >= abs(dz)
    major, minor = (dx, dz) if along_x else (dz, dx)
    t = np.float32(abs(minor / major)) if major != 0 else np.float32(0)
    one_minus_t = np.float32(1) - t
    rise = np.float32(6) * dy
    sx = 1 if dx >= 0 else -1
    sz = 1 if dz >= 0 else -1
    rows = np.arange(1, N) if dz >= 0 else np.arange(N - 2, -1, -1)
    cols = np.arange(1, N) if dx >= 0 else np.arange(N - 2, -1, -1)

    def step(C, ground):
        lit = ~(C > ground.astype(np.float32))
        s = np.where((C > 6) & (ground.astype(np.float32) < C - np.float32(6)),
                     np.minimum(np.trunc(C).astype(np.int64) - 6, 255), ground)
        gap = np.minimum(np.trunc(C - s.astype(np.float32) + np.float32(0.5)).astype(np.int64), 31)
        return np.where(lit, ground, s), np.where(lit, 0, 0x80 | gap), ~lit

    if along_x:
        for c in cols:
            fs, fd = f[rows, c - sx], f[rows - sz, c - sx]
            C = t * fd + one_minus_t * fs + rise
            s, o, shaded = step(C, h8[rows, c])
            shadow[rows, c], override[rows, c] = s, o
            f[rows[shaded], c] = C[shaded]
    else:
        for r in rows:
            fs, fd = f[r - sz, cols], f[r - sz, cols - sx]
            C = t * fd + one_minus_t * fs + rise
            s, o, shaded = step(C, h8[r, cols])
            shadow[r, cols], override[r, cols] = s, o
            f[r, cols[shaded]] = C[shaded]
    shadow.astype(np.uint8).tofile(folder + "/shadow.bin")
    override.astype(np.uint8).tofile(folder + "/override.bin")


if __name__ == "__main__":
    if sys.argv[1] == "water":
        water(sys.argv[2], float(sys.argv[3]))
    elif sys.argv[1] == "shadow":
        shadow(sys.argv[2], *map(float, sys.argv[3:6]))
    else:
        sys.exit("unknown command")
