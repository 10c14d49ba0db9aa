"""An independent model of a scripted line-of-sight rectangle.

A script gives two opposite corners (x1 z1, x2 z2) and the turn of the
rectangle's sides in radians. The area record that the fog of war reads
keeps the middle of the near edge, a width, a length and the angle; a
ground point P is inside when, with d = P - centre,
  u = dx cos A - dz sin A,  w = dx sin A + dz cos A,
  -width / 2 <= u <= width / 2 and 0 <= w <= length.
So the sides run along the unit vectors U = (cos A, -sin A) (across) and
W = (sin A, cos A) (along the length). The model projects both corners onto
U and W: the width and length are the spans of the projections, the near
edge is the smaller W projection and its middle the mean of the U
projections. It then checks with numpy that the four corners are inside and
that points 0.01 beyond each edge are outside.

Each output line: x1 z1 x2 z2 angle -> centre x, centre z, width, length.
"""
import math

import numpy as np

CASES = [
    (10.0, 20.0, 40.0, 70.0, 0.0),
    (40.0, 70.0, 10.0, 20.0, 0.0),
    (-5.0, 8.0, 15.0, -12.0, 0.0),
    (0.0, 0.0, 30.0, 10.0, math.pi / 2),
    (100.0, 100.0, 130.0, 140.0, 0.5),
    (100.0, 100.0, 130.0, 140.0, -1.25),
    (12.0, -3.0, -7.5, 22.0, 2.75),
    (50.0, 50.0, 50.0, 50.0, 0.3),
]


def inside(area, px, pz):
    cx, cz, width, length, angle = area
    dx, dz = px - cx, pz - cz
    u = dx * math.cos(angle) - dz * math.sin(angle)
    w = dx * math.sin(angle) + dz * math.cos(angle)
    eps = 1e-9
    return -width / 2 - eps <= u <= width / 2 + eps and -eps <= w <= length + eps


def model(x1, z1, x2, z2, angle):
    U = np.array([math.cos(angle), -math.sin(angle)])
    W = np.array([math.sin(angle), math.cos(angle)])
    p = np.array([[x1, z1], [x2, z2]])
    pu, pw = p @ U, p @ W
    width, length = abs(pu[1] - pu[0]), abs(pw[1] - pw[0])
    centre = (pu.mean()) * U + pw.min() * W
    area = (centre[0], centre[1], width, length, angle)
    # The four corners of the rectangle are inside, points beyond its edges are not.
    for a, across in ((pu.min(), -U), (pu.max(), U)):
        for b, along in ((pw.min(), -W), (pw.max(), W)):
            corner = a * U + b * W
            assert inside(area, *corner), (corner, area)
            for step in (across, along):
                assert not inside(area, *(corner + 0.01 * step)), (corner, step, area)
    assert inside(area, x1, z1) and inside(area, x2, z2)
    return area


if __name__ == "__main__":
    for case in CASES:
        cx, cz, width, length, _ = model(*case)
        print("{%r, %r, %r, %r, %r, %.5f, %.5f, %.5f, %.5f}," % (case + (cx, cz, width, length)))
