#!/usr/bin/env python3
"""Writes the LightWave object fixtures of the object reader's tests.

The files are built from the published layout of the two formats: an IFF
"FORM" of type LWO2 (chunks with 4-byte sizes, sub-chunks with 2-byte sizes,
variable-length indices, even-padded names) or of the older type LWOB.
Run it with the data folder as argument; it prints what each file holds, and
`assimp info <file>` reads the same counts and bounds back.
"""
import os
import struct
import sys


def s0(text):
    raw = text.encode("ascii") + b"\0"
    return raw + (b"\0" if len(raw) & 1 else b"")


def vx(index):
    return struct.pack(">H", index) if index < 0xFF00 else struct.pack(">I", 0xFF000000 | index)


def chunk(tag, body):
    return tag + struct.pack(">I", len(body)) + body + (b"\0" if len(body) & 1 else b"")


def sub(tag, body):
    return tag + struct.pack(">H", len(body)) + body + (b"\0" if len(body) & 1 else b"")


def form(kind, chunks):
    body = kind + b"".join(chunks)
    return b"FORM" + struct.pack(">I", len(body)) + body


def pnts(points):
    return chunk(b"PNTS", b"".join(struct.pack(">3f", *p) for p in points))


def pols(kind, polygons):
    body = kind
    for poly in polygons:
        body += struct.pack(">H", len(poly)) + b"".join(vx(i) for i in poly)
    return chunk(b"POLS", body)


def ptag(kind, pairs):
    return chunk(b"PTAG", kind + b"".join(vx(p) + struct.pack(">H", t) for p, t in pairs))


def surf(name, subs):
    return chunk(b"SURF", s0(name) + s0("") + b"".join(subs))


# A cube of 8 points and 6 quads, then a second layer with a triangle and a
# pentagon; two surfaces, one of them without a SURF chunk.
CUBE = [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1),
        (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]
CUBE_FACES = [(0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)]
SECOND = [(2, 0, 0), (4, 0, 0), (3, 0, 2), (5, 0, 0), (7, 0, 0), (8, 0, 2), (6, 0, 3), (4.5, 0, 2)]
SECOND_FACES = [(0, 1, 2), (3, 4, 5, 6, 7)]


def lwo2_two_layers():
    chunks = [
        chunk(b"TAGS", s0("Default") + s0("Stone")),
        chunk(b"LAYR", struct.pack(">HH3f", 0, 0, 0, 0, 0) + s0("cube")),
        pnts(CUBE),
        chunk(b"BBOX", struct.pack(">6f", -1, -1, -1, 1, 1, 1)),
        pols(b"FACE", CUBE_FACES),
        ptag(b"SURF", [(i, 0 if i < 3 else 1) for i in range(6)]),
        chunk(b"VMAP", b"TXUV" + struct.pack(">H", 2) + s0("uv") +
              b"".join(vx(i) + struct.pack(">2f", i * 0.1, 1 - i * 0.1) for i in range(8))),
        chunk(b"LAYR", struct.pack(">HH3f", 1, 0, 0, 0, 0) + s0("flat") + struct.pack(">H", 0)),
        pnts(SECOND),
        pols(b"FACE", SECOND_FACES),
        ptag(b"SURF", [(0, 0), (1, 0)]),
        surf("Default", [sub(b"COLR", struct.pack(">3f", 0.5, 0.25, 1.0) + vx(0)),
                         sub(b"DIFF", struct.pack(">f", 0.75) + vx(0)),
                         sub(b"SMAN", struct.pack(">f", 1.0)),
                         sub(b"UNKN", b"abc")]),
        chunk(b"ZZZZ", b"skipped chunk"),
    ]
    return form(b"LWO2", chunks)


def lwo2_empty():
    return form(b"LWO2", [])


def lwob_object():
    # Old polygons: count, 2-byte indices, signed surface number (1-based; a
    # negative one is followed by a count of detail polygons).
    body = b""
    body += struct.pack(">H", 4) + struct.pack(">4H", 0, 1, 2, 3) + struct.pack(">h", 1)
    body += struct.pack(">H", 3) + struct.pack(">3H", 0, 2, 4) + struct.pack(">h", -2) + struct.pack(">H", 1)
    body += struct.pack(">H", 3) + struct.pack(">3H", 1, 2, 4) + struct.pack(">h", 2)  # the detail polygon
    points = [(0, 0, 0), (2, 0, 0), (2, 2, 0), (0, 2, 0), (1, 1, 3)]
    old_surf = chunk(b"SURF", s0("Red") + sub(b"COLR", bytes([255, 0, 51, 0])) +
                     sub(b"FLAG", struct.pack(">H", 0x104)) + sub(b"DIFF", struct.pack(">H", 128)) +
                     sub(b"GLOS", struct.pack(">H", 64)) + sub(b"CTEX", s0("Planar Image Map")) +
                     sub(b"TIMG", s0("images/brick.tga")) + sub(b"TSIZ", struct.pack(">3f", 1, 2, 3)))
    return form(b"LWOB", [pnts(points), chunk(b"SRFS", s0("Red") + s0("Blue")),
                          chunk(b"POLS", body), old_surf])


FIXTURES = {
    "two_layers.lwo": lwo2_two_layers,
    "empty.lwo": lwo2_empty,
    "old_format.lwo": lwob_object,
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "data")
    os.makedirs(folder, exist_ok=True)
    for name, make in FIXTURES.items():
        with open(os.path.join(folder, name), "wb") as handle:
            handle.write(make())
        print(name)


if __name__ == "__main__":
    main()
