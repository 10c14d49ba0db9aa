#!/usr/bin/env python3
"""Writes a cover-position file as the editor's navigation-path finalizer
does: a 32-bit count, then that many records of two 32-bit floats (x, z).

usage: coverfile_writer.py PATH ORDER COUNT X Z [X Z ...]
  ORDER  "<" little-endian (native) or ">" byte-swapped
  COUNT  the count written, or "auto" for the number of records given
"""
import struct
import sys


def main(argv):
    path, order, count = argv[1], argv[2], argv[3]
    values = [float(v) for v in argv[4:]]
    if order not in ("<", ">") or len(values) % 2:
        raise SystemExit(__doc__)
    records = len(values) // 2
    declared = records if count == "auto" else int(count)
    with open(path, "wb") as out:
        out.write(struct.pack(order + "I", declared))
        for i in range(records):
            out.write(struct.pack(order + "ff", values[2 * i], values[2 * i + 1]))


if __name__ == "__main__":
    main(sys.argv)
