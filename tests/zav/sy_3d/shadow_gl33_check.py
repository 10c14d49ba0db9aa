"""The stencil shadow scene on the OpenGL device: a grey ground quad as a
model file, and the check of a picture of it from straight above against
the shadow numpy finds for a cube of the shadow file under a slanted sun.

  shadow_gl33_check.py ground SOURCE OUTDIR
  shadow_gl33_check.py hard PIXELS SIZE CAMY CX CY CZ HALF LX LY LZ LENGTH
  shadow_gl33_check.py soft HARDPIXELS SOFTPIXELS SIZE

PIXELS: the read-back frame as 32-bit words, rows from the top. The camera
looks straight down from (0, CAMY, 0) with a 90 degree view, the screen's
right along +x and its top along +z. The hard shadow is the ground's
section of the volume the cube's silhouette sweeps to the apex LENGTH along
the light from the cube's centre (the convex hull of the corners and the
apex); every pixel whose centre numpy puts inside must be dark and every one
outside light, except within 1 pixel of the outline.

soft: HARDPIXELS and SOFTPIXELS are the same scene drawn with hard and with
soft shadows; the soft edges must ramp over more than 2 pixels where the
hard ones are sharp.
"""
import os
import sys

import numpy as np


def ground(source, outdir):
    k = {}
    exec(open(os.path.join(source, 'framework/krender/model/krb_writer.py')).read(), k)
    f32, u32, cstr = k['f32'], k['u32'], k['cstr']
    fmt = 0x1 | 0x8 | 0x10 | 0x40

    def v(x, z):
        return f32(x) + f32(0) + f32(z) + f32(0) + f32(1) + f32(0) + bytes([160, 160, 160, 255]) + f32(0) + f32(0)

    verts = [v(-40, -40), v(40, -40), v(40, 40), v(-40, 40)]
    idx = [0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2]
    rec = k['mesh_record'](17, fmt, verts, idx, [(4, 0, 12, 0, 100000.0)])
    out = b'KRB' + bytes([17]) + f32(60.0) + f32(0) + f32(0) + f32(0) + u32(1)
    mesh = u32(1) + cstr('ShadowGround') + u32(len(rec)) + rec
    bone = k['bone'](17, 'root', -1, [k['state'](17, 'STND', -1, k['constant_spline']())], mesh)
    head = cstr('root') + f32(1e6)
    assert bone.startswith(head)
    out += cstr('root') + f32(1e12) + bone[len(head):]
    out += u32(0) * 5 + u32(4) + u32(0) + u32(0)
    open(os.path.join(outdir, 'ground.krb'), 'wb').write(out)


def read(path, size):
    words = np.fromfile(path, dtype='<u4').reshape(size, size)
    grey = ((words >> 16) & 0xFF).astype(float) + ((words >> 8) & 0xFF) + (words & 0xFF)
    return grey / 3.0


def dark_mask(grey):
    lit = np.median(grey)
    return grey < 0.8 * lit, lit


def section(centre, half, light, length):
    c = np.array(centre, float)
    corners = np.array([c + half * np.array([x, y, z]) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)])
    l = np.array(light, float)
    apex = c + l / np.linalg.norm(l) * length
    points = []
    for p in corners:
        if (p[1] > 0) != (apex[1] > 0):
            t = p[1] / (p[1] - apex[1])
            q = p + t * (apex - p)
            points.append((q[0], q[2]))
    return hull(points)


def hull(points):
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def inside(poly, x, z):
    ok = np.ones(x.shape, bool)
    n = len(poly)
    for i in range(n):
        ax, az = poly[i]
        bx, bz = poly[(i + 1) % n]
        ok &= (bx - ax) * (z - az) - (bz - az) * (x - ax) >= 0
    return ok


def expected(size, cam_y, poly):
    centres = np.arange(size) + 0.5
    # column c sees x = cam_y * (2 c / size - 1); row r sees z = cam_y * (1 - 2 r / size)
    x = cam_y * (centres / (size / 2.0) - 1.0)
    z = cam_y * (1.0 - centres / (size / 2.0))
    gx, gz = np.meshgrid(x, z)
    return inside(poly, gx, gz)


def grow(mask):
    out = mask.copy()
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            out |= np.roll(np.roll(mask, dy, axis=0), dx, axis=1)
    return out


def hard(path, size, cam_y, cx, cy, cz, half, lx, ly, lz, length):
    size = int(size)
    grey = read(path, size)
    dark, lit = dark_mask(grey)
    poly = section((cx, cy, cz), half, (lx, ly, lz), length)
    want = expected(size, cam_y, poly)
    outer = grow(want)
    inner = ~grow(~want)
    extra = dark & ~outer
    missing = inner & ~dark
    print('lit %.1f dark %d expected %d extra %d missing %d' % (lit, dark.sum(), want.sum(), extra.sum(), missing.sum()))
    print('outline ' + ' '.join('(%.3f %.3f)' % p for p in poly))
    if want.sum() < 50 or extra.sum() or missing.sum():
        for r in range(size):
            print(''.join('#' if dark[r, c] and want[r, c] else 'x' if dark[r, c] else 'o' if want[r, c] else '.'
                          for c in range(size)))
        sys.exit(1)


def ramp(line, lit, core):
    # The pixels of a line between 10 and 90 per cent of the way from the
    # shadow's core to the lit ground, split at the line's darkest pixel
    # into the edge before it and the edge after it.
    t = (line - core) / (lit - core)
    band = (t > 0.1) & (t < 0.9)
    middle = int(np.argmin(line))
    return int(band[:middle].sum()), int(band[middle:].sum())


def soft(hard_path, soft_path, size):
    # The soft shadow against the hard one of the same cube: across the
    # row and the column through the hard shadow's middle, the hard edges
    # are sharp (at most 1 pixel of ramp each, the stencil test being all or
    # nothing) and each soft edge ramps over more than 2 pixels; the soft
    # shadow is dark where the hard one is, and the ground well away from
    # the hard shadow stays as lit as it was.
    size = int(size)
    h = read(hard_path, size)
    s = read(soft_path, size)
    dark, lit = dark_mask(h)
    if dark.sum() < 50:
        print('hard shadow of %d pixels only' % dark.sum())
        sys.exit(1)
    rows, cols = np.nonzero(dark)
    r, c = int(np.median(rows)), int(np.median(cols))
    hard_core, soft_core = h.min(), s.min()
    ok = True
    for what, hl, sl in (('row %d' % r, h[r], s[r]), ('column %d' % c, h[:, c], s[:, c])):
        he = ramp(hl, lit, hard_core)
        se = ramp(sl, lit, soft_core)
        print('%s: hard edges %d %d, soft edges %d %d' % (what, he[0], he[1], se[0], se[1]))
        ok &= max(he) <= 1 and min(se) > 2
        if not ok:
            print('  hard ' + ' '.join('%d' % v for v in hl))
            print('  soft ' + ' '.join('%d' % v for v in sl))
    far = ~grow(grow(grow(grow(grow(grow(dark))))))
    inside = s[dark].mean()
    print('lit %.1f hard core %.1f soft core %.1f soft inside %.1f soft far from the shadow %.1f to %.1f' %
          (lit, hard_core, soft_core, inside, s[far].min(), s[far].max()))
    ok &= inside < lit - 0.5 * (lit - soft_core)
    ok &= abs(s[far] - lit).max() <= 2
    if not ok:
        sys.exit(1)


if __name__ == '__main__':
    cmd = sys.argv[1]
    if cmd == 'ground':
        ground(sys.argv[2], sys.argv[3])
    elif cmd == 'hard':
        hard(sys.argv[2], *[float(a) for a in sys.argv[3:13]])
    elif cmd == 'soft':
        soft(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit('unknown command %s' % cmd)
