#!/usr/bin/python3
"""Independent reader and model of the AI analysis file "analysis.nnn".

freeruns <building map> <tiles>: writes the numpy model of the free runs of
a raw 513 x 513 int32 building map as 257 x 257 x 16 bytes.

check <analysis file> <fixture.json>: reads the file by its layout table
(little-endian, no padding) and compares every block with a model built here
from the fixture: the play area, the blocking triangles of the navigation
meshes, the building squares and the building records handed to the
analysis. Prints a JSON report {"ok": bool, "problems": [...], ...}.
"""
import json
import struct
import sys

import numpy as np
import scipy.ndimage

FINE = 513
FINE_CELLS = FINE * FINE
TILES = 257
DIRECTIONS = [(-1, 0), (-2, -1), (-1, -1), (-1, -2), (0, -1), (1, -2), (1, -1), (2, -1),
              (1, 0), (2, 1), (1, 1), (1, 2), (0, 1), (-1, 2), (-1, 1), (-2, 1)]
# The navigation mesh whose blocking triangles stop each path type.
CONTAINER = {0: 1, 1: 0, 2: 2}


def layout(a, b, n):
    """Offsets of the blocks, written from the layout table."""
    off = {"version": 0, "influence": 4}
    off["scout"] = 4 + 4 * a * a
    off["fine"] = off["scout"] + 4 * b * b
    off["ids"] = off["fine"] + 4 * 263169
    off["buildingmap"] = off["ids"] + 4 * 526338
    off["count"] = off["buildingmap"] + 1052676
    off["buildings"] = off["count"] + 4
    off["targetarea"] = off["buildings"] + 18 * n
    off["end"] = off["targetarea"] + 1056784
    assert off["ids"] == 1052680 + 4 * a * a + 4 * b * b
    assert off["end"] == 5267496 + 4 * a * a + 4 * b * b + 18 * n
    return off


def centres(res, extent):
    """Cell centres as the analysis computes them, in 32-bit floats."""
    cell = np.float32(extent) / np.float32(res) if res != FINE else np.float32(extent) * np.float32(1.0 / 513.0)
    idx = np.arange(res, dtype=np.float32)
    return (idx + np.float32(0.5)) * np.float32(cell), cell


def in_triangle(px, pz, tri):
    """Points inside a triangle or on its edges (float64)."""
    (ax, az), (bx, bz), (cx, cz) = tri
    d = (bz - cz) * (ax - cx) + (cx - bx) * (az - cz)
    if abs(d) < 1e-12:
        return np.zeros(px.shape, bool)
    l1 = ((bz - cz) * (px - cx) + (cx - bx) * (pz - cz)) / d
    l2 = ((cz - az) * (px - cx) + (ax - cx) * (pz - cz)) / d
    l3 = 1.0 - l1 - l2
    return (l1 >= 0) & (l2 >= 0) & (l3 >= 0)


def passability(fx, res, extent, area, triangles, path_type):
    xs, _ = centres(res, extent[0])
    zs, _ = centres(res, extent[1])
    px, pz = np.meshgrid(xs.astype(np.float64), zs.astype(np.float64))  # rows z, columns x
    lower_x, lower_z, upper_x, upper_z = (float(np.float32(v)) for v in area)
    inside = (px >= lower_x) & (px <= upper_x) & (pz >= lower_z) & (pz <= upper_z)
    grid = inside.copy()
    if path_type != 3:
        for tri in triangles.get(str(CONTAINER[path_type]), []):
            grid &= ~in_triangle(px, pz, [[float(np.float32(v)) for v in p] for p in tri])
    return grid.astype(np.uint8)


def square_contains(px, pz, corners):
    """The analysis's own test: triangles (c0, c1, c3) and (c1, c2, c3)."""
    def tri(p, q, r):
        d = (r[1] - p[1]) * (q[0] - p[0]) - (r[0] - p[0]) * (q[1] - p[1])
        if -1e-6 < d < 1e-6:
            return np.zeros(px.shape, bool)
        u = ((px - p[0]) * (r[1] - p[1]) - (pz - p[1]) * (r[0] - p[0])) / d
        v = ((pz - p[1]) * (q[0] - p[0]) - (px - p[0]) * (q[1] - p[1])) / d
        return (u >= 0) & (u <= 1) & (v >= 0) & (u + v <= 1)
    c = corners
    return tri(c[0], c[1], c[3]) | tri(c[1], c[2], c[3])


def building_map(fine_woods, extent, squares):
    xs, cell = centres(FINE, extent[0])
    px, pz = np.meshgrid(xs.astype(np.float64), xs.astype(np.float64))  # x cell size on both axes
    result = np.full((FINE, FINE), -1, np.int64)
    taken = fine_woods.astype(bool)  # passable for path type 1: never a building
    for sq in squares:
        corners = [[float(np.float32(v)) for v in c] for c in sq["corners"]]
        hit = square_contains(px, pz, corners) & ~taken
        result[hit] = sq["id"]
        taken |= hit
    return result


def free_runs(bmap):
    """FreeRunLength for every tile and direction (numpy model)."""
    t = np.arange(TILES * TILES)
    factor = np.float32(513.0) / np.float32(257.0)
    sx = ((t % TILES).astype(np.float32) * factor).astype(np.int64)
    sz = ((t // TILES).astype(np.float32) * factor).astype(np.int64)
    out = np.zeros((TILES * TILES, 16), np.uint8)
    for d, (dx, dz) in enumerate(DIRECTIONS):
        alive = np.ones(t.shape, bool)
        length = np.zeros(t.shape, np.int64)
        for n in range(1, 128):
            x = sx + dx * n
            z = sz + dz * n
            ok = (x >= 0) & (x < FINE) & (z >= 0) & (z < FINE)
            free = np.zeros(t.shape, bool)
            free[ok] = bmap[z[ok], x[ok]] == -1
            alive &= free
            length += alive
        out[:, d] = length
    return out.reshape(-1)


def expected_buildings(inputs, ids_woods, extent):
    cell_x = np.float32(extent[0]) * np.float32(1.0 / 513.0)
    cell_z = np.float32(extent[1]) * np.float32(1.0 / 513.0)
    out = []
    for b in inputs:
        if not b["doors"]:
            continue
        x, y, z = (np.float32(v) for v in b["position"])
        y = np.float32(y + np.float32(10.0))
        if not (x > -1 and z > -1 and y > -1 and x < 2000 and z < 2000):
            continue
        dx, _, dz = (np.float32(v) for v in b["doors"][0])
        c, r = np.float32(dx) / cell_x, np.float32(dz) / cell_z
        tid = int(ids_woods[int(r), int(c)]) if (-1 < c < FINE and -1 < r < FINE) else 0
        out.append((b["id"] & 0xFFFFFFFF, float(x), float(y), float(z), tid))
    return out


def check(path, fixture):
    data = open(path, "rb").read()
    a, b = fixture["influence"], fixture["scout"]
    extent = fixture["extent"]
    area = fixture["area"]
    problems = []
    version = struct.unpack_from("<I", data, 0)[0]
    if version != 6:
        problems.append("version %d" % version)
    n = struct.unpack_from("<I", data, layout(a, b, 0)["count"])[0]
    off = layout(a, b, n)
    if len(data) != off["end"]:
        problems.append("size %d, layout gives %d" % (len(data), off["end"]))
        return {"ok": False, "problems": problems}
    triangles = fixture["triangles"]
    blocks = [("influence", a), ("scout", b), ("fine", FINE)]
    fine = {}
    for name, res in blocks:
        for t in range(4):
            start = off[name] + t * res * res
            got = np.frombuffer(data, np.uint8, res * res, start).reshape(res, res)
            want = passability(None, res, extent, area, triangles, t)
            if not np.array_equal(got, want):
                problems.append("%s grid of path type %d differs in %d cells" % (name, t, int((got != want).sum())))
            if name == "fine":
                fine[t] = got
    ids = {}
    for t in range(4):
        got = np.frombuffer(data, "<u2", FINE_CELLS, off["ids"] + t * 2 * FINE_CELLS).reshape(FINE, FINE)
        want, _ = scipy.ndimage.label(fine[t], structure=[[0, 1, 0], [1, 1, 1], [0, 1, 0]])
        if not np.array_equal(got.astype(np.int64), want.astype(np.int64)):
            problems.append("terrain ids of path type %d differ from scipy's labels" % t)
        ids[t] = got
    bmap = np.frombuffer(data, "<i4", FINE_CELLS, off["buildingmap"]).reshape(FINE, FINE).astype(np.int64)
    want_map = building_map(fine[1], extent, fixture["squares"])
    if not np.array_equal(bmap, want_map):
        problems.append("building map differs in %d cells" % int((bmap != want_map).sum()))
    records = [struct.unpack_from("<IfffH", data, off["buildings"] + 18 * i) for i in range(n)]
    want_records = expected_buildings(fixture["buildings"], ids[1], extent)
    if [tuple(r) for r in records] != want_records:
        problems.append("buildings %r, expected %r" % (records, want_records))
    runs = np.frombuffer(data, np.uint8, TILES * TILES * 16, off["targetarea"])
    want_runs = free_runs(bmap)
    if not np.array_equal(runs, want_runs):
        problems.append("target-area map differs in %d bytes" % int((runs != want_runs).sum()))
    return {"ok": not problems, "problems": problems, "buildings": n,
            "regions": [int(ids[t].max()) for t in range(4)],
            "building_cells": int((bmap != -1).sum())}


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "freeruns":
        bmap = np.fromfile(sys.argv[2], "<i4").reshape(FINE, FINE).astype(np.int64)
        free_runs(bmap).tofile(sys.argv[3])
        return 0
    if len(sys.argv) != 4 or sys.argv[1] != "check":
        sys.stderr.write(__doc__)
        return 2
    report = check(sys.argv[2], json.load(open(sys.argv[3])))
    print(json.dumps(report))
    return 0 if report["ok"] else 1


if __name__ == "__main__":
    sys.exit(main())
