"""Independent models of the grass: a weight map written with Pillow, the
blades a flat 513 x 513 map grows from it (the C library generator of the
original run time, seeded), and the two wind-source patterns.

  grass_check.py weightmap PATH WIDTH HEIGHT SEED
  grass_check.py blades WEIGHTMAP THRESHOLD SEED PICTURES OUT
  grass_check.py wind OUT
  grass_check.py windfootprint TARGET CX CZ SX1 SZ1 [SX2 SZ2 ...]
  grass_check.py weightgrid PATH SIZE SEED
  grass_check.py above WEIGHTMAP THRESHOLD FRAME SIZE CAMX CAMY CAMZ PITCH UNITS WIDTH HEIGHT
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


def windfootprint(path, camera, sources):
    """The wind target read back against the discs: every texel whose centre
    lies within 8.5 texels of a source's disc centre was drawn to, none
    beyond 11 was (the clear colour 0 stays), and within a disc red / blue
    and green / blue (blue is the strength) follow the disc's x and y. Alpha
    is not written: the default states write red, green and blue only."""
    img = np.asarray(Image.open(path).convert("RGBA")).astype(float)
    if img.shape != (256, 256, 4):
        sys.exit("the target is %s, not 256 x 256" % (img.shape,))
    y, x = np.mgrid[0:256, 0:256] + 0.5
    changed = np.any(img[..., :3] != 0, axis=-1)
    near = np.zeros((256, 256), dtype=bool)
    far = np.ones((256, 256), dtype=bool)
    faults = []
    cx, cz = camera
    for sx, sz in sources:
        px = (sx - cx) * 0.5 + 127.5
        py = 127.5 - (sz - cz) * 0.5
        d = np.hypot(x - px, y - py)
        inside = d <= 8.5
        near |= inside
        far &= d >= 11
        b = img[..., 2]
        strong = inside & (b >= 24)
        if strong.sum() < 50:
            faults.append("disc at %.1f %.1f: only %d strong texels" % (px, py, strong.sum()))
            continue
        fx = (x - px) / 10
        fy = (y - py) / 10
        for name, channel, f in (("red", 0, fx), ("green", 1, fy)):
            got = img[..., channel][strong] / b[strong]
            want = (f[strong] + 1) * 127 / 255
            worst = np.abs(got - want).max()
            if worst > 0.12:
                faults.append("disc at %.1f %.1f: %s / blue off by %.3f" % (px, py, name, worst))
    if np.any(img[..., 3] != 0):
        faults.append("alpha was written")
    missing = near & ~changed
    stray = far & changed
    if missing.any():
        faults.append("%d texels inside the discs not drawn, first at %s" % (missing.sum(), np.argwhere(missing)[0]))
    if stray.any():
        faults.append("%d texels outside the discs drawn, first at %s" % (stray.sum(), np.argwhere(stray)[0]))
    if faults:
        values, counts = np.unique(img.reshape(-1, 4), axis=0, return_counts=True)
        order = np.argsort(-counts)[:4]
        faults.append("commonest texels: " + ", ".join("%s x %d" % (values[i].astype(int).tolist(), counts[i]) for i in order))
        sys.exit("\n".join(faults))
    print("drawn %d texels, %d inside" % (changed.sum(), near.sum()))


def weightgrid(path, size, seed):
    """A coarse weight map whose texels sit just below, at and above the
    thresholds the blade rule turns on (32, and 128 for 0.5)."""
    rng = np.random.default_rng(seed)
    values = np.array([0, 31, 32, 100, 127, 128, 200, 255], dtype=np.uint8)
    Image.fromarray(values[rng.integers(0, len(values), size=(size, size))], "L").save(path)


def above(path, threshold, frame, size, cam, pitch, units, width, height):
    """The frame of a flat map's grass seen from above at PITCH degrees
    (orthographic, looking along +z and down, UNITS a pixel, the camera at
    CAM): every texel of the weight map at the threshold or above (and at
    least 32) grows one blade at its centre, a quad of WIDTH x HEIGHT scaled
    by its weight, standing on the ground and turned to the camera's foot.
    Every drawn pixel must lie in the frame box of such a blade (1.5 pixels
    around it), and every such blade must be drawn; texels below the
    threshold draw nothing. Prints the blade count and the drawn pixels."""
    img = np.asarray(Image.open(path).convert("L")).astype(int)
    h, w = img.shape
    got = np.fromfile(frame, dtype="<u4").reshape(size, size)
    drawn = np.stack([(got >> s_) & 0xFF for s_ in (0, 8, 16)], axis=-1).max(axis=-1) > 0
    a = math.radians(pitch)
    up = np.array([0.0, math.cos(a), math.sin(a)])
    cam = np.array(cam, dtype=float)
    foot = np.array([cam[0], GROUND, cam[2]])

    def project(p):
        d = p - cam
        return d[0] / units + size / 2.0, size / 2.0 - d.dot(up) / units

    inside = np.zeros_like(drawn)
    r, c = np.mgrid[0:size, 0:size] + 0.5
    faults = []
    blades = 0
    for y in range(h):
        for x in range(w):
            weight = img[y, x]
            if weight < 32 or threshold * 255.0 > weight:
                continue
            blades += 1
            s = 1.0 - weight / 255.0
            k = (1 - s * s) * 0.6 + 0.4
            p = np.array([(x + 0.5) / w * MAP_W, GROUND, (y + 0.5) / h * MAP_H])
            t = foot - p
            side = np.array([-t[2], 0.0, t[0]])
            side /= np.linalg.norm(side)
            corners = [project(p + side * e * width * k / 2 + np.array([0.0, v * height * k, 0.0]))
                       for e in (-1, 1) for v in (0, 1)]
            cs = [q[0] for q in corners]
            rs = [q[1] for q in corners]
            box = (c >= min(cs) - 1.5) & (c <= max(cs) + 1.5) & (r >= min(rs) - 1.5) & (r <= max(rs) + 1.5)
            inside |= box
            if (box & drawn).sum() < 4:
                faults.append("the blade of texel %d %d (weight %d) drew %d pixels"
                              % (x, y, weight, (box & drawn).sum()))
    stray = drawn & ~inside
    if stray.any():
        faults.append("%d drawn pixels lie outside every blade, first at row %d column %d"
                      % (stray.sum(), *np.argwhere(stray)[0]))
    if faults:
        sys.exit("\n".join(faults[:8]))
    print("blades %d drawn %d" % (blades, drawn.sum()))


if __name__ == "__main__":
    cmd = sys.argv[1]
    if cmd == "weightmap":
        weightmap(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
    elif cmd == "blades":
        blades(sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6])
    elif cmd == "wind":
        wind(sys.argv[2])
    elif cmd == "windfootprint":
        v = [float(a) for a in sys.argv[3:]]
        windfootprint(sys.argv[2], v[0:2], list(zip(v[2::2], v[3::2])))
    elif cmd == "weightgrid":
        weightgrid(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif cmd == "above":
        v = [float(a) for a in sys.argv[5:]]
        above(sys.argv[2], float(sys.argv[3]), sys.argv[4], int(v[0]), v[1:4], v[4], v[5], v[6], v[7])
    else:
        sys.exit("unknown command " + cmd)

