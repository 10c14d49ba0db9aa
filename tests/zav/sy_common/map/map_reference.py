#!/usr/bin/env python3
"""Independent numpy references of the map's ground queries.

terrain <folder> <seed>
    Writes only HeightMap.raw.
make <folder> <seed>
    Writes HeightMap.raw (513 x 513 little-endian u16, each file row mirrored:
    map sample (c, r) is file sample (512 - c, r)), a table of query points
    and segments, and the expected answers:
    heights.txt  - x z height (height exact, float32 of the two-triangle rule)
    normals.txt  - x z nx ny nz (the normal of the triangle under the point)
    segments.txt - sx sy sz ex ey ez hit hx hy hz (hit 0/1; nearest hit of a
                   brute-force test against every triangle the segment's box
                   overlaps, the segment first clipped to the map like the
                   engine does)
gety <folder> <model.lwo> <px> <py> <pz> <heading>
    Reads the LWO2 model (PNTS and POLS only), places it and writes
    gety_heights.txt (x z found height) and gety_segments.txt (segment, hit).
    When assimp is installed the model is also read by it (exported to OBJ);
    its polygons must be the same, and its coordinates are the ones used.
"""
import os
import shutil
import struct
import subprocess
import sys

import numpy as np

W = H = 513
S = np.float32(3.0)


def make_terrain(seed):
    rng = np.random.default_rng(seed)
    c = np.arange(W, dtype=np.float64)[None, :]
    r = np.arange(H, dtype=np.float64)[:, None]
    t = 20000 + 9000 * np.sin(c / 37.0) * np.cos(r / 53.0) + 7000 * np.sin((c + 2 * r) / 91.0)
    for _ in range(40):
        bc, br, rad, amp = rng.uniform(0, 512), rng.uniform(0, 512), rng.uniform(4, 30), rng.uniform(-9000, 15000)
        t += amp * np.exp(-((c - bc) ** 2 + (r - br) ** 2) / (2 * rad * rad))
    t += rng.integers(0, 600, size=(H, W))
    # A sharp wall and a pit make steep triangles.
    t[200:210, 100:400] += 20000
    t[300:320, 300:320] -= 15000
    return np.clip(t, 0, 65535).astype(np.uint16)


def write_raw(path, heights):
    mirrored = heights[:, ::-1].astype("<u2")
    with open(path, "wb") as out:
        out.write(mirrored.tobytes())


def f32(v):
    return np.float32(v)


def cell_of(x, z):
    """The engine's cell choice in 17.15 fixed point with the edge rules."""
    fx = int(np.trunc(f32(x) * f32(32768.0) / S))
    fz = int(np.trunc(f32(z) * f32(32768.0) / S))
    sx, sz = fx >> 15, fz >> 15
    if fx < 0:
        c0 = c1 = 0
    else:
        c0, c1 = sx, sx + 1
        if c0 >= W - 1:
            c0 = c1 = W - 1
    if fz < 0:
        r0 = r1 = 0
    else:
        r0, r1 = sz, sz + 1
        if r0 >= H - 1:
            r0 = r1 = H - 1
    return c0, c1, r0, r1, fx - (sx << 15), fz - (sz << 15)


def height(hm, x, z):
    c0, c1, r0, r1, ax, az = cell_of(x, z)
    a, b, c, d = int(hm[r0, c0]), int(hm[r0, c1]), int(hm[r1, c0]), int(hm[r1, c1])
    if ax < az:
        v = a * 32768 + (c - a) * az + (d - c) * ax
    else:
        v = a * 32768 + (b - a) * ax + (d - b) * az
    return np.float32(v) * np.float32(2.0 ** -24)


def normal(hm, x, z):
    """Normal of the triangle the point lies on, from the triangle's corners."""
    c0, c1, r0, r1, ax, az = cell_of(x, z)
    p = lambda cc, rr: np.array([3.0 * cc, hm[rr, cc] / 512.0, 3.0 * rr])
    # Corner positions use the unclamped cell so that the triangle has area;
    # outside the grid the corners repeat and the slope across is 0.
    A, B, C, D = p(c0, r0), p(c1, r0), p(c0, r1), p(c1, r1)
    if c1 == c0:
        B = B + np.array([3.0, 0, 0])
        D = D + np.array([3.0, 0, 0])
    if r1 == r0:
        C = C + np.array([0, 0, 3.0])
        D = D + np.array([0, 0, 3.0])
    n = np.cross(C - A, D - A) if ax < az else np.cross(D - A, B - A)
    n = -n if n[1] < 0 else n
    return n / np.linalg.norm(n)


def clip_segment(s, e, xmax, zmax):
    d = e - s
    t0, t1 = 0.0, 1.0
    for i, hi in ((0, xmax), (2, zmax)):
        if d[i] == 0:
            if s[i] < 0 or s[i] > hi:
                return None
            continue
        a, b = (0 - s[i]) / d[i], (hi - s[i]) / d[i]
        a, b = min(a, b), max(a, b)
        t0, t1 = max(t0, a), min(t1, b)
        if t0 > t1:
            return None
    return s + d * t0, s + d * t1


def segment_triangles(p, q, A, B, C):
    """Möller-Trumbore over arrays of triangles; parameter t or inf."""
    d = q - p
    e1, e2 = B - A, C - A
    pv = np.cross(d, e2)
    det = np.einsum("ij,ij->i", e1, pv)
    ok = np.abs(det) > 1e-9
    inv = np.where(ok, 1.0 / np.where(ok, det, 1.0), 0.0)
    tv = p - A
    u = np.einsum("ij,ij->i", tv, pv) * inv
    qv = np.cross(tv, e1)
    v = (qv @ d) * inv
    t = np.einsum("ij,ij->i", e2, qv) * inv
    hit = ok & (u >= 0) & (v >= 0) & (u + v <= 1) & (t >= 0) & (t <= 1)
    return np.where(hit, t, np.inf)


def terrain_hit(hm, s, e):
    clipped = clip_segment(s, e, 1536.0 - 0.001, 1536.0 - 0.001)
    if clipped is None:
        return None
    p, q = clipped
    if np.sum((q - p) ** 2) < 1e-8:
        return None
    lo = np.floor(np.minimum(p, q) / 3.0).astype(int)
    hi = np.floor(np.maximum(p, q) / 3.0).astype(int)
    cs = np.arange(max(lo[0], 0), min(hi[0], 511) + 1)
    rs = np.arange(max(lo[2], 0), min(hi[2], 511) + 1)
    cc, rr = np.meshgrid(cs, rs)
    cc, rr = cc.ravel(), rr.ravel()
    pt = lambda c, r: np.stack([3.0 * c, hm[r, c] / 512.0, 3.0 * r], axis=1)
    A, B, C, D = pt(cc, rr), pt(cc + 1, rr), pt(cc, rr + 1), pt(cc + 1, rr + 1)
    t = np.minimum(segment_triangles(p, q, A, C, D), segment_triangles(p, q, A, D, B))
    if t.size == 0 or not np.isfinite(t.min()):
        return None
    return p + (q - p) * t.min()


def make(folder, seed):
    rng = np.random.default_rng(seed + 1)
    hm = make_terrain(seed)
    write_raw(folder + "/HeightMap.raw", hm)
    points = [(f32(rng.uniform(0, 1536)), f32(rng.uniform(0, 1536))) for _ in range(3000)]
    # Grid points, cell diagonals, borders and the outside.
    points += [(f32(3 * c), f32(3 * r)) for c, r in ((0, 0), (511, 3), (512, 512), (100, 200), (17, 0))]
    points += [(f32(3 * 10 + t), f32(3 * 20 + t)) for t in (0.0, 0.75, 1.5, 2.999)]
    points += [(f32(-5.0), f32(100.5)), (f32(-0.001), f32(-7.0)), (f32(1600.0), f32(700.25)),
               (f32(1536.0), f32(1536.0)), (f32(1535.999), f32(12.0)), (f32(40.0), f32(2000.0)),
               (f32(1e7), f32(-1e7))]
    with open(folder + "/heights.txt", "w") as out, open(folder + "/normals.txt", "w") as nout:
        for x, z in points:
            out.write("%.9g %.9g %.9g\n" % (x, z, height(hm, x, z)))
            if 0 <= x < 1536 and 0 <= z < 1536:
                n = normal(hm, x, z)
                nout.write("%.9g %.9g %.9g %.9g %.9g\n" % (x, z, n[0], n[1], n[2]))
    segments = []
    for _ in range(400):
        x, z = rng.uniform(0, 1536, 2)
        length = rng.uniform(1, 200)
        ang = rng.uniform(0, 2 * np.pi)
        ex, ez = x + length * np.cos(ang), z + length * np.sin(ang)
        top, bottom = rng.uniform(130, 200), rng.uniform(-20, 10)
        segments.append((x, top, z, ex, bottom, ez))
    for _ in range(100):
        x, z = rng.uniform(0, 1536, 2)
        segments.append((x, 200.0, z, x, -10.0, z))
    # Border cases: vertical at the near edges, on the far edge (clipped away),
    # across the border, wholly above the ground, zero length, ending on a
    # patch border before the terrain.
    segments += [(0.0, 200.0, 700.0, 0.0, -10.0, 700.0), (800.0, 200.0, 0.0, 800.0, -10.0, 0.0),
                 (1536.0, 200.0, 300.0, 1536.0, -10.0, 300.0), (1700.0, 150.0, 900.0, 1400.0, -5.0, 880.0),
                 (-100.0, 150.0, -100.0, 100.0, -5.0, 100.0), (10.0, 200.0, 10.0, 1500.0, 199.0, 1500.0),
                 (600.0, 50.0, 600.0, 600.0, 50.0, 600.0), (300.0, 190.0, 300.0, 312.0, 185.0, 300.0)]
    with open(folder + "/segments.txt", "w") as out:
        for seg in segments:
            s = np.array(seg[:3], dtype=np.float64)
            e = np.array(seg[3:], dtype=np.float64)
            s32, e32 = s.astype(np.float32).astype(np.float64), e.astype(np.float32).astype(np.float64)
            h = terrain_hit(hm, s32, e32)
            out.write("%.9g %.9g %.9g " % tuple(s32) + "%.9g %.9g %.9g" % tuple(e32))
            out.write(" 1 %.9g %.9g %.9g\n" % tuple(h) if h is not None else " 0 0 0 0\n")


def read_lwo(path):
    data = open(path, "rb").read()
    assert data[:4] == b"FORM" and data[8:12] == b"LWO2"
    pos, points, polys = 12, [], []
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack(">I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
        if tag == b"PNTS":
            points = [struct.unpack(">3f", body[i:i + 12]) for i in range(0, len(body), 12)]
        elif tag == b"POLS" and body[:4] == b"FACE":
            i = 4
            while i < len(body):
                n = struct.unpack(">H", body[i:i + 2])[0] & 0x3FF
                polys.append(struct.unpack(">%dH" % n, body[i + 2:i + 2 + 2 * n]))
                i += 2 + 2 * n
    return np.array(points, dtype=np.float64), polys


def read_with_assimp(folder, model):
    """The model's polygons as read by assimp, as lists of (x, y, z) corners.

    assimp turns LightWave's left-handed axes into right-handed ones: z is
    negated and every polygon's winding reversed; both are undone here."""
    obj = os.path.join(folder, "assimp_crossread.obj")
    subprocess.run(["assimp", "export", model, obj, "-fobj"], check=True, stdout=subprocess.DEVNULL)
    verts, polys = [], []
    for line in open(obj):
        words = line.split()
        if words and words[0] == "v":
            x, y, z = map(float, words[1:4])
            verts.append((x, y, -z))
        elif words and words[0] == "f":
            polys.append([verts[int(w.split("/")[0]) - 1] for w in reversed(words[1:])])
    return polys


def assimp_points(folder, model, pts, polys):
    """pts with assimp's coordinates, after checking that assimp reads every
    polygon of the model with the same corners in the same cyclic order."""
    theirs = read_with_assimp(folder, model)
    if len(theirs) != len(polys):
        sys.exit("assimp reads %d polygons, the reference %d" % (len(theirs), len(polys)))
    result = pts.copy()
    unused = list(range(len(theirs)))
    for poly in polys:
        ours = [tuple(pts[i]) for i in poly]
        match = None
        for k in unused:
            other = theirs[k]
            if len(other) != len(ours):
                continue
            for shift in range(len(other)):
                rotated = other[shift:] + other[:shift]
                if all(np.allclose(a, b, atol=1e-6) for a, b in zip(ours, rotated)):
                    match = (k, rotated)
                    break
            if match:
                break
        if not match:
            sys.exit("assimp does not read the polygon %s" % (ours,))
        unused.remove(match[0])
        for i, corner in zip(poly, match[1]):
            result[i] = corner
    return result


def gety(folder, model, px, py, pz, heading):
    pts, polys = read_lwo(model)
    if shutil.which("assimp"):
        pts = assimp_points(folder, model, pts, polys)
    else:
        print("assimp is not installed; the model was not cross-read", file=sys.stderr)
    tris = [(p[0], p[j - 1], p[j]) for p in polys for j in range(2, len(p))]
    c, s = np.cos(heading), np.sin(heading)
    R = np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])
    pos = np.array([px, py, pz])
    world = pts @ R + pos
    radius = np.sqrt((pts ** 2).sum(axis=1).max())
    rng = np.random.default_rng(7)
    with open(folder + "/gety_heights.txt", "w") as out:
        for _ in range(600):
            x, z = rng.uniform(px - radius * 1.2, px + radius * 1.2), rng.uniform(pz - radius * 1.2, pz + radius * 1.2)
            x, z = np.float32(x), np.float32(z)
            d = np.array([x, 0, z]) - pos
            lx, lz = R[0] @ d, R[2] @ d
            found = None
            for a, b, cc in tris:
                P0, P1, P2 = pts[a], pts[b], pts[cc]
                det = (P2[2] - P0[2]) * (P1[0] - P0[0]) - (P2[0] - P0[0]) * (P1[2] - P0[2])
                if abs(det) < 1e-6:
                    continue
                dx, dz = lx - P0[0], lz - P0[2]
                u = (dx * (P2[2] - P0[2]) - dz * (P2[0] - P0[0])) / det
                v = ((P1[0] - P0[0]) * dz - (P1[2] - P0[2]) * dx) / det
                if u >= 0 and v >= 0 and u + v <= 1:
                    found = py + P0[1] + u * (P1[1] - P0[1]) + v * (P2[1] - P0[1])
                    break
            out.write("%.9g %.9g %d %.9g\n" % (x, z, found is not None, found if found is not None else 0))
    with open(folder + "/gety_segments.txt", "w") as out:
        A = np.array([world[t[0]] for t in tris])
        B = np.array([world[t[1]] for t in tris])
        C = np.array([world[t[2]] for t in tris])
        for _ in range(300):
            x, z = rng.uniform(px - radius, px + radius), rng.uniform(pz - radius, pz + radius)
            ex, ez = x + rng.uniform(-5, 5), z + rng.uniform(-5, 5)
            s = np.array([x, py + 20.0, z], dtype=np.float32).astype(np.float64)
            e = np.array([ex, py - 10.0, ez], dtype=np.float32).astype(np.float64)
            t = segment_triangles(s, e, A, B, C)
            out.write("%.9g %.9g %.9g %.9g %.9g %.9g" % (tuple(s) + tuple(e)))
            if np.isfinite(t.min()):
                out.write(" 1 %.9g %.9g %.9g\n" % tuple(s + (e - s) * t.min()))
            else:
                out.write(" 0 0 0 0\n")


if __name__ == "__main__":
    if sys.argv[1] == "terrain":
        write_raw(sys.argv[2] + "/HeightMap.raw", make_terrain(int(sys.argv[3])))
    elif sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "gety":
        gety(sys.argv[2], sys.argv[3], *map(float, sys.argv[4:8]))
    else:
        sys.exit("unknown command")
