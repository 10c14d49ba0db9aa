#!/usr/bin/env python3
"""Independent model of the commander AI's ring positions around a target.

  python3 ring_model.py grids.bin query.txt out.txt

grids.bin: 513 x 513 little-endian arrays, in this order: passability (u8),
terrain ids (u16), building map (i32), heights (u16, height x 512).
query.txt: one query per line:
  x z min max terrain_id step max_count cells window_min_x window_min_z window_max_x window_max_z path_type
out.txt: per query one line "cells c0 c1 ..." (cells mode, path type 3, no
line test) or "points x0 z0 x1 z1 ..." (round robin).
"""
import math
import sys
import numpy as np

N = 513
EXTENT = 1536.0


def main(grid_path, query_path, out_path):
    raw = open(grid_path, 'rb').read()
    o = 0
    pas = np.frombuffer(raw, dtype='<u1', count=N * N, offset=o).reshape(N, N); o += N * N
    tid = np.frombuffer(raw, dtype='<u2', count=N * N, offset=o).reshape(N, N); o += 2 * N * N
    bmap = np.frombuffer(raw, dtype='<i4', count=N * N, offset=o).reshape(N, N); o += 4 * N * N
    hts = np.frombuffer(raw, dtype='<u2', count=N * N, offset=o).reshape(N, N)
    cell = np.float32(EXTENT) / np.float32(N)
    out = []
    for line in open(query_path):
        f = line.split()
        if not f:
            continue
        x, z, mn, mx = (np.float32(v) for v in f[:4])
        terrain, step, max_count, cells_mode = int(f[4]), int(f[5]), int(f[6]), int(f[7])
        wminx, wminz, wmaxx, wmaxz = (int(v) for v in f[8:12])
        path = int(f[12])
        inner = int(np.float32(int(np.float32(math.sin(math.pi / 4)) * mn)) / cell)
        outer = int(np.float32(int(mx)) / cell)
        c0, r0 = int(x / cell), int(z / cell)
        quads = [[], [], [], []]

        def test(col, row, q):
            if row < wminz or row > wmaxz or col <= wminx or col >= wmaxx:
                return
            if not (0 <= row < N and 0 <= col < N):
                return
            if pas[row, col] != 1:
                return
            # Path type 3 has the one terrain id 1.
            cell_id = 1 if path == 3 else tid[row, col]
            if terrain != -1 and cell_id != terrain:
                return
            if bmap[row, col] != -1:
                return
            quads[q].append((int(hts[row, col]) // 512, row * N + col))

        for i in range(0, max(outer, 0), step):
            for j in range(0, max(outer, 0), step):
                if i < inner and j < inner:
                    continue
                cx = (np.float32(c0 + j) + np.float32(0.5)) * cell
                cz = (np.float32(r0 + i) + np.float32(0.5)) * cell
                d = math.hypot(float(cx - x), float(cz - z))
                if not (float(mn) < d < float(mx)):
                    continue
                # Every distinct cell once: mirrors on an axis are the same cell.
                seen = set()
                for col, row, q in ((c0 + j, r0 + i, 0), (c0 - j, r0 + i, 1), (c0 - j, r0 - i, 2),
                                    (c0 + j, r0 - i, 3)):
                    if (col, row) not in seen:
                        seen.add((col, row))
                        test(col, row, q)
        # Stable sort, highest score first.
        quads = [sorted(q, key=lambda e: -e[0]) for q in quads]
        if cells_mode:
            taken = []
            for q in quads:
                mine = []
                for score, c in q:
                    if len(mine) >= max_count // 4:
                        break
                    if any(abs(c % N - t % N) <= 3 and abs(c // N - t // N) <= 3 for t in mine):
                        continue
                    mine.append(c)
                taken += mine
            out.append('cells ' + ' '.join(str(c) for c in taken))
        else:
            want = min(max_count, sum(len(q) for q in quads))
            pts = []
            r = 0
            while len(pts) < want:
                for q in quads:
                    if len(pts) < want and r < len(q):
                        c = q[r][1]
                        pts.append(c)
                r += 1
            out.append('points ' + ' '.join(str(c) for c in pts))
    open(out_path, 'w').write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main(*sys.argv[1:4])
