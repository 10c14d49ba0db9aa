"""Independent models of the grass: a weight map written with Pillow, the
blades a flat 513 x 513 map grows from it (the C library generator of the
original run time, seeded), and the two wind-source patterns.

  grass_check.py weightmap PATH WIDTH HEIGHT SEED
  grass_check.py blades WEIGHTMAP THRESHOLD SEED PICTURES OUT
  grass_check.py wind OUT
"""
import math
import struct
import sys

import numpy as np
from PIL import Image

MAP_W = MAP_H = 512 * 3.0
PATCH = 512 * 0.15
GROUND = 16.0


class Rand:
    def __init__(self, seed):
        self.seed = seed & 0xFFFFFFFF

    def __call__(self):
        self.seed = (self.seed * 214013 + 2531011) & 0xFFFFFFFF
        return (self.seed >> 16) & 0x7FFF


def weightmap(path, width, height, seed):
    rng = np.random.default_rng(seed)
    pixels = rng.integers(0, 256, size=(height, width), dtype=np.uint8)
    # The edge values the threshold rule turns on.
    pixels[0, :6] = [31, 32, 127, 128, 255, 0]
    Image.fromarray(pixels, "L").save(path)


def blades(path, threshold, seed, pictures, out):
    img = np.asarray(Image.open(path).convert("L"))
    h, w = img.shape
    rand = Rand(seed)
    half = 0.5 / w
    m = min(half, 1.0 / 1024.0)
    patches = [[] for _ in range(400)]
    for y in range(h):
        for x in range(w):
            weight = int(img[y, x])
            if weight < 32 or threshold * 255.0 > weight:
                continue
            u = x / w + half
            v = y / h + half
            u += (2.0 * rand() / 32767.0 - 1.0) * m / 2.0
            v += (2.0 * rand() / 32767.0 - 1.0) * m / 2.0
            u = min(max(u, m), 1.0 - m)
            v = min(max(v, m), 1.0 - m)
            bx, bz = u * MAP_W, v * MAP_H
            q = rand() % pictures
            variant = 2 * q + 1 if (x + y) % 2 == 0 else 2 * q
            d = math.sqrt(bx * bx + bz * bz)
            s = 1.0 - weight / 255.0
            blade = (int(bx * 18), int(GROUND * 128), int(bz * 18), 16, 127,
                     int(255 * (math.sin(0.667 * d) + 1) / 2), int(255 * ((1 - s * s) * 0.6 + 0.4)), 127,
                     26 + 4 * variant)
            ix = min(int(bx / PATCH), 19)
            iz = min(int(bz / PATCH), 19)
            patches[iz * 20 + ix].append(blade)
    with open(out, "wb") as f:
        for p, items in enumerate(patches):
            for b in items:
                f.write(struct.pack("<10i", p, *b))


def wind(out):
    j, i = np.mgrid[0:128, 0:128]
    a = i - j // 2
    b = i + (2 * j) // 3
    s1 = np.sin(a * np.pi / 32 + 0.3)
    e = np.trunc(180 + 30 * s1 + 30 * np.sin((i + j) * np.pi / 64) + 15 * np.sin(b * 3 * np.pi / 64 + 0.2))
    k = np.trunc(np.minimum(255, 160 + 50 * s1 + 50 * np.sin(i * np.pi / 64) + 30 * np.sin(i * 3 * np.pi / 64 + 0.2)))
    anim = np.stack([e, k, e, np.full_like(e, 255)], axis=-1).astype(np.uint8)
    y, x = np.mgrid[0:64, 0:64]
    fx = (x - 31.5) / 32
    fy = (y - 31.5) / 32
    r = np.sqrt(fx * fx + fy * fy)
    inside = r <= 1
    disc = np.zeros((64, 64, 4), dtype=np.uint8)
    disc[..., 0] = np.where(inside, np.trunc((1 - r) * 256), 0)
    disc[..., 1] = np.where(inside, np.trunc((fy + 1) * 127), 127)
    disc[..., 2] = np.where(inside, np.trunc((fx + 1) * 127), 127)
    disc[..., 3] = np.trunc((np.arctan2(fx, fy) / (2 * np.pi) + 0.5) * 255)
    with open(out, "wb") as f:
        f.write(anim.tobytes())
        f.write(disc.tobytes())


if __name__ == "__main__":
    cmd = sys.argv[1]
    if cmd == "weightmap":
        weightmap(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
    elif cmd == "blades":
        blades(sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6])
    elif cmd == "wind":
        wind(sys.argv[2])
    else:
        sys.exit("unknown command " + cmd)

