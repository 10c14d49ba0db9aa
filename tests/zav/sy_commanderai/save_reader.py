#!/usr/bin/python3
"""A save game's persistent objects, read with struct alone.

list PATH
    One line per database ("db NAME LUMPS"), per lump ("lump KEY"), per
    memory member ("member NAME WIDTH HEX") and per dynamic member
    ("dynamic TYPE KEY name=value ...").
areas PATH KEY
    The 16-byte zone images of the objective with that key, used ones only:
    "area WORD X Z RADIUS" (the word is the leading 32-bit word).
set PATH DATABASE KEY MEMBER HEX
    Overwrites the bytes of one memory member in place (same width).
"""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def u32(self):
        (v,) = struct.unpack_from("<I", self.data, self.pos)
        self.pos += 4
        return v

    def raw(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("cut short")
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def text(self):
        return self.raw(self.u32()).decode("latin-1")


def walk(data):
    """Yields (database, key, kind, name, offset, bytes or params)."""
    r = Reader(data)
    for _ in range(r.u32()):
        db = r.text()
        lumps = r.u32()
        yield ("db", db, lumps)
        for _ in range(lumps):
            key = r.u32()
            yield ("lump", db, key)
            for _ in range(r.u32()):
                kind = r.u32()
                name = r.text()
                if kind != 1:
                    raise ValueError("member kind %d not read here" % kind)
                size = r.u32()
                offset = r.pos
                yield ("member", db, key, name, offset, r.raw(size))
            for _ in range(r.u32()):
                dtype = r.text()
                dkey = r.u32()
                params = [(r.text(), r.text()) for _ in range(r.u32())]
                if r.u32() != 0:
                    raise ValueError("wide-text parameters not read here")
                pointers = [(r.text(), r.text(), r.u32()) for _ in range(r.u32())]
                yield ("dynamic", db, key, dtype, dkey, params, pointers)
    if r.pos != len(data):
        raise ValueError("%d bytes after the last database" % (len(data) - r.pos))


def main():
    data = open(sys.argv[2], "rb").read()
    if sys.argv[1] == "list":
        for e in walk(data):
            if e[0] == "db":
                print("db %s %d" % (e[1], e[2]))
            elif e[0] == "lump":
                print("lump %d" % e[2])
            elif e[0] == "member":
                print("member %s %d %s" % (e[3], len(e[5]), e[5].hex()))
            else:
                print("dynamic %s %d %s" % (e[3], e[4], " ".join("%s=%s" % p for p in e[5])))
    elif sys.argv[1] == "areas":
        key = int(sys.argv[3])
        members = {e[3]: e[5] for e in walk(data)
                   if e[0] == "member" and e[1] == "SY_CAI_Objective" and e[2] == key}
        (count,) = struct.unpack("<i", members["myNrOfAreas"])
        block = members["myAreas"]
        for i in range(count):
            word, x, z, radius = struct.unpack_from("<Ifff", block, 16 * i)
            print("area %d %g %g %g" % (word, x, z, radius))
    elif sys.argv[1] == "set":
        db, key, name, value = sys.argv[3], int(sys.argv[4]), sys.argv[5], bytes.fromhex(sys.argv[6])
        for e in walk(data):
            if e[0] == "member" and e[1] == db and e[2] == key and e[3] == name:
                if len(value) != len(e[5]):
                    raise ValueError("width %d, not %d" % (len(e[5]), len(value)))
                data = data[:e[4]] + value + data[e[4] + len(value):]
                open(sys.argv[2], "wb").write(data)
                return
        raise ValueError("no member %s of %s %d" % (name, db, key))


if __name__ == "__main__":
    main()
