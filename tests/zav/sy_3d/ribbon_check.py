#!/usr/bin/python3
# Models a freshly inserted sagging wire from its descriptor (particle
# spacing, the parabolic sag of the intermediate particles, the camera-facing
# ribbon of the given half-width), projects the ribbon with numpy from the
# camera the test describes, independently of the renderer, and checks a
# picture of it: every pixel whose centre lies more than one pixel inside the
# projected ribbon has the expected colour, every pixel more than one pixel
# outside it is background.
#
# python3 ribbon_check.py scene.json picture.ppm
#   scene.json: camera, fov, near, far, width, height (as debugbox_check.py),
#   first, last (the wire's end points), resolution, stiffness, mass (the
#   default mass factor), thickness, colour (RGB), background (RGB), and
#   optionally particles (the inserted wire's own positions, checked against
#   the model's within 1e-4).
# Prints one line per finding; exit status 0 when everything agrees.
import json
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from debugbox_check import project, read_ppm  # noqa: E402


def wire_particles(scene):
    p = np.array(scene["first"], dtype=np.float64)
    q = np.array(scene["last"], dtype=np.float64)
    length = float(np.linalg.norm(q - p))
    steps = int(length / scene["resolution"])
    inner = max(steps - 1, 0)
    sag = np.sqrt((inner + 2) * scene["mass"]) * (1.5 - scene["stiffness"]) * 0.025 * length
    points = []
    for m in range(inner + 2):
        t = m / (inner + 1)
        point = p + (q - p) * t
        point[1] -= (1.0 - (1.0 - 2.0 * t) ** 2) * sag
        points.append(point)
    return np.array(points), sag


def ribbon_quads(scene, points):
    camera = np.array(scene["camera"], dtype=np.float64).reshape(4, 4)[3, :3]
    centre = (points[0] + points[-1]) * 0.5
    side = np.cross(camera - centre, points[-1] - points[0])
    side = side / np.linalg.norm(side) * scene["thickness"]
    edges = []
    for point in points:
        edges.append(point - side)
        edges.append(point + side)
    screen = project(dict(scene, corners=edges))
    return [screen[2 * i: 2 * i + 4][[0, 1, 3, 2]] for i in range(len(points) - 1)]


def coverage(quads, width, height):
    ys, xs = np.mgrid[0:height, 0:width]
    px, py = xs + 0.5, ys + 0.5
    inside = np.zeros((height, width), dtype=bool)
    distance = np.full((height, width), np.inf)
    for quad in quads:
        signs = []
        for i in range(4):
            a, b = quad[i], quad[(i + 1) % 4]
            edge = b - a
            signs.append(edge[0] * (py - a[1]) - edge[1] * (px - a[0]))
            length2 = float(edge @ edge)
            t = np.clip(((px - a[0]) * edge[0] + (py - a[1]) * edge[1]) / length2, 0.0, 1.0)
            dx, dy = px - (a[0] + t * edge[0]), py - (a[1] + t * edge[1])
            distance = np.minimum(distance, np.sqrt(dx * dx + dy * dy))
        signs = np.array(signs)
        inside |= np.all(signs >= 0.0, axis=0) | np.all(signs <= 0.0, axis=0)
    return inside, distance


def main():
    scene = json.load(open(sys.argv[1]))
    picture = read_ppm(sys.argv[2]).astype(np.int32)
    height, width = picture.shape[:2]
    points, sag = wire_particles(scene)
    inside, distance = coverage(ribbon_quads(scene, points), width, height)
    background = np.array(scene["background"])
    colour = np.array(scene["colour"])
    drawn = np.abs(picture - background).sum(axis=2) > 48
    failures = 0
    if "particles" in scene:
        inserted = np.array(scene["particles"], dtype=np.float64)
        if inserted.shape != points.shape:
            print("the wire holds %d particles, the model %d" % (len(inserted), len(points)))
            failures += 1
        elif np.abs(inserted - points).max() > 1e-4:
            print("the wire's particles differ from the model by %.6f" % np.abs(inserted - points).max())
            failures += 1
    if inside.sum() < 50:
        print("the modelled ribbon covers only %d pixels" % inside.sum())
        failures += 1
    deep_inside = inside & (distance > 1.0)
    far_outside = ~inside & (distance > 1.0)
    missing = deep_inside & ~drawn
    stray = far_outside & drawn
    if missing.any():
        ys, xs = np.nonzero(missing)
        print("%d pixels of the ribbon not drawn, first at (%d, %d)" % (len(xs), xs[0], ys[0]))
        failures += 1
    if stray.any():
        ys, xs = np.nonzero(stray)
        print("%d pixels drawn off the ribbon, first at (%d, %d)" % (len(xs), xs[0], ys[0]))
        failures += 1
    if deep_inside.any():
        worst = int(np.abs(picture[deep_inside] - colour).max())
        if worst > 6:
            print("ribbon colour off by %d from %s" % (worst, list(colour)))
            failures += 1
    print("particles %d, sag %.4f, ribbon pixels %d, drawn %d" % (len(points), sag, inside.sum(), drawn.sum()))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
