#!/usr/bin/python3
# City-block distance of every tile to the nearest active tile, by scipy.
# In: int32 N, int32 grid count, then per grid N*N bytes (1 active, 0 not).
# Out: per grid N*N little-endian uint16 distances, 65535 where no tile is
# active.
import struct
import sys

import numpy as np
from scipy import ndimage

with open(sys.argv[1], "rb") as f:
    n, count = struct.unpack("<ii", f.read(8))
    grids = [np.frombuffer(f.read(n * n), dtype=np.uint8).reshape(n, n) for _ in range(count)]
with open(sys.argv[2], "wb") as out:
    for g in grids:
        if not g.any():
            d = np.full((n, n), 65535, dtype=np.int64)
        else:
            d = ndimage.distance_transform_cdt(g == 0, metric="taxicab").astype(np.int64)
        out.write(np.minimum(d, 65535).astype("<u2").tobytes())
