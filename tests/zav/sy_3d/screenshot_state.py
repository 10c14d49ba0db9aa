#!/usr/bin/env python3
"""Writes a screenshot editor state file from the layout alone: per unit 27
lines, "<UNIT>", 25 values ("%d" for integers and flags, "%f" for floats, the
state name once as the integer of its four bytes and once as text) and
"</UNIT>". Usage: screenshot_state.py <path>."""
import struct
import sys

# type, normal xyz, edited, selected, heading, pitch, root bone, ground offset,
# position xyz, state name, state index, turret bone, turret h/p/r, barrel bone,
# barrel h/p/r, world index
UNITS = [
    (1207, (0.0, 1.0, 0.0), 1, 0, 1.5, -0.25, 3, 0.125, (812.5, 40.75, -16.0), b"STND", 2, 7, 0.5, -0.125,
     0.0, 7, 0.75, 0.0625, -1.0, 41),
    (-3, (0.25, 0.875, -0.5), 0, 1, -3.0, 0.0, -1, -2.5, (0.0, 0.0, 1e3), b"MOV1", 0, -1, 0.0, 0.0, 0.0, -1,
     0.0, 0.0, 0.0, 0),
]


def unit_lines(u):
    (type_id, normal, edited, selected, heading, pitch, root, offset, pos, name, index, tbone, th, tp, tr,
     bbone, bh, bp, br, world) = u
    name_int = struct.unpack("<i", name)[0]
    values = ["%d" % type_id] + ["%f" % v for v in normal] + ["%d" % edited, "%d" % selected,
              "%f" % heading, "%f" % pitch, "%d" % root, "%f" % offset] + ["%f" % v for v in pos] + [
              "%d" % name_int, name.decode("ascii"), "%d" % index, "%d" % tbone, "%f" % th, "%f" % tp, "%f" % tr,
              "%d" % bbone, "%f" % bh, "%f" % bp, "%f" % br, "%d" % world]
    return ["<UNIT>"] + values + ["</UNIT>"]


def main():
    lines = []
    for u in UNITS:
        lines += unit_lines(u)
    assert len(lines) == 27 * len(UNITS)
    with open(sys.argv[1], "w", newline="\n") as f:
        f.write("".join(l + "\n" for l in lines))


if __name__ == "__main__":
    main()
