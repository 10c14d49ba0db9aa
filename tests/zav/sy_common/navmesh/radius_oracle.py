#!/usr/bin/env python3
"""Centre and radius of a mesh polygon from its edges, worked out from their
definition: points rounded to float; the centre is the mean of the 2n end
points, summed in double in edge order (each edge's two points first) and
rounded to float; the radius is the largest distance in double of an end
point from that centre, widened by a hair (x (1 + 1e-6) + 1e-5) and rounded
to float. Prints the cases of CentreAndRadiusComeFromEveryEndPointInDouble
as hex floats."""
import math
import struct


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def centre_and_radius(edges):
    n = len(edges)
    x = 0.0
    z = 0.0
    for a, b in edges:
        x += f32(a[0]) + f32(b[0])
        z += f32(a[1]) + f32(b[1])
    c = (f32(x / (2.0 * n)), f32(z / (2.0 * n)))
    best = 0.0
    for a, b in edges:
        for p in (a, b):
            dx = f32(p[0]) - c[0]
            dz = f32(p[1]) - c[1]
            best = max(best, dx * dx + dz * dz)
    return c, f32(math.sqrt(best) * (1.0 + 1e-6) + 1e-5)


CASES = {
    "far corner as second ends": [((0.1, 0.2), (1200.3, -100.7)), ((999.9, 500.55), (1200.3, -100.7)),
                                  ((999.9, 500.55), (0.35, 499.1)), ((0.35, 499.1), (0.1, 0.2))],
    "far corner as first ends": [((1e-7, 3.3e-5), (2048.125, 0.3)), ((7.77, 1999.9), (2048.125, 0.3)),
                                 ((1e-7, 3.3e-5), (7.77, 1999.9))],
    "negative pentagon": [((-3.3, -7.1), (-1.05, -9.9)), ((-1.05, -9.9), (2.2, -6.6)), ((2.2, -6.6), (0.4, -0.3)),
                          ((0.4, -0.3), (-4.4, -2.7)), ((-4.4, -2.7), (-3.3, -7.1))],
}

if __name__ == "__main__":
    for name, edges in CASES.items():
        c, r = centre_and_radius(edges)
        print(name, c[0].hex(), c[1].hex(), r.hex())
