"""An independent reader of the terrain LOD file "heightmaplods.dat".

    lodfile_check.py <file> <split tiles, comma separated or "-">

Reads the file with struct, little-endian, and checks: the header (version 2,
3 levels, 8 tiles a side, 64 tiles, spacing 3.0); per tile a sub-record count
of 4 for the split tiles and 1 for the others; per sub-record 4225 (tile) or
1089 (sub-tile) vertices and the full grid's index count; that the vertex
order is a permutation; whole triangles; every index below its level's vertex
count; level 2's vertex count within level 1's; the vertex counts within the
reduction's two budgets per level (tile 1267 / 1478 and 422 / 528, sub-tile
392 / 435 and 136 / 163); and nothing after the last tile. Prints one line per
level kind with the vertex counts seen, exits 1 at the first fault.
"""
import struct
import sys

BUDGETS = {4225: ((1267, 1478), (422, 528)), 1089: ((392, 435), (136, 163))}


def fail(text):
    print("FAULT: " + text)
    sys.exit(1)


def main(path, split_text):
    split = set() if split_text == "-" else {int(t) for t in split_text.split(",")}
    data = open(path, "rb").read()
    pos = 0

    def take(fmt):
        nonlocal pos
        size = struct.calcsize(fmt)
        if pos + size > len(data):
            fail("file ends at %d, %d bytes wanted" % (pos, size))
        values = struct.unpack_from(fmt, data, pos)
        pos += size
        return values

    version, levels, side, tiles = take("<4I")
    (spacing,) = take("<f")
    if (version, levels, side, tiles, spacing) != (2, 3, 8, 64, 3.0):
        fail("header %r" % ((version, levels, side, tiles, spacing),))
    seen = {}
    for t in range(64):
        (count,) = take("<I")
        if count != (4 if t in split else 1):
            fail("tile %d has %d sub-records" % (t, count))
        for k in range(count):
            n, full = take("<2I")
            sub_side = 33 if t in split else 65
            if n != sub_side * sub_side or full != (sub_side - 1) ** 2 * 6:
                fail("tile %d sub %d counts %d %d" % (t, k, n, full))
            order = take("<%dH" % n)
            if sorted(order) != list(range(n)):
                fail("tile %d sub %d order is no permutation" % (t, k))
            previous = n
            for level in (1, 2):
                c, verts = take("<2I")
                indices = take("<%dH" % c)
                if c % 3 or c == 0:
                    fail("tile %d sub %d level %d has %d indices" % (t, k, level, c))
                if verts > previous or (indices and max(indices) + 1 != verts):
                    fail("tile %d sub %d level %d vertex count %d (highest %d, limit %d)"
                         % (t, k, level, verts, max(indices), previous))
                for i in range(0, c, 3):
                    if len({indices[i], indices[i + 1], indices[i + 2]}) != 3:
                        fail("tile %d sub %d level %d: degenerate triangle" % (t, k, level))
                if verts > max(BUDGETS[n][level - 1]):
                    fail("tile %d sub %d level %d keeps %d vertices" % (t, k, level, verts))
                seen.setdefault((n, level), set()).add(verts)
                previous = verts
    if pos != len(data):
        fail("%d bytes after the last tile" % (len(data) - pos))
    for (n, level), counts in sorted(seen.items()):
        print("%d level %d: %s" % (n, level, ",".join(str(c) for c in sorted(counts))))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print("usage: lodfile_check.py <file> <split tiles>")
        sys.exit(2)
    main(sys.argv[1], sys.argv[2])
