#!/usr/bin/python3
"""A numpy ray march of the hill map for the health bars' sight test.

Reads "x y z" anchors (one a line) from the file named on the command line,
with the camera as the first line, and prints for each anchor
"index hidden clearance": hidden 1 when the terrain rises above the straight
line from the camera to the anchor anywhere along it, and the smallest
height of the line over the terrain (negative when hidden).

The hill map: 513 x 513 samples 3 units apart, 100 units high at the centre
(768, 768) with a spread of 200, stored as round(height x 512) / 512; the
ground between samples is interpolated bilinearly. The line is marched in
steps of a tenth of a unit; the last unit before the anchor is left out (the
anchor stands 4.4 over its ground)."""
import sys

import numpy as np

N = 513
SPACING = 3.0
c = (np.arange(N) - 256) * SPACING
grid = 100.0 * np.exp(-(c[None, :] ** 2 + c[:, None] ** 2) / (2.0 * 200.0 ** 2))
grid = np.round(grid * 512.0) / 512.0


def ground(x, z):
    gx = np.clip(x / SPACING, 0, N - 1.000001)
    gz = np.clip(z / SPACING, 0, N - 1.000001)
    ix, iz = np.floor(gx).astype(int), np.floor(gz).astype(int)
    fx, fz = gx - ix, gz - iz
    h00 = grid[iz, ix]
    h10 = grid[iz, ix + 1]
    h01 = grid[iz + 1, ix]
    h11 = grid[iz + 1, ix + 1]
    return (h00 * (1 - fx) + h10 * fx) * (1 - fz) + (h01 * (1 - fx) + h11 * fx) * fz


rows = [list(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
camera = np.array(rows[0])
for i, anchor in enumerate(rows[1:]):
    anchor = np.array(anchor)
    length = np.linalg.norm(anchor - camera)
    t = np.arange(0.0, max(length - 1.0, 0.0), 0.1) / length
    points = camera[None, :] + t[:, None] * (anchor - camera)[None, :]
    clearance = points[:, 1] - ground(points[:, 0], points[:, 2])
    low = float(clearance.min()) if len(clearance) else 1e9
    print("%d %d %.6f" % (i, 1 if low < 0.0 else 0, low))
