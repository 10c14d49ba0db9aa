"""A reader of the game's persistence stream, written from its layout alone.

    python3 save_stream_reader.py PATH DATABASE

Prints, for every lump of the named database in stream order, one line per
member: "KEY member 'NAME' KIND WIDTH" (WIDTH: the byte count of a memory
record, 4 for a time, the target "CLASS:KEY" of a pointer, the length of a
string) and one line per dynamic member: "KEY dynamic TYPE DKEY P=V ...".
Exits 1 when the stream is cut short or holds bytes past its end.

Layout (little-endian): u32 number of databases; each database a sized
string name and u32 lump count; each lump u32 key, u32 member count, the
members (u32 kind, sized string name, then memory: u32 size and the bytes;
pointer: sized string class, u32 key; string: sized string; time: f32;
wide string: u16 count and 2 bytes each), u32 dynamic member count, each a
sized string type, u32 key, u32 count of (sized name, sized value), u32
count of (sized name, wide string), u32 count of (sized name, sized class,
u32 key). A sized string is a u32 byte count and the bytes.
"""
import struct
import sys

KINDS = {0: "locstring", 1: "memory", 2: "pointer", 3: "string", 4: "time"}


class Stream:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, count):
        if self.at + count > len(self.data):
            raise EOFError("the stream ends at %d, %d bytes wanted" % (len(self.data), self.at + count))
        part = self.data[self.at:self.at + count]
        self.at += count
        return part

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def sized(self):
        return self.take(self.u32()).decode("latin-1")

    def wide(self):
        return self.take(2 * self.u16()).decode("utf-16-le")


def read(path, wanted):
    with open(path, "rb") as source:
        s = Stream(source.read())
    lines = []
    for _ in range(s.u32()):
        name = s.sized()
        for _ in range(s.u32()):
            key = s.u32()
            for _ in range(s.u32()):
                kind = s.u32()
                member = s.sized()
                if kind == 1:
                    width = str(len(s.take(s.u32())))
                elif kind == 2:
                    target = s.sized()
                    width = "%s:%d" % (target, s.u32())
                elif kind == 3:
                    width = str(len(s.sized()))
                elif kind == 4:
                    s.take(4)
                    width = "4"
                elif kind == 0:
                    width = str(len(s.wide()))
                else:
                    raise ValueError("unknown member kind %d" % kind)
                if name == wanted:
                    lines.append("%d member '%s' %s %s" % (key, member, KINDS[kind], width))
            for _ in range(s.u32()):
                dtype = s.sized()
                dkey = s.u32()
                params = []
                for _ in range(s.u32()):
                    pname = s.sized()
                    params.append("%s=%s" % (pname, s.sized()))
                for _ in range(s.u32()):
                    pname = s.sized()
                    params.append("%s=%s" % (pname, s.wide()))
                for _ in range(s.u32()):
                    pname = s.sized()
                    pclass = s.sized()
                    params.append("%s=%s:%d" % (pname, pclass, s.u32()))
                if name == wanted:
                    lines.append(" ".join(["%d dynamic %s %d" % (key, dtype, dkey)] + params))
    if s.at != len(s.data):
        raise ValueError("%d bytes past the stream's end" % (len(s.data) - s.at))
    return lines


def main():
    try:
        for line in read(sys.argv[1], sys.argv[2]):
            print(line)
    except (EOFError, ValueError) as error:
        print("error: %s" % error)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
