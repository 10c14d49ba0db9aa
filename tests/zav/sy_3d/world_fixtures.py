#!/usr/bin/env python3
"""Fixtures of the 3D world's tests, written apart from the code under test.

    world_fixtures.py heightmap <path> <size> <height-units>
        A flat height map of size x size little-endian 16-bit samples, each
        the given height in world units (one unit is 512 steps).
"""
import sys

import numpy as np


def heightmap(path, size, height):
    samples = np.full((size, size), int(round(height * 512)), dtype="<u2")
    with open(path, "wb") as out:
        out.write(samples.tobytes())


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "heightmap":
        heightmap(sys.argv[2], int(sys.argv[3]), float(sys.argv[4]))
    else:
        sys.exit(__doc__)
