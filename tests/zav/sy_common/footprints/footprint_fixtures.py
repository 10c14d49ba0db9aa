#!/usr/bin/env python3
"""Fixtures and an independent reading of footprint grids and slot scenes.

  footprint_fixtures.py lwo OUT SPEC.json    writes an LWO2 object from a spec
  footprint_fixtures.py grid FILE            prints the four rotations of the
                                             footprint as the game computes them:
                                             per rotation a line of sizes and
                                             extents, the heights, the cells
  footprint_fixtures.py scene OUT SPEC.json  writes a LightWave scene of null
                                             objects

An LWO spec is {"points": [[x, y, z], ...], "tags": [names], "quads":
[[i0, i1, i2, i3], ...], "ptags": [[quad, tag], ...]}. The grid reading works
in single precision like the game: heights are sampled every 3 units (x and z
times 0.33333334, y times 512), large quads add their edge midpoints and
centre, and impassable, wood and city quads mark the occupancy cells (0, 1, 2;
255 free). A scene spec is [[name, x, y, z], ...].
"""
import json
import struct
import sys


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def chunk(tag, data):
    pad = b"\0" if len(data) % 2 else b""
    return tag + struct.pack(">I", len(data)) + data + pad


def write_lwo(out, spec):
    body = b"LWO2"
    body += chunk(b"TAGS", b"".join(n.encode() + b"\0" + (b"\0" if (len(n) + 1) % 2 else b"") for n in spec["tags"]))
    body += chunk(b"PNTS", b"".join(struct.pack(">fff", *p) for p in spec["points"]))
    pols = b"FACE" + b"".join(struct.pack(">HHHHH", 4, *q) for q in spec["quads"])
    body += chunk(b"POLS", pols)
    body += chunk(b"PTAG", b"SURF" + b"".join(struct.pack(">HH", q, t) for q, t in spec["ptags"]))
    with open(out, "wb") as f:
        f.write(b"FORM" + struct.pack(">I", len(body)) + body)


def read_lwo(path):
    data = open(path, "rb").read()
    assert data[0:4] == b"FORM" and data[8:12] == b"LWO2"
    pos = 12
    points, tags, quads = [], [], []
    while pos + 8 <= len(data):
        tag = data[pos:pos + 4]
        size = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        content = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
        if tag == b"PNTS":
            points += [struct.unpack(">fff", content[i:i + 12]) for i in range(0, size // 12 * 12, 12)]
        elif tag == b"TAGS":
            names = content.split(b"\0")
            tags += [n.decode() for n in names if n]
        elif tag == b"POLS" and content[0:4] == b"FACE":
            i = 4
            while i + 2 <= len(content):
                count = struct.unpack(">H", content[i:i + 2])[0] & 0x3FF
                quads.append([list(struct.unpack(">HHHH", content[i + 2:i + 10])), 0xABBAABBA])
                i += 2 + 2 * count
        elif tag == b"PTAG":
            for i in range(4, size, 4):
                q, t = struct.unpack(">HH", content[i:i + 4])
                quads[q][1] = t
    return points, tags, quads


def footprint(path):
    points, tags, quads = read_lwo(path)
    lo = [min(p[k] for p in points) for k in range(3)]
    hi = [max(p[k] for p in points) for k in range(3)]
    third = f32(0.33333334)
    w = int(f32(f32(f32(hi[0] - lo[0]) * third) + 0.5)) + 1
    d = int(f32(f32(f32(hi[2] - lo[2]) * third) + 0.5)) + 1
    grid = []
    for p in points:
        x = f32(f32(p[0] - lo[0]) * third)
        y = f32(f32(p[1] - lo[1]) * 512.0)
        z = f32(f32(p[2] - lo[2]) * third)
        grid.append((x, y, z, int(f32(x + 0.5)), int(f32(z + 0.5))))
    heights = [0] * (w * d)

    def put(x, y, z):
        gx, gz = int(f32(x + 0.5)), int(f32(z + 0.5))
        if 0 <= gx < w and 0 <= gz < d:
            heights[gz * w + gx] = int(min(max(y, 0.0), 65535.0))

    for g in grid:
        put(g[0], g[1], g[2])
    for q, _ in quads:
        v = [grid[i] for i in q]
        if abs(v[0][3] - v[1][3]) <= 1 and abs(v[0][4] - v[1][4]) <= 1:
            continue
        centre = [0.0, 0.0, 0.0]
        for k in range(4):
            a, b = v[k], v[(k + 1) % 4]
            m = [f32(f32(a[j] + b[j]) * 0.5) for j in range(3)]
            put(*m)
            centre = [f32(centre[j] + f32(m[j] * 0.25)) for j in range(3)]
        put(*centre)
    ow, od = w - 1, d - 1
    occupancy = [255] * (ow * od)
    marking = []
    for name in ("impassable", "wood", "city"):
        index = 4
        for i, t in enumerate(tags[:4]):
            if t.lower() == name:
                index = i
                break
        marking.append(index)
    for q, surface in quads:
        if surface not in marking:
            continue
        value = marking.index(surface)
        xs = [grid[i][3] for i in q]
        zs = [grid[i][4] for i in q]
        x0, x1 = min(xs + [ow - 1]), max(xs + [0])
        z0, z1 = min(zs + [od - 1]), max(zs + [0])
        for z in range(max(z0, 0), min(z1, od)):
            for x in range(max(x0, 0), min(x1, ow)):
                occupancy[z * ow + x] = value
    reps = [{"w": w, "d": d, "ow": ow, "od": od, "heights": heights, "occupancy": occupancy,
             "extents": [ow * 3.0, max(heights) / 512.0, od * 3.0]}]
    for _ in range(3):
        s = reps[-1]
        t = {"w": s["d"], "d": s["w"], "ow": s["od"], "od": s["ow"],
             "extents": [s["extents"][2], s["extents"][1], s["extents"][0]]}
        for key, width, depth in (("heights", s["w"], s["d"]), ("occupancy", s["ow"], s["od"])):
            target = [0] * (width * depth)
            for z in range(depth):
                for x in range(width):
                    target[x * depth + (depth - 1 - z)] = s[key][z * width + x]
            t[key] = target
        reps.append(t)
    return reps


def write_scene(out, spec):
    lines = ["LWSC", "3", "", "FirstFrame 1", "LastFrame 60", ""]
    for name, x, y, z in spec:
        lines += ["AddNullObject " + name, "ShowObject 6 2", "ObjectMotion", "NumChannels 9"]
        for c, value in enumerate([x, y, z, 0, 0, 0, 1, 1, 1]):
            lines += ["Channel %d" % c, "{ Envelope", "  1", "  Key %r 0 0 0 0 0 0 0 0" % value,
                      "  Behaviors 1 1", "}"]
        lines += ["ParentItem 10000000", ""]
    with open(out, "w", newline="\r\n") as f:
        f.write("\n".join(lines))


def main():
    if sys.argv[1] == "lwo":
        write_lwo(sys.argv[2], json.loads(sys.argv[3]))
    elif sys.argv[1] == "grid":
        for rep in footprint(sys.argv[2]):
            print(rep["w"], rep["d"], rep["ow"], rep["od"], "%.9g %.9g %.9g" % tuple(rep["extents"]))
            print(" ".join(str(h) for h in rep["heights"]))
            print(" ".join(str(o) for o in rep["occupancy"]))
    elif sys.argv[1] == "scene":
        write_scene(sys.argv[2], json.loads(sys.argv[3]))


if __name__ == "__main__":
    main()
