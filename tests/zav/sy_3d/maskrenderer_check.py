#!/usr/bin/env python3
"""Independent checks of the processor props mask.

box <out.lwo> <x0> <y0> <z0> <x1> <y1> <z1>
    Writes an LWO2 box (published layout: FORM/LWO2 with TAGS, LAYR, PNTS,
    POLS of FACE triangles, PTAG SURF) whose triangles face outwards, (b - a)
    x (c - a) pointing away from the box.

mask <mask.tga> <size> <water_x> <box x0 z0 x1 z1> <tree x z r>...
    Rasterises the expected mask with numpy: pixel (c, r) stands for the
    world point (c, r) x 1536 / size; it is set where the point lies strictly
    inside a tree's disc, inside the box's footprint, or where x <= water_x
    (the low ground under the water). The saved mask shows the world
    mirrored in x. Reads the TGA with Pillow, compares and exits 1 with the
    first differing pixels.

near <mask.tga> <reference.tga> [<most>]
    Two masks of one scene and size agree but for border pixels: every
    pixel that differs lies next to (8-neighbourhood) a pixel of the other
    value in the reference, the mask holds only 0 and 255, and at most
    <most> pixels (default 1 % of the reference's full ones) differ.

nearmask <mask.tga> <size> <x0> <z0> <side> <box x0 z0 x1 z1> <tree x z r>...
    The mask of the world square from (x0, z0), <side> units across (pixel
    (c, r) at the centre of its square, mirrored in x as above), agrees
    with the numpy raster of the box footprint and the discs (no water) as
    "near" does, with no limit on border pixels.

pooled <large.tga> <small.tga> <factor>
    The large mask, <factor> times the small one's size, shows the small
    one: each factor x factor block's mean, rounded to 0 or 255, equals the
    small pixel but for border pixels of the small mask.
"""
import struct
import sys

import numpy as np
from PIL import Image


def chunk(tag, body):
    return tag + struct.pack(">I", len(body)) + body + (b"\0" if len(body) & 1 else b"")


def name(text):
    raw = text.encode("ascii") + b"\0"
    return raw + (b"\0" if len(raw) & 1 else b"")


def box(path, x0, y0, z0, x1, y1, z1):
    p = [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1),
         (x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)]
    quads = [(4, 7, 6, 5), (0, 1, 2, 3), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)]
    tris = []
    centre = np.mean(np.array(p), axis=0)
    for q in quads:
        for t in ((q[0], q[1], q[2]), (q[0], q[2], q[3])):
            a, b, c = (np.array(p[i]) for i in t)
            n = np.cross(b - a, c - a)
            if np.dot(n, a - centre) < 0:
                t = (t[0], t[2], t[1])
            tris.append(t)
    pnts = b"".join(struct.pack(">3f", *v) for v in p)
    pols = b"FACE" + b"".join(struct.pack(">H3H", 3, *t) for t in tris)
    ptag = b"SURF" + b"".join(struct.pack(">HH", i, 0) for i in range(len(tris)))
    body = b"LWO2" + chunk(b"TAGS", name("box")) + chunk(b"LAYR", struct.pack(">HH3f", 0, 0, 0, 0, 0) + name(""))
    body += chunk(b"PNTS", pnts) + chunk(b"POLS", pols) + chunk(b"PTAG", ptag)
    with open(path, "wb") as f:
        f.write(b"FORM" + struct.pack(">I", len(body)) + body)


def mask(path, size, water_x, box_rect, trees):
    unit = np.float32(1536.0) / np.float32(size)
    c = np.arange(size, dtype=np.float32) * unit
    x, z = np.meshgrid(c, c)  # x varies along columns, z along rows
    expected = np.zeros((size, size), dtype=np.uint8)
    for tx, tz, r in trees:
        d = np.sqrt((x - tx) ** 2 + (z - tz) ** 2)
        close = np.abs(d - r) < 0.01
        if close.any():
            print("ambiguous tree edge at", np.argwhere(close)[:3])
            return 1
        expected[d < r] = 255
    bx0, bz0, bx1, bz1 = box_rect
    expected[(x >= bx0) & (x <= bx1) & (z >= bz0) & (z <= bz1)] = 255
    expected[x <= water_x] = 255
    expected = expected[:, ::-1]
    image = Image.open(path)
    got = np.array(image.convert("L"))
    if image.size != (size, size):
        print("size", image.size)
        return 1
    diff = np.argwhere(got != expected)
    if len(diff):
        print("differ at (row, column)", diff[:8].tolist(), "got", [int(got[tuple(d)]) for d in diff[:8]])
        return 1
    print("same", int((expected == 255).sum()))
    return 0


def raster(size, x0, z0, side, box_rect, trees):
    unit = side / size
    cx = x0 + (np.arange(size) + 0.5) * unit
    cz = z0 + (np.arange(size) + 0.5) * unit
    x, z = np.meshgrid(cx, cz)
    expected = np.zeros((size, size), dtype=np.uint8)
    for tx, tz, r in trees:
        expected[np.sqrt((x - tx) ** 2 + (z - tz) ** 2) < r] = 255
    bx0, bz0, bx1, bz1 = box_rect
    expected[(x >= bx0) & (x <= bx1) & (z >= bz0) & (z <= bz1)] = 255
    return expected[:, ::-1]


def nearmask(path, size, x0, z0, side, box_rect, trees):
    got = read_mask(path)
    expected = raster(size, x0, z0, side, box_rect, trees)
    if got.shape != expected.shape:
        print("sizes", got.shape, expected.shape)
        return 1
    values = sorted(np.unique(got).tolist())
    off = (got != expected) & ~border(expected)
    print("values", values[:8], "differ", int((got != expected).sum()), "off the border", int(off.sum()),
          "full", int((expected == 255).sum()))
    if not set(values) <= {0, 255} or off.any():
        print("off-border differences at (row, column)", np.argwhere(off)[:8].tolist())
        return 1
    return 0


def read_mask(path):
    return np.array(Image.open(path).convert("L"))


def border(reference):
    """Pixels with a neighbour (8-neighbourhood) of another value."""
    padded = np.pad(reference, 1, mode="edge")
    h, w = reference.shape
    edge = np.zeros(reference.shape, dtype=bool)
    for dy in (0, 1, 2):
        for dx in (0, 1, 2):
            edge |= padded[dy:dy + h, dx:dx + w] != reference
    return edge


def near(path, reference_path, most=None):
    got = read_mask(path)
    reference = read_mask(reference_path)
    if got.shape != reference.shape:
        print("sizes", got.shape, reference.shape)
        return 1
    values = sorted(np.unique(got).tolist())
    if not set(values) <= {0, 255}:
        print("values", values[:8])
        return 1
    diff = got != reference
    off = diff & ~border(reference)
    full = int((reference == 255).sum())
    limit = full // 100 if most is None else int(most)
    print("differ", int(diff.sum()), "off the border", int(off.sum()), "full", full, "limit", limit)
    if off.any():
        print("off-border differences at (row, column)", np.argwhere(off)[:8].tolist())
        return 1
    return 0 if diff.sum() <= limit else 1


def pooled(large_path, small_path, factor):
    large = read_mask(large_path).astype(np.float64)
    small = read_mask(small_path)
    h, w = small.shape
    if large.shape != (h * factor, w * factor):
        print("sizes", large.shape, small.shape)
        return 1
    means = large.reshape(h, factor, w, factor).mean(axis=(1, 3))
    blocks = np.where(means >= 127.5, 255, 0).astype(np.uint8)
    off = (blocks != small) & ~border(small)
    print("blocks differing off the border", int(off.sum()), "full", int((small == 255).sum()))
    return 1 if off.any() else 0


def main():
    if sys.argv[1] == "near":
        return near(sys.argv[2], sys.argv[3], *sys.argv[4:5])
    if sys.argv[1] == "pooled":
        return pooled(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    if sys.argv[1] == "nearmask":
        v = [float(a) for a in sys.argv[4:]]
        trees = [tuple(v[i:i + 3]) for i in range(7, len(v), 3)]
        return nearmask(sys.argv[2], int(sys.argv[3]), v[0], v[1], v[2], v[3:7], trees)
    if sys.argv[1] == "box":
        box(sys.argv[2], *(float(v) for v in sys.argv[3:9]))
        return 0
    size = int(sys.argv[3])
    water_x = float(sys.argv[4])
    rect = [float(v) for v in sys.argv[5:9]]
    rest = [float(v) for v in sys.argv[9:]]
    trees = [tuple(rest[i:i + 3]) for i in range(0, len(rest), 3)]
    return mask(sys.argv[2], size, water_x, rect, trees)


if __name__ == "__main__":
    sys.exit(main())
