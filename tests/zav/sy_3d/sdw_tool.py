#!/usr/bin/env python3
"""Independent writer of ".sdw" shadow files and checker of shadow volumes.

  sdw_tool.py fixtures DIR     writes the test fixtures into DIR
  sdw_tool.py volume FILE      checks a dumped volume (lines "v x y z" and
                               "t a b c"): every directed edge of its
                               triangles meets its reverse exactly once, so
                               the volume is closed and wound one way.

The layout: "SDW", a version byte, kind u32 (1), payload size u32, then for
version 4 max distance f32, LOD name (zero-terminated), soft u32, flags u32,
soft distance, normal length, extrusion length (f32), then the bone count
and per bone: name, V, V x 3 f32, E, E x 4 u16, T, T x 3 f32 normals,
T x 3 u16 triangles and, for version 4, V x 3 f32 vertex normals. Little
endian throughout.
"""
import os
import struct
import sys
from collections import Counter


def cube(size=1.0, centre=(0.0, 0.0, 0.0)):
    """A closed cube: 8 corners, 12 triangles wound counter-clockwise seen
    from outside, outward normals, and its 18 edges, each with the triangle
    in whose winding the edge runs first vertex to second first."""
    h = size / 2.0
    cx, cy, cz = centre
    verts = [(cx + x * h, cy + y * h, cz + z * h) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]

    def idx(x, y, z):
        return ((x > 0) << 2) | ((y > 0) << 1) | (z > 0)

    faces = []  # (normal, quad corners counter-clockwise from outside)
    for axis in range(3):
        for sign in (-1, 1):
            n = [0.0, 0.0, 0.0]
            n[axis] = float(sign)
            # two other axes in right-handed order
            a, b = [(1, 2), (2, 0), (0, 1)][axis]
            corners = []
            for u, v in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0, 0, 0]
                p[axis] = sign
                p[a] = u
                p[b] = v
                corners.append(idx(*p))
            if sign < 0:
                corners.reverse()
            faces.append((tuple(n), corners))
    tris, normals = [], []
    for n, q in faces:
        tris.append((q[0], q[1], q[2]))
        tris.append((q[0], q[2], q[3]))
        normals += [n, n]
    return verts, normals, tris, edges_of(tris)


def edges_of(tris):
    directed = {}
    for t, (a, b, c) in enumerate(tris):
        for u, v in ((a, b), (b, c), (c, a)):
            directed[(u, v)] = t
    edges = []
    for (u, v), t in directed.items():
        if u < v:
            other = directed[(v, u)]
            edges.append((t, other, u, v))
    return edges


def bone(name, verts, normals, tris, edges, vnormals=None, raw_name=None):
    out = (raw_name if raw_name is not None else name.encode() + b"\0")
    out += struct.pack("<I", len(verts)) + b"".join(struct.pack("<3f", *v) for v in verts)
    out += struct.pack("<I", len(edges)) + b"".join(struct.pack("<4H", *e) for e in edges)
    out += struct.pack("<I", len(tris)) + b"".join(struct.pack("<3f", *n) for n in normals)
    out += b"".join(struct.pack("<3H", *t) for t in tris)
    if vnormals is not None:
        out += b"".join(struct.pack("<3f", *n) for n in vnormals)
    return out


def sdw(version, bones, header=None, magic=b"SDW", kind=1):
    payload = b""
    if version >= 4 and header:
        maxd, lod, soft, flags, softd, nlen, ext = header
        payload += struct.pack("<f", maxd) + lod.encode() + b"\0"
        payload += struct.pack("<IIfff", soft, flags, softd, nlen, ext)
    payload += struct.pack("<I", len(bones)) + b"".join(bones)
    return magic + bytes([version]) + struct.pack("<II", kind, len(payload)) + payload


def write_fixtures(d):
    os.makedirs(d, exist_ok=True)
    v, n, t, e = cube(2.0)
    vn = [(0.0, 1.0, 0.0)] * len(v)
    plain = bone("", v, n, t, e)
    with_normals = bone("", v, n, t, e, vn)
    files = {
        "v2.sdw": sdw(2, [plain]),
        "v3.sdw": sdw(3, [plain, bone("HULL", v, n, t, e)]),
        # a LOD chain: max distance 0 with a LOD name becomes 100
        "v4_lod.sdw": sdw(4, [with_normals], (0.0, "v4_lod_far.sdw", 1, 0, 50.0, 4.0, 400.0)),
        "v4_lod_far.sdw": sdw(4, [with_normals], (300.0, "", 0, 1, 90.0, 0.0, 0.0)),
        "v4_missing_lod.sdw": sdw(4, [with_normals], (0.0, "nowhere.sdw", 0, 0, 0.0, 0.0, 0.0)),
        "self_lod.sdw": sdw(4, [with_normals], (0.0, "SELF_LOD.sdw", 0, 0, 0.0, 0.0, 0.0)),
        "cycle_a.sdw": sdw(4, [with_normals], (0.0, "cycle_b.sdw", 0, 0, 0.0, 0.0, 0.0)),
        "cycle_b.sdw": sdw(4, [with_normals], (0.0, "cycle_a.sdw", 0, 0, 0.0, 0.0, 0.0)),
        "v1.sdw": sdw(1, [plain]),
        "v5.sdw": sdw(5, [plain]),
        "magic.sdw": sdw(2, [plain], magic=b"SDX"),
        "kind.sdw": sdw(2, [plain], kind=2),
        "bad_index.sdw": sdw(2, [bone("", v, n, t[:-1] + [(t[-1][0], t[-1][1], len(v))], e)]),
        "bad_edge.sdw": sdw(2, [bone("", v, n, t, e[:-1] + [(len(t), 0, 0, 1)])]),
        "bad_edge_vertex.sdw": sdw(2, [bone("", v, n, t, e[:-1] + [(0, 1, 0, len(v))])]),
        "nan.sdw": sdw(2, [bone("", v, [(float("nan"), 0.0, 1.0)] + n[1:], t, e)]),
        "inf.sdw": sdw(2, [bone("", [(float("inf"), 0.0, 0.0)] + v[1:], n, t, e)]),
        "huge.sdw": sdw(4, [bone("", v, n, t, e, [(3.0e38, 0.0, 0.0)] + vn[1:])], (0.0, "", 0, 0, 0.0, 0.0, 0.0)),
        "denormal.sdw": sdw(2, [bone("", [(1e-40, v[0][1], v[0][2])] + v[1:], n, t, e)]),
        "long_name.sdw": sdw(2, [bone("", v, n, t, e, raw_name=b"b" * 300 + b"\0")]),
        "too_many.sdw": sdw(2, [bone("", [(0.0, 0.0, 0.0)] * 32768, [], [], [])]),
        "huge_count.sdw": sdw(2, [struct.pack("<B", 0) + struct.pack("<I", 0x40000000)]),
        "unbound.sdw": sdw(2, [bone("barrel", v, n, t, e)]),
        "krbname.sdw": sdw(2, [bone("models/tank.krb", v, n, t, e)]),
    }
    full = sdw(2, [plain])
    files["truncated.sdw"] = full[: len(full) - 7]
    for name, data in files.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)


def check_volume(path):
    verts, tris = [], []
    with open(path) as f:
        for line in f:
            p = line.split()
            if p and p[0] == "v":
                verts.append(tuple(map(float, p[1:4])))
            elif p and p[0] == "t":
                tris.append(tuple(map(int, p[1:4])))
    directed = Counter()
    for a, b, c in tris:
        if max(a, b, c) >= len(verts):
            print("index beyond the vertices")
            return 1
        for u, v in ((a, b), (b, c), (c, a)):
            directed[(u, v)] += 1
    for (u, v), k in directed.items():
        if k != 1 or directed.get((v, u), 0) != 1:
            print("edge %d-%d used %d times, reverse %d times" % (u, v, k, directed.get((v, u), 0)))
            return 1
    print("closed %d triangles" % len(tris))
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "fixtures":
        write_fixtures(sys.argv[2])
        sys.exit(0)
    if len(sys.argv) == 3 and sys.argv[1] == "volume":
        sys.exit(check_volume(sys.argv[2]))
    print(__doc__)
    sys.exit(2)
