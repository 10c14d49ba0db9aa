#!/usr/bin/env python3
"""Writes the LightWave (LWO2) fixtures of the game-common tests.

Built from the published LWO2 layout: an IFF "FORM" of type LWO2 holding
chunks with 4-byte big-endian sizes; LAYR (layer number, flags, pivot and
name; the GetY models have one, so that other readers take them too), PNTS
(x, y, z floats), TAGS (names, NUL-terminated and padded to even length), POLS of type FACE (a 16-bit
corner count, then 2-byte point indices) and PTAG of type SURF (polygon and
tag index pairs). Usage: lwo_fixture.py <folder>.
"""
import os
import struct
import sys


def name(text):
    raw = text.encode("ascii") + b"\0"
    return raw + (b"\0" if len(raw) & 1 else b"")


def chunk(tag, body):
    return tag + struct.pack(">I", len(body)) + body + (b"\0" if len(body) & 1 else b"")


def lwo(points, polygons, tags=(), ptags=(), extra=b"", layer=False):
    body = b"LWO2"
    if tags:
        body += chunk(b"TAGS", b"".join(name(t) for t in tags))
    if layer:
        body += chunk(b"LAYR", struct.pack(">HH3f", 0, 0, 0.0, 0.0, 0.0) + name(""))
    body += chunk(b"PNTS", b"".join(struct.pack(">3f", *p) for p in points))
    pols = b"FACE"
    for poly in polygons:
        pols += struct.pack(">H", len(poly)) + b"".join(struct.pack(">H", i) for i in poly)
    body += chunk(b"POLS", pols)
    if ptags:
        body += chunk(b"PTAG", b"SURF" + b"".join(struct.pack(">HH", p, t) for p, t in ptags))
    body += extra
    return b"FORM" + struct.pack(">I", len(body)) + body


def quad_grid(x0, z0, nx, nz, step, height, tag_of=lambda i, j: 0):
    """nx x nz quads of step units with corner heights height(x, z)."""
    points, index, polys, ptags = [], {}, [], []
    for j in range(nz + 1):
        for i in range(nx + 1):
            x, z = x0 + i * step, z0 + j * step
            index[(i, j)] = len(points)
            points.append((x, height(x, z), z))
    for j in range(nz):
        for i in range(nx):
            polys.append((index[(i, j)], index[(i, j + 1)], index[(i + 1, j + 1)], index[(i + 1, j)]))
            ptags.append((len(polys) - 1, tag_of(i, j)))
    return points, polys, ptags


def main(folder):
    os.makedirs(folder, exist_ok=True)
    files = {}
    # Footprint grids.
    files["city3.lwo"] = lwo([(0, 0, 0), (0, 0, 3), (3, 0, 3), (3, 0, 0)], [(0, 1, 2, 3)], ["city"], [(0, 0)])
    files["big9.lwo"] = lwo([(0, 0, 0), (0, 2, 9), (9, 2, 9), (9, 0, 0)], [(0, 1, 2, 3)], ["default"], [(0, 0)])
    files["small3.lwo"] = lwo([(0, 0, 0), (0, 1, 3), (3, 1, 3), (3, 0, 0)], [(0, 1, 2, 3)], ["default"], [(0, 0)])
    # Four tags, none of them "impassable": quads with tag 4 count as impassable.
    files["fifth.lwo"] = lwo([(0, 0, 0), (0, 0, 3), (3, 0, 3), (3, 0, 0), (6, 0, 0), (6, 0, 3)],
                             [(0, 1, 2, 3), (3, 2, 5, 4)], ["default", "black", "wood", "city", "impassable"],
                             [(0, 2), (1, 4)])
    # A 4 x 2 sample grid (3 x 1 cells) with distinct heights for the rotation test.
    pts, polys, pt = quad_grid(0, 0, 3, 1, 3, lambda x, z: (x / 3 + 4 * z / 3) / 64.0, lambda i, j: 1 if i == 0 else 0)
    files["rect4x2.lwo"] = lwo(pts, polys, ["default", "wood"], pt)
    files["badname.lwo"] = lwo([(0, 0, 0), (0, 0, 3), (3, 0, 3), (3, 0, 0)], [(0, 1, 2, 3)], ["concrete"], [(0, 0)])
    files["sixtags.lwo"] = lwo([(0, 0, 0), (0, 0, 3), (3, 0, 3), (3, 0, 0)], [(0, 1, 2, 3)],
                               ["a", "b", "c", "d", "e", "f"], [(0, 0)])
    files["triangle.lwo"] = lwo([(0, 0, 0), (0, 0, 3), (3, 0, 3)], [(0, 1, 2)])
    files["badptag.lwo"] = lwo([(0, 0, 0), (0, 0, 3), (3, 0, 3), (3, 0, 0)], [(0, 1, 2, 3)], ["city"], [(7, 0)])
    files["badindex.lwo"] = lwo([(0, 0, 0), (0, 0, 3), (3, 0, 3), (3, 0, 0)], [(0, 1, 2, 9)], ["city"], [(0, 0)])
    good = files["city3.lwo"]
    files["truncated.lwo"] = good[:len(good) - 7]
    files["notlwo.lwo"] = b"FORM" + struct.pack(">I", 4) + b"ILBM"
    # GetY models: a ramp of two triangles and a pentagon deck (a fan of three
    # triangles), both around their origin; and a two-level deck whose upper
    # triangle comes second in file order.
    # Every polygon names the one surface, as modelling tools write them.
    files["ramp.lwo"] = lwo([(-6, 0, -4), (-6, 0, 4), (6, 3, 4), (6, 3, -4)], [(0, 1, 2), (0, 2, 3)],
                            ["Default"], [(0, 0), (1, 0)], layer=True)
    files["deck.lwo"] = lwo([(-5, 1, -5), (-5, 1.5, 5), (2, 2, 7), (6, 1, 0), (2, 0.5, -6)], [(0, 1, 2, 3, 4)],
                            ["Default"], [(0, 0)], layer=True)
    files["twolevel.lwo"] = lwo([(-4, 1, -4), (-4, 1, 4), (4, 1, 4), (-4, 5, -4), (-4, 5, 4), (4, 5, 4)],
                                [(0, 1, 2), (3, 4, 5)], ["Default"], [(0, 0), (1, 0)], layer=True)
    for file_name, data in files.items():
        with open(os.path.join(folder, file_name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
