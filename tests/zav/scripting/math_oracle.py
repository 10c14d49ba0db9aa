#!/usr/bin/env python3
"""Recomputes the host's matrix results with numpy in float32 and compares."""
import json
import math
import sys

import numpy as np

results = json.load(open(sys.argv[1]))
a = np.array(results["a"], dtype=np.float32)
b = np.array(results["b"], dtype=np.float32)
failures = []


def check(name, expected, got, tolerance=1e-5):
    expected = np.asarray(expected, dtype=np.float64)
    got = np.asarray(got, dtype=np.float64)
    if expected.shape != got.shape or not np.allclose(expected, got, rtol=tolerance, atol=tolerance):
        failures.append("%s: expected %s, got %s" % (name, expected.tolist(), got.tolist()))


def minor(m, i, j):
    return np.linalg.det(np.delete(np.delete(m.astype(np.float64), i, 0), j, 1))


check("det", np.linalg.det(a.astype(np.float64)), results["det"])
check("cofactors", [[(-1) ** (i + j) * minor(a, i, j) for j in range(3)] for i in range(3)], results["cofactors"])
# The adjugate without the sign changes: element (i, j) is the minor of (j, i).
check("adj", [[minor(a, j, i) for j in range(3)] for i in range(3)], results["adj"])
check("transpose", a.T, results["transpose"], 0)
check("product", a @ b, results["product"])
check("row_times", np.array([1.5, -2.0, 0.5], dtype=np.float32) @ a, results["row_times"])
c, s = np.float32(math.cos(np.float32(0.7))), np.float32(math.sin(np.float32(0.7)))
check("rotation_y", [[c, 0, -s], [0, 1, 0], [s, 0, c]], results["rotation_y"])
check("pi", float(np.float32(math.pi)), results["pi"], 0)
if failures:
    print("\n".join(failures))
    sys.exit(1)
