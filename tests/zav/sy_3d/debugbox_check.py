#!/usr/bin/python3
# Projects the corners of a debug box with numpy from the camera a test
# describes, independently of the renderer, and checks a picture of the box
# against the projection: every pixel whose centre lies more than one pixel
# from the projected outline is box-coloured inside it and background outside.
#
# python3 debugbox_check.py scene.json [picture.ppm]
#   scene.json: camera (16 floats, rows right, up, forward, position), fov,
#   near, far, width, height, corners (8 x 3), and optionally "screen" (the
#   renderer's own projection of the corners, 8 x 2) to compare with.
# Prints one line per finding; exit status 0 when everything agrees.
import json
import sys

import numpy as np


def project(scene):
    m = np.array(scene["camera"], dtype=np.float64).reshape(4, 4)
    rotation = m[:3, :3]
    position = m[3, :3]
    # The view takes a row vector: local = (world - position) . rotation^T.
    view = np.eye(4)
    view[:3, :3] = rotation.T
    view[3, :3] = -position @ rotation.T
    width, height = float(scene["width"]), float(scene["height"])
    s = 1.0 / np.tan(scene["fov"] * 0.5)
    q = scene["far"] / (scene["far"] - scene["near"])
    projection = np.zeros((4, 4))
    projection[0, 0] = s
    projection[1, 1] = s * width / height
    projection[2, 2] = q
    projection[2, 3] = 1.0
    projection[3, 2] = -scene["near"] * q
    corners = np.array(scene["corners"], dtype=np.float64)
    corners = np.hstack([corners, np.ones((len(corners), 1))])
    clip = corners @ view @ projection
    if np.any(clip[:, 3] <= scene["near"] * 0.5):
        raise ValueError("a corner lies behind the camera")
    ndc = clip[:, :2] / clip[:, 3:4]
    return np.stack([(ndc[:, 0] + 1.0) * 0.5 * width, (1.0 - ndc[:, 1]) * 0.5 * height], axis=1)


def hull(points):
    # Andrew's monotone chain; counter-clockwise in a y-down frame's terms.
    p = sorted(map(tuple, points))

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for point in p:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], point) <= 0:
            lower.pop()
        lower.append(point)
    for point in reversed(p):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], point) <= 0:
            upper.pop()
        upper.append(point)
    return np.array(lower[:-1] + upper[:-1])


def inside_and_distance(polygon, width, height):
    ys, xs = np.mgrid[0:height, 0:width]
    px = xs + 0.5
    py = ys + 0.5
    inside = np.ones((height, width), dtype=bool)
    distance = np.full((height, width), np.inf)
    for i in range(len(polygon)):
        a = polygon[i]
        b = polygon[(i + 1) % len(polygon)]
        edge = b - a
        side = edge[0] * (py - a[1]) - edge[1] * (px - a[0])
        inside &= side >= 0.0
        length2 = float(edge @ edge)
        t = np.clip(((px - a[0]) * edge[0] + (py - a[1]) * edge[1]) / length2, 0.0, 1.0)
        dx = px - (a[0] + t * edge[0])
        dy = py - (a[1] + t * edge[1])
        distance = np.minimum(distance, np.sqrt(dx * dx + dy * dy))
    return inside, distance


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    if parts[0] != b"P6" or int(parts[3]) != 255:
        raise ValueError("not an 8-bit P6 picture")
    width, height = int(parts[1]), int(parts[2])
    pixels = np.frombuffer(parts[4][: width * height * 3], dtype=np.uint8)
    return pixels.reshape(height, width, 3)


def main():
    scene = json.load(open(sys.argv[1]))
    screen = project(scene)
    failures = 0
    if "screen" in scene:
        renderer = np.array(scene["screen"], dtype=np.float64)
        worst = float(np.max(np.abs(renderer - screen)))
        if worst > 1e-2:
            print("the renderer's projection differs by %.4f pixels" % worst)
            failures += 1
    if len(sys.argv) > 2:
        picture = read_ppm(sys.argv[2])
        height, width = picture.shape[:2]
        inside, distance = inside_and_distance(hull(screen), width, height)
        box = np.abs(picture.astype(np.int32) - np.array(scene["background"])).sum(axis=2) > 96
        wrong = (box != inside) & (distance > 1.0)
        if not inside.any() or not box.any():
            print("nothing to compare: the box covers %d pixels, the picture %d" % (inside.sum(), box.sum()))
            failures += 1
        if wrong.any():
            ys, xs = np.nonzero(wrong)
            print("%d pixels off the projected outline, first at (%d, %d)" % (len(xs), xs[0], ys[0]))
            failures += 1
    print("outline: " + " ".join("(%.1f, %.1f)" % (x, y) for x, y in hull(screen)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
