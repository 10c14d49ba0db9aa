#!/usr/bin/env python3
"""Independent model of where an escort platoon circles beside the unit it
guards.

  python3 escort_model.py cases.txt out.txt

cases.txt: per case "unit_x unit_z heading counter min_x min_z max_x max_z"
(world units). out.txt: per case "x z".

The point is 60 ahead of the unit along its heading plus the circling offset
of the tick (angle counter * 72 degrees, radius 60), sine into x and cosine
into z for both, then held 10 inside the playable rectangle.
"""
import sys
import numpy as np


def main(cases_path, out_path):
    c = np.loadtxt(cases_path, ndmin=2, dtype=np.float64)
    ux, uz, h, k, x0, z0, x1, z1 = c.T
    a = k * 0.2 * 2.0 * np.pi
    x = ux + 60.0 * np.sin(h) + 60.0 * np.sin(a)
    z = uz + 60.0 * np.cos(h) + 60.0 * np.cos(a)
    x = np.clip(x, x0 + 10.0, x1 - 10.0)
    z = np.clip(z, z0 + 10.0, z1 - 10.0)
    np.savetxt(out_path, np.column_stack([x, z]), fmt="%.6f")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
