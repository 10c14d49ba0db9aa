"""Hit-effect spawn maps written and read independently of the editor.

  hiteffect_check.py spawn <out.tga> <name>
      A 513 x 513 RGBA TGA with every pixel the id adler32(name), the id
      being the word (alpha << 24 | red << 16 | green << 8 | blue).
  hiteffect_check.py check <map.tga> <ground> <dip c0 r0 c1 r1> <box x0 z0 x1 z1|none>
      Reads the map with Pillow and again with struct from the raw TGA
      (type 2, 32 bits, 513 x 513) and checks that both agree, that water
      (adler32("WATER") = 76808580) is where the height model says the ground
      lies under the water level, outside the box's footprint, and that the
      rest keeps the ground id. The model: height samples every 3 units, the
      dip's samples (columns c0..c1, rows r0..r1) at 0 and the rest high;
      pixels whose four surrounding samples are not all alike are not judged,
      nor pixels within 1 unit of the box's edge. Prints the water count.
"""
import struct
import sys
import zlib

import numpy as np
from PIL import Image

SIZE = 513
WATER = zlib.adler32(b"WATER")


def spawn(path, name):
    v = zlib.adler32(name.encode("ascii"))
    pixel = ((v >> 16) & 255, (v >> 8) & 255, v & 255, (v >> 24) & 255)
    Image.new("RGBA", (SIZE, SIZE), pixel).save(path)


def read_raw(path):
    data = open(path, "rb").read()
    id_length, colour_map, kind = struct.unpack_from("<BBB", data, 0)
    width, height, depth, descriptor = struct.unpack_from("<HHBB", data, 12)
    assert (colour_map, kind, width, height, depth) == (0, 2, SIZE, SIZE, 32), (colour_map, kind, width, height, depth)
    start = 18 + id_length
    assert len(data) >= start + SIZE * SIZE * 4, len(data)
    words = np.frombuffer(data, "<u4", SIZE * SIZE, start).reshape(SIZE, SIZE)
    return words if descriptor & 0x20 else words[::-1]


def read_pillow(path):
    a = np.asarray(Image.open(path).convert("RGBA"), dtype=np.uint32)
    return a[:, :, 3] << 24 | a[:, :, 0] << 16 | a[:, :, 1] << 8 | a[:, :, 2]


def check(path, ground, dip, box):
    raw = read_raw(path)
    ids = read_pillow(path)
    assert (raw == ids).all(), "struct and Pillow disagree"
    ground_id = zlib.adler32(ground.encode("ascii"))
    c0, r0, c1, r1 = dip
    rows, columns = np.mgrid[0:SIZE, 0:SIZE]
    x = columns * 1536.0 / SIZE
    z = rows * 1536.0 / SIZE

    def in_dip(sc, sr):
        return (sc >= c0) & (sc <= c1) & (sr >= r0) & (sr <= r1)

    sc, sr = np.floor(x / 3).astype(int), np.floor(z / 3).astype(int)
    corners = [in_dip(sc + i, sr + j) for i in (0, 1) for j in (0, 1)]
    low = corners[0] & corners[1] & corners[2] & corners[3]
    high = ~(corners[0] | corners[1] | corners[2] | corners[3])
    judged = low | high
    covered = np.zeros_like(low)
    if box:
        bx0, bz0, bx1, bz1 = box
        covered = (x > bx0 + 1) & (x < bx1 - 1) & (z > bz0 + 1) & (z < bz1 - 1)
        near = (x > bx0 - 1) & (x < bx1 + 1) & (z > bz0 - 1) & (z < bz1 + 1)
        judged &= covered | ~near
    want = np.where(low & ~covered, WATER, ground_id)
    bad = judged & (ids != want)
    assert not bad.any(), "%d pixels differ, first at row/column %s" % (bad.sum(), np.argwhere(bad)[0])
    others = ~judged & (ids != WATER) & (ids != ground_id)
    assert not others.any(), "unknown ids"
    if box:
        assert (ids[covered] == ground_id).all() and covered.any()
    print(int((ids == WATER).sum()))


def main():
    if sys.argv[1] == "spawn":
        spawn(sys.argv[2], sys.argv[3])
    else:
        dip = [int(v) for v in sys.argv[4:8]]
        box = None if sys.argv[8] == "none" else [float(v) for v in sys.argv[8:12]]
        check(sys.argv[2], sys.argv[3], dip, box)


if __name__ == "__main__":
    main()
