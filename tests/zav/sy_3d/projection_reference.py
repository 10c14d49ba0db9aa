"""The screen projection of the 3D world, worked out with numpy apart from the
C++ code: a perspective camera (field of view, near, far, aspect of the
viewport) placed by its right, up and forward rows and its position, the view
and projection matrices for row vectors, and the clipping codes of both
projections for a set of points around the camera.

Usage: projection_reference.py fov near far width height yaw px py pz
Prints one line a point: x y z code unclipped_code, then sx sy depth of each
projection ("-" where nothing is written).
"""
import sys
import numpy as np

fov, near, far, width, height, yaw, px, py, pz = [float(v) for v in sys.argv[1:10]]
f32 = np.float32

right = np.array([np.cos(yaw), 0.0, -np.sin(yaw)])
up = np.array([0.0, 1.0, 0.0])
forward = np.array([np.sin(yaw), 0.0, np.cos(yaw)])
pos = np.array([px, py, pz])

camera = np.identity(4)
camera[0, :3], camera[1, :3], camera[2, :3], camera[3, :3] = right, up, forward, pos
view = np.linalg.inv(camera)

s = 1.0 / np.tan(fov * 0.5)
q = far / (far - near)
proj = np.zeros((4, 4))
proj[0, 0] = s
proj[1, 1] = s * (width / height)
proj[2, 2] = q
proj[2, 3] = 1.0
proj[3, 2] = -near * q
vp = view @ proj


def screen(c):
    x, y, z, w = c
    return (1.0 * (x / w + 1.0) * 0.5, (1.0 - y / w) * 1.0 * 0.5, z)


def clipped(c):
    x, y, z, w = c
    if z < near:
        return -1, None
    if x < -w:
        return -2, None
    if x > w:
        return -3, None
    if y < -w:
        return -4, None
    if y > w:
        return -5, None
    if w == 0:
        return -1, None
    return (-6 if z > far else 0), screen(c)


def unclipped(c):
    x, y, z, w = c
    code = 0
    if y < -w:
        code = -4
    elif y > w:
        code = -5
    if x < -w:
        code = -2
    elif x > w:
        code = -3
    if z < near:
        code = -6
    if w == 0:
        return -1, None
    return code, screen(c)


def world(dx, dy, dz):
    return pos + right * dx + up * dy + forward * dz


points = [
    world(0, 0, 50), world(10, -5, 80), world(-30, 0, 20), world(60, 0, 20),
    world(0, -40, 20), world(0, 40, 20), world(0, 0, far * 1.5), world(-20, 0, -30),
    world(5, 5, -10), world(0, 0, near * 0.5), world(3, 2, far * 0.9),
]
for p in points:
    c = np.append(p, 1.0) @ vp
    code, out = clipped(c)
    ucode, uout = unclipped(c)
    vals = ['%.6f' % v for v in out] if out else ['-', '-', '-']
    uvals = ['%.6f' % v for v in uout] if uout else ['-', '-', '-']
    print('%.6f %.6f %.6f %d %d %s %s' % (p[0], p[1], p[2], code, ucode, ' '.join(vals), ' '.join(uvals)))
