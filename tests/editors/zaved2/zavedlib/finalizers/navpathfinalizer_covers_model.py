# An independent model of the navigation step's cover pipeline, run by
# navpathfinalizer_covers_test.cpp on the files it leaves in a folder:
#   footprints <folder>  - the expected ground corners of hull boxes (numpy)
#   field <folder>       - seeds, distances (scipy taxicab transform), grass
#   place <folder>       - the cover points placed on a grass image
#   file <folder>        - the cover file read back with struct (shapely)
# Prints "ok" when everything agrees, otherwise what differs.
import struct
import sys

import numpy as np

N = 2048
CELL = 0.75
FAR = 0xFFFF


def read_floats(path):
    with open(path) as f:
        return [[float(v) for v in line.split()] for line in f if line.strip()]


def footprints(folder):
    # Each row: centre xyz, e1, e2, matrix m0..m8, prop xyz, heading.
    for row in read_floats(folder + "/boxes.txt"):
        centre = np.array(row[0:3])
        e1, e2 = row[3], row[4]
        m = np.array(row[5:14]).reshape(3, 3)
        prop = np.array(row[14:17])
        h = row[17]
        turn = np.array([[np.cos(h), np.sin(h)], [-np.sin(h), np.cos(h)]])
        corners = []
        for s1, s2 in ((1, 1), (-1, 1), (-1, -1), (1, -1)):
            local = centre - np.array([s1 * e1, 0.0, s2 * e2]) @ m
            corners.append(prop[[0, 2]] + turn @ local[[0, 2]])
        print(" ".join("%.6f %.6f" % (c[0], c[1]) for c in corners))


def expected_seeds(folder):
    forest = np.fromfile(folder + "/forest.raw", dtype=np.uint8)
    work = np.full(512 * 512, 128, dtype=np.uint8)
    # The 5 x 5 square in the flat index, across the row ends.
    idx = np.arange(1026, 261118)
    deep = np.ones(idx.size, dtype=bool)
    for dr in range(-2, 3):
        for dc in range(-2, 3):
            deep &= forest[idx + dr * 512 + dc] == 255
    work[idx] = np.where(deep, 128, 0)
    seeds = np.kron((work.reshape(512, 512) != 0).astype(np.uint8), np.ones((4, 4), dtype=np.uint8)).astype(bool)
    centres = (np.arange(N) + 0.5) * CELL
    x, z = np.meshgrid(centres, centres)
    # Each row: centre x, centre z, a, b, heading; the distance of every cell
    # centre from the box's outline, so that cells on it can be told apart.
    edge = np.full((N, N), np.inf)
    for cx, cz, a, b, h in read_floats(folder + "/coverboxes.txt"):
        u = (x - cx) * np.cos(-h) + (z - cz) * np.sin(-h)
        v = (z - cz) * np.cos(-h) - (x - cx) * np.sin(-h)
        seeds |= (np.abs(u) <= a) & (np.abs(v) <= b)
        edge = np.minimum(edge, np.minimum(np.abs(np.abs(u) - a), np.abs(np.abs(v) - b)))
    return seeds, edge


def field(folder):
    from scipy import ndimage

    grid = np.fromfile(folder + "/covergrid.raw", dtype=np.uint16).reshape(N, N)
    grass = np.fromfile(folder + "/grass.raw", dtype=np.uint8).reshape(N, N)
    terrain = np.fromfile(folder + "/terrain.raw", dtype=np.int32).reshape(512, 512)
    seeds, edge = expected_seeds(folder)
    problems = []
    wrong = (seeds != (grid == 0)) & (edge > 1e-3)
    if wrong.any():
        problems.append("%d seed cells differ, first %s" % (wrong.sum(), np.argwhere(wrong)[0]))
    distance = ndimage.distance_transform_cdt(grid != 0, metric="taxicab").astype(np.int64)
    # The passes leave the last row and column far where they are not seeds.
    distance[-1, :] = np.where(grid[-1, :] == 0, 0, FAR)
    distance[:, -1] = np.where(grid[:, -1] == 0, 0, FAR)
    inner = (slice(1, N), slice(1, N))
    bad = distance[inner] != grid[inner]
    if bad.any():
        problems.append("%d distances differ, first %s" % (bad.sum(), np.argwhere(bad)[0] + 1))
    open_ground = np.kron(terrain == 1, np.ones((4, 4), dtype=bool))
    d = grid.astype(np.int64)
    want = np.where(open_ground & (d > 0) & (d < 4), 80 * d, 255)
    if (want != grass).any():
        problems.append("%d grass cells differ" % (want != grass).sum())
    print("\n".join(problems) if problems else "ok")


def windows():
    cells = {w: [] for w in ("H", "V", "D1", "D2", "S1", "S2", "T1", "T2")}
    for s in range(8):
        for k in range(3):
            cells["H"].append((k, s))
            cells["V"].append((s, k))
            cells["D1"].append((s, s + k))
            cells["D2"].append((7 - s, s + k))
            cells["S1"].append((s // 2 + k, s))
            cells["S2"].append((s // 2 + k, 7 - s))
            cells["T1"].append((s, s // 2 + k))
            cells["T2"].append((7 - s, s // 2 + k))
    return {w: (np.array([c[0] for c in v]), np.array([c[1] for c in v])) for w, v in cells.items()}


POINTS = {"H": ((3, 1), (5, 1)), "V": ((1, 3), (1, 5)), "D1": ((4, 3), (6, 5)), "D2": ((4, 4), (6, 2)),
          "S1": ((3, 2), (5, 3)), "S2": ((5, 2), (3, 3)), "T1": ((2, 3), (3, 5)), "T2": ((2, 5), (3, 3))}
PAIRS = (("V", "H"), ("S2", "S1"), ("T2", "T1"), ("D2", "D1"), ("D1", "S1"), ("D1", "T1"), ("S1", "T1"),
         ("D2", "S2"), ("D2", "T2"), ("S2", "T2"))
SLANTED = ("D2", "D1", "T2", "T1", "S2", "S1")
ORDER = ("H", "V", "D1", "D2", "S1", "S2", "T1", "T2")


def place_points(g):
    win = windows()
    cover = g < 255
    points = []
    # Cells whose 8 x 10 neighbourhood holds no cover ground cannot take a run.
    padded = np.pad(cover, ((0, 8), (0, 10)))
    box = np.zeros((N, N), dtype=np.int32)
    for dr in range(8):
        for dc in range(10):
            box += padded[dr:dr + N, dc:dc + N]
    for i, j in np.argwhere(box[:N - 4, :N - 4] >= 22):
        c = {}
        for w, (rows, cols) in win.items():
            limit = j if w == "H" else (i if w == "V" else j + 4)
            if limit >= 2040 or i + rows.max() >= N or j + cols.max() >= N:
                c[w] = 0
            else:
                c[w] = int(np.count_nonzero(g[i + rows, j + cols] < 255))
        for a, b in PAIRS:
            if c[a] < c[b]:
                c[a] = 0
            elif c[b] < c[a]:
                c[b] = 0
        for straight in ("H", "V"):
            if any(c[w] > c[straight] for w in SLANTED):
                c[straight] = 0
        if c["H"] >= 22 and c["V"] >= 22:
            raise SystemExit("a random choice at %d %d" % (i, j))
        chosen = next((w for w in ORDER if c[w] >= 22), None)
        if chosen:
            for a, b in POINTS[chosen]:
                points.append(((j + a) * CELL, (i + b) * CELL))
            rows, cols = win[chosen]
            g[i + rows, j + cols] = 255
    for b in range(N - 4):
        for j in np.nonzero(np.all(g[b:b + 3, :] < 255, axis=0))[0]:
            if j > N - 5 or not np.all(g[b:b + 3, j:j + 3] < 255):
                continue
            points.append(((j + 1) * CELL, (b + 1) * CELL))
            g[b:b + 4, j:j + 4] = 255
    return points


def place(folder):
    g = np.fromfile(folder + "/before.raw", dtype=np.uint8).reshape(N, N).copy()
    want = place_points(g)
    got = [tuple(p) for p in read_floats(folder + "/points.txt")]
    after = np.fromfile(folder + "/after.raw", dtype=np.uint8).reshape(N, N)
    problems = []
    if got != want:
        problems.append("points differ: %d made, %d expected, first %s" % (len(got), len(want), want[:4]))
    if (after != g).any():
        problems.append("%d image cells differ" % (after != g).sum())
    print("\n".join(problems) if problems else "ok")


def cover_file(folder):
    from shapely.geometry import Point, Polygon

    data = open(folder + "/maps/T/coverfile.nnn", "rb").read()
    (count,) = struct.unpack_from("<I", data, 0)
    problems = []
    if len(data) != 4 + 8 * count:
        problems.append("file of %d bytes for %d points" % (len(data), count))
    got = [struct.unpack_from("<2f", data, 4 + 8 * k) for k in range(min(count, (len(data) - 4) // 8))]
    triangles = [Polygon(list(zip(t[0::2], t[1::2]))) for t in read_floats(folder + "/triangles.txt")]
    kept = [(x + 0.375, z + 0.375) for x, z in read_floats(folder + "/candidates.txt")
            if not any(t.intersects(Point(x, z)) for t in triangles)]
    if sorted(got) != sorted(kept):
        problems.append("points %s, expected %s" % (sorted(got), sorted(kept)))
    print("\n".join(problems) if problems else "ok")


if __name__ == "__main__":
    {"footprints": footprints, "field": field, "place": place, "file": cover_file}[sys.argv[1]](sys.argv[2])
