#!/usr/bin/python3
"""Independent checks of the deployment distance maps.

dist IN W H MODEL EDT
    IN holds W*H coverage bytes (non-zero inside the area). MODEL gets the
    distance values of the chamfer passes written out literally (uint16,
    little-endian), EDT scipy's Euclidean distance transform in pixels
    (float32).
paths PASS W H TARGET STARTS OUT
    PASS holds W*H path-map bytes (0 blocked), TARGET W*H bytes (non-zero
    where a cell lies in the area). STARTS has one "x z" start cell a line.
    OUT gets, a line per start, the shortest walking distance to any target
    cell over the 8-connected passable cells (scipy's Dijkstra), or -1.
"""
import math
import sys

import numpy as np
from scipy import ndimage
from scipy.sparse import csr_matrix
from scipy.sparse.csgraph import dijkstra


def weight(adx, adz):
    if (adx, adz) in ((0, 0), (0, 2), (2, 0), (2, 2)):
        return 0
    v = math.sqrt(adx * adx + adz * adz) * 128
    return int(math.floor(v + 0.5))


def chamfer_passes(cover, w, h):
    vals = [[0 if cover[z][x] else 0x7FFF for x in range(w)] for z in range(h)]
    forward = True
    while True:
        changes = 0
        for zz in range(h):
            for xx in range(w):
                x, z = (xx, zz) if forward else (w - 1 - xx, h - 1 - zz)
                m = 65535
                for dz in range(-2, 3):
                    for dx in range(-2, 3):
                        wt = weight(abs(dx), abs(dz))
                        nx, nz = x + dx, z + dz
                        if wt == 0 or not (0 <= nx < w and 0 <= nz < h):
                            continue
                        cand = (vals[nz][nx] + wt) & 0xFFFF
                        if m >= cand:
                            m = cand
                if m < vals[z][x]:
                    vals[z][x] = m
                    changes += 1
        if changes == 0:
            return vals
        forward = not forward


def cmd_dist(args):
    path, w, h, model_out, edt_out = args[0], int(args[1]), int(args[2]), args[3], args[4]
    cover = np.fromfile(path, dtype=np.uint8).reshape(h, w)
    vals = chamfer_passes(cover.tolist(), w, h)
    np.array(vals, dtype='<u2').tofile(model_out)
    edt = ndimage.distance_transform_edt(cover == 0).astype('<f4')
    edt.tofile(edt_out)


def cmd_paths(args):
    pass_path, w, h, target_path, starts_path, out_path = args[0], int(args[1]), int(args[2]), args[3], args[4], args[5]
    passable = np.fromfile(pass_path, dtype=np.uint8).reshape(h, w) != 0
    target = np.fromfile(target_path, dtype=np.uint8).reshape(h, w) != 0
    step = 1536.0 / w
    starts = [tuple(int(v) for v in line.split()) for line in open(starts_path) if line.strip()]
    results = []
    for sx, sz in starts:
        rows, cols, costs = [], [], []
        for z in range(h):
            for x in range(w):
                if not (passable[z, x] or (x, z) == (sx, sz)):
                    continue
                for dx in (-1, 0, 1):
                    for dz in (-1, 0, 1):
                        nx, nz = x + dx, z + dz
                        if (dx, dz) == (0, 0) or not (0 <= nx < w and 0 <= nz < h) or not passable[nz, nx]:
                            continue
                        rows.append(z * w + x)
                        cols.append(nz * w + nx)
                        costs.append(step * math.sqrt(2.0) if dx and dz else step)
        graph = csr_matrix((costs, (rows, cols)), shape=(w * h, w * h))
        dist = dijkstra(graph, directed=True, indices=sz * w + sx)
        best = dist[target.reshape(-1)].min() if target.any() else math.inf
        results.append(-1.0 if math.isinf(best) else best)
    with open(out_path, 'w') as out:
        for r in results:
            out.write('%.6f\n' % r)


if __name__ == '__main__':
    {'dist': cmd_dist, 'paths': cmd_paths}[sys.argv[1]](sys.argv[2:])
