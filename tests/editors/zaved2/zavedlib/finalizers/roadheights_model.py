#!/usr/bin/env python3
"""The physical height map under roads, modelled without the editor's code.

  roadheights_model.py HEIGHTS EXTRA TRIANGLES

HEIGHTS and EXTRA are 513 x 513 little-endian 16-bit height files (the
visible "HeightMap.raw" and the physical "ExtraHeightMap.raw", x mirrored as
the files keep it); TRIANGLES holds the roads' triangles in world space as
float32 records of the road's index and x, y, z per corner. A road's surface
over a sample (every 3 units) is its highest triangle there; the sample takes
the lowest trunc(512 y) + 5 (at most 65535) of the roads that lies over its
height. Samples on a triangle's edge or within 0.05 of a rounding step (the
casts from 300 units up are in float, good to about 5e-5 units) are left out.
Prints the mismatches, the raised samples and the samples that sank.
"""
import sys

import numpy as np


def main(heights, extra, triangles):
    H = np.fromfile(heights, "<u2").reshape(513, 513)
    E = np.fromfile(extra, "<u2").reshape(513, 513)
    T = np.fromfile(triangles, "<f4").reshape(-1, 10).astype(np.float64)
    h0 = H[:, ::-1].astype(np.int64)
    e = E[:, ::-1].astype(np.int64)
    skip = np.zeros(h0.shape, bool)
    best = np.full(h0.shape, 1 << 40, np.int64)
    for road in np.unique(T[:, 0]) if len(T) else []:
        top = np.full(h0.shape, -1e30)
        for t in T[T[:, 0] == road][:, 1:].reshape(-1, 3, 3):
            (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = t
            den = (z1 - z2) * (x0 - x2) + (x2 - x1) * (z0 - z2)
            if abs(den) < 1e-9:
                continue
            c0, c1 = max(int(min(x0, x1, x2) // 3) - 1, 0), min(int(max(x0, x1, x2) // 3) + 2, 513)
            r0, r1 = max(int(min(z0, z1, z2) // 3) - 1, 0), min(int(max(z0, z1, z2) // 3) + 2, 513)
            if c0 >= c1 or r0 >= r1:
                continue
            r, c = np.mgrid[r0:r1, c0:c1]
            X, Z = 3.0 * c, 3.0 * r
            a = ((z1 - z2) * (X - x2) + (x2 - x1) * (Z - z2)) / den
            b = ((z2 - z0) * (X - x2) + (x0 - x2) * (Z - z2)) / den
            m = np.minimum(np.minimum(a, b), 1 - a - b)
            y = a * y0 + b * y1 + (1 - a - b) * y2
            skip[r0:r1, c0:c1] |= np.abs(m) <= 1e-4
            top[r0:r1, c0:c1] = np.where(m > 1e-4, np.maximum(top[r0:r1, c0:c1], y), top[r0:r1, c0:c1])
        hit = top > -1e29
        f = 512 * top - np.floor(512 * top)
        skip |= hit & ((f < 0.05) | (f > 0.95))
        v = np.where(hit, np.minimum(np.trunc(512 * top) + 5, 65535), 0).astype(np.int64)
        take = hit & (v > h0)
        best = np.where(take, np.minimum(best, v), best)
    expected = np.where(best < (1 << 40), best, h0)
    keep = ~skip
    print(int(((e != expected) & keep).sum()), int(((expected != h0) & keep).sum()), int((e < h0).sum()))


if __name__ == "__main__":
    main(*sys.argv[1:4])
