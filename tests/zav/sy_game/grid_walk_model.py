"""An independent model of the server grid's cell walk along a segment.

Reads lines "x0 z0 x1 z1" (world coordinates) from the file given as the
first argument, and prints for each the visited cells "x,z x,z ..." in visit
order, each once, for a grid with origin (0, 0), the cell size of the second
argument and the subdivision count of the third. Arithmetic is done in
32-bit floats as the engine does: each coordinate is multiplied by the
reciprocal of the cell size and truncated towards zero.
"""
import sys

import numpy as np


def walk(x0, z0, x1, z1):
    dx, dz = x1 - x0, z1 - z0
    sx = 1 if dx >= 0 else -1
    sz = 1 if dz >= 0 else -1
    dx, dz = abs(dx), abs(dz)
    x, z = x0, z0
    cells = [(x, z)]
    if dx >= dz:
        err = dz // 2
        for _ in range(dx):
            err += dz
            stepped = False
            if err >= dx:
                err -= dx
                cells += [(x, z + sz), (x + sx, z)]
                stepped = True
            x += sx
            if stepped:
                z += sz
            cells.append((x, z))
    else:
        err = dx // 2
        for _ in range(dz):
            err += dx
            stepped = False
            if err >= dz:
                err -= dz
                cells += [(x + sx, z), (x, z + sz)]
                stepped = True
            z += sz
            if stepped:
                x += sx
            cells.append((x, z))
    return cells


def main():
    size = np.float32(sys.argv[2])
    n = int(sys.argv[3])
    inverse = np.float32(1.0) / size
    for line in open(sys.argv[1]):
        a = [np.float32(v) for v in line.split()]
        c = [int(np.trunc(np.float32(v * inverse))) for v in a]
        seen, out = set(), []
        for cell in walk(c[0], c[1], c[2], c[3]):
            if 0 <= cell[0] < n and 0 <= cell[1] < n and cell not in seen:
                seen.add(cell)
                out.append("%d,%d" % cell)
        print(" ".join(out))


main()
