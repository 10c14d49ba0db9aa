#!/usr/bin/env python3
"""Independent model of the two spawn-position walks over a team's zones.

  python3 spawn_model.py grids.bin queries.txt out.txt

grids.bin, little-endian, in this order: the team's 256 x 256 zone image
(u8, row-major), the empty value (u8), the play area in fine cells (4 x i32:
min x, min z, max x, max z), the fine passability of the path type (513 x
513 u8) and its terrain ids (513 x 513 u16).
queries.txt, one per line:
  ring X Z ANY_REGION PATH_TYPE   (candidates sorted by distance, stable)
  sweep DIRECTION                 (candidates in walk order)
out.txt: per query one line of "column,row,distance" triples.
The world is 1536 x 1536.
"""
import struct
import sys

import numpy as np

N = 513
D = 256
WORLD = np.float32(1536.0)


def load(path):
    raw = open(path, 'rb').read()
    o = 0
    zones = np.frombuffer(raw, dtype='<u1', count=D * D, offset=o).reshape(D, D); o += D * D
    empty = raw[o]; o += 1
    bounds = struct.unpack_from('<4i', raw, o); o += 16
    passable = np.frombuffer(raw, dtype='<u1', count=N * N, offset=o).reshape(N, N); o += N * N
    ids = np.frombuffer(raw, dtype='<u2', count=N * N, offset=o).reshape(N, N)
    return zones, empty, bounds, passable, ids


def fine(c):
    # c / 256 * 513 is exact in binary for c < 256.
    return (c * 513) // 256


def cell_ok(g, c, r, path_type, start_id, any_region, sweep):
    zones, empty, b, passable, ids = g
    if zones[r, c] == empty:
        return False
    x, z = fine(c), fine(r)
    if passable[z, x] != 1:
        return False
    tid = 1 if path_type == 3 else int(ids[z, x])
    if sweep:
        if tid >= 32768 or tid <= 0:
            return False
    elif not any_region and tid != start_id:
        return False
    return b[0] <= x < b[2] and b[1] <= z < b[3]


def ring(g, x, z, any_region, path_type):
    _, _, _, _, ids = g
    cell = WORLD * (np.float32(1.0) / np.float32(N))
    if path_type == 3:
        start_id = 1
    else:
        col = np.float32(x) / cell
        row = np.float32(z) / cell
        start_id = int(ids[int(row), int(col)]) if -1 < col < N and -1 < row < N else 0
    c0 = int(np.float32(x) / WORLD * np.float32(D))
    r0 = int(np.float32(z) / WORLD * np.float32(D))
    out = []

    def full():
        return len(out) >= 100

    for k in range(1, D + 1):
        if full():
            break
        for r in (r0 - k, r0 + k):
            if full():
                break
            if not 1 <= r <= 255:
                continue
            last = -1
            for c in range(c0 - k, c0 + k + 1):
                if full():
                    break
                if not 0 <= c <= 255 or c < last + 5:
                    continue
                if cell_ok(g, c, r, path_type, start_id, any_region, False):
                    out.append((c, r, abs(c - c0) + k))
                    last = c
        for c in (c0 - k, c0 + k):
            if full():
                break
            if not 1 <= c <= 255:
                continue
            last = -1
            for r in range(r0 - k + 1, r0 + k):
                if full():
                    break
                if not 0 <= r <= 255 or r < last + 5:
                    continue
                if cell_ok(g, c, r, path_type, start_id, any_region, False):
                    out.append((c, r, abs(r - r0) + k))
                    last = r
    if not out and not any_region:
        return ring(g, x, z, True, path_type)
    return sorted(out, key=lambda t: t[2])


def sweep(g, direction):
    first, step, rows = {0: (1, 1, True), 1: (1, 1, False), 2: (255, -1, True), 3: (255, -1, False)}[direction]
    out = []
    line = first
    for _ in range(D):
        if len(out) >= 100:
            break
        if 0 <= line <= 255:
            last = -5
            for p in range(D):
                if p < last + 5:
                    continue
                c, r = (p, line) if rows else (line, p)
                if cell_ok(g, c, r, 0, 0, True, True):
                    out.append((c, r, 0))
                    last = p
                    if len(out) >= 100:
                        break
        line += step
    return out


def main(grid_path, query_path, out_path):
    g = load(grid_path)
    lines = []
    for q in open(query_path):
        w = q.split()
        if not w:
            continue
        if w[0] == 'ring':
            cands = ring(g, float(w[1]), float(w[2]), w[3] == '1', int(w[4]))
        else:
            cands = sweep(g, int(w[1]))
        lines.append(' '.join('%d,%d,%d' % t for t in cands))
    open(out_path, 'w').write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(*sys.argv[1:4])
