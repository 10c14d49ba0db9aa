"""Independent readings for the AI step's tests.

protected SQUARES CELL OUT: the building id of every cell of the 513 x 513
grid whose centre ((i + 0.5) CELL, (j + 0.5) CELL) a square covers (shapely,
edges included, the first square in the file wins), -1 elsewhere, written
as little-endian int32 rows j, columns i. SQUARES holds one square a line:
id x0 z0 x1 z1 x2 z2 x3 z3.

records ANALYSIS A B: the building records of an analysis file read from
its published layout: "id x y z terrainid" a line, after a first line with
the file's version, size and building count.

adler NAME...: zlib's Adler-32 of each name as a signed 32-bit number.
"""
import struct
import sys
import zlib

import numpy
from shapely.geometry import Point, Polygon

N = 513


def protected(squares_path, cell, out_path):
    grid = numpy.full((N, N), -1, dtype="<i4")
    for line in open(squares_path):
        parts = line.split()
        if not parts:
            continue
        ident = int(parts[0])
        corners = [(float(parts[1 + 2 * k]), float(parts[2 + 2 * k])) for k in range(4)]
        square = Polygon(corners)
        xs = [c[0] for c in corners]
        zs = [c[1] for c in corners]
        first_i = max(0, int(min(xs) / cell) - 1)
        last_i = min(N - 1, int(max(xs) / cell) + 1)
        first_j = max(0, int(min(zs) / cell) - 1)
        last_j = min(N - 1, int(max(zs) / cell) + 1)
        for j in range(first_j, last_j + 1):
            for i in range(first_i, last_i + 1):
                if grid[j, i] != -1:
                    continue
                if square.covers(Point((i + 0.5) * cell, (j + 0.5) * cell)):
                    grid[j, i] = ident
    open(out_path, "wb").write(grid.tobytes())


def records(path, a, b):
    data = open(path, "rb").read()
    (version,) = struct.unpack_from("<I", data, 0)
    at = 4 + 4 * a * a + 4 * b * b + 4 * N * N + 4 * 2 * N * N + 4 * N * N
    (count,) = struct.unpack_from("<I", data, at)
    print(version, len(data), count)
    at += 4
    for _ in range(count):
        ident, x, y, z, terrain = struct.unpack_from("<IfffH", data, at)
        print(struct.unpack("<i", struct.pack("<I", ident))[0], x, y, z, terrain)
        at += 18


def main():
    command = sys.argv[1]
    if command == "protected":
        protected(sys.argv[2], float(sys.argv[3]), sys.argv[4])
    elif command == "records":
        records(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif command == "adler":
        for name in sys.argv[2:]:
            print(struct.unpack("<i", struct.pack("<I", zlib.adler32(name.encode())))[0])


if __name__ == "__main__":
    main()
