"""Save-game files read and written on their own, with struct and Pillow.

read PATH
    Prints the rich header's fields, the thumbnail as Pillow opens it, the
    body and the persistence stream after it, one "key value" line each;
    a stream member is "member KIND NAME VALUE", a dynamic member
    "dynamic TYPE KEY" with its "param", "wparam" and "pointer" lines.
write PATH MODE
    Writes a save of campaign "Kampagne \u00fc", save "from python", mission
    "maps/one", difficulty 3, medals 11 and 12, whose stream holds a tank
    (SaveTestTank 1: myArmor 55, myCallSign "Alpha", myTitle "\u00dcnit",
    myPlatoon -> SaveTestPlatoon 1, myReload 2.5, myAfter "after") and a
    platoon (SaveTestPlatoon 1: myLead -> SaveTestTank 1, a dynamic member
    "SaveTestPlatoon::waypoint" 4 with x "3", wide label "W\u00e9" and a
    pointer to the tank). MODE "header" puts the rich header first, "plain"
    starts with the body; "v6" and "v8" write those body versions; "short"
    writes the header and stops before the body; "bigcount" gives the medal
    count 0x40000000; "zerokey" gives the tank the key 0; "cutstream" cuts
    the stream in half.
"""
import io
import struct
import sys

HEADER = 8232
BODY = 57438


class Reader:
    def __init__(self, data, pos=0):
        self.data = data
        self.pos = pos

    def take(self, n):
        assert self.pos + n <= len(self.data), "past the end"
        part = self.data[self.pos:self.pos + n]
        self.pos += n
        return part

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def f32(self):
        return struct.unpack("<f", self.take(4))[0]

    def short(self):
        return self.take(self.u16()).decode("utf-8")

    def loc(self):
        return self.take(2 * self.u16()).decode("utf-16-le")

    def sized(self):
        return self.take(self.u32()).decode("utf-8")


def text16(data, offset):
    raw = data[offset:offset + 2048]
    units = raw.decode("utf-16-le")
    return units.split("\0", 1)[0]


def shown(text):
    return text if len(text) <= 40 else "len=%d" % len(text)


def read(path):
    data = open(path, "rb").read()
    out = []
    pos = 0
    if data[:4] == b"RGMH":
        magic, version, size, thumb_off, thumb_size = struct.unpack_from("<IIIQI", data, 0)
        out += ["magic %08x" % magic, "header_version %d" % version, "header_size %d" % size,
                "thumb_offset %d" % thumb_off, "thumb_size %d" % thumb_size,
                "guid " + data[24:40].hex(), "game " + text16(data, 40),
                "save_name_units %d" % len(text16(data, 2088)), "level " + text16(data, 4136),
                "comments " + text16(data, 6184)]
        block = data[HEADER:BODY]
        if thumb_size:
            from PIL import Image
            image = Image.open(io.BytesIO(block[:thumb_size]))
            out.append("thumb %s %dx%d %s %s" % (image.format, image.width, image.height, image.mode,
                                                 ",".join(str(v) for v in image.getpixel((64, 64)))))
            out.append("thumb_top_left " + ",".join(str(v) for v in image.getpixel((2, 2))))
        else:
            out.append("thumb_zero %d" % (block == bytes(len(block))))
        pos = BODY
    r = Reader(data, pos)
    out.append("body_magic " + r.short())
    out.append("body_version %d" % r.u32())
    out.append("campaign " + r.loc())
    out.append("save_name " + shown(r.loc()))
    out.append("last " + r.short())
    out.append("mission " + shown(r.short()))
    out.append("date " + " ".join(str(r.u32()) for _ in range(6)))
    out.append("difficulty %d" % r.u32())
    out.append("medals " + ",".join(str(r.u32()) for _ in range(r.u32())))
    length = r.u32()
    out.append("length %d" % length)
    out.append("rest %d" % (len(data) - r.pos))
    if length:
        stream(Reader(data[r.pos:r.pos + length]), out)
    print("\n".join(out))


def stream(r, out):
    for _ in range(r.u32()):
        name = r.sized()
        lumps = r.u32()
        out.append("database %s %d" % (name, lumps))
        for _ in range(lumps):
            key = r.u32()
            members = r.u32()
            out.append("lump %d %d" % (key, members))
            for _ in range(members):
                kind = r.u32()
                member = r.sized()
                if kind == 0:
                    value = shown(r.loc())
                elif kind == 1:
                    value = r.take(r.u32()).hex()
                elif kind == 2:
                    value = "%s:%d" % (r.sized(), r.u32())
                elif kind == 3:
                    value = shown(r.sized())
                elif kind == 4:
                    value = repr(r.f32())
                else:
                    raise SystemExit("member kind %d" % kind)
                out.append("member %d %s %s" % (kind, member, value))
            for _ in range(r.u32()):
                out.append("dynamic %s %d" % (r.sized(), r.u32()))
                for _ in range(r.u32()):
                    out.append("param %s %s" % (r.sized(), r.sized()))
                for _ in range(r.u32()):
                    out.append("wparam %s %s" % (r.sized(), r.loc()))
                for _ in range(r.u32()):
                    out.append("pointer %s %s:%d" % (r.sized(), r.sized(), r.u32()))
    assert r.pos == len(r.data), "bytes after the stream"
    out.append("stream_end")


def w_u32(v):
    return struct.pack("<I", v)


def w_sized(s):
    b = s.encode("utf-8")
    return w_u32(len(b)) + b


def w_short(s):
    b = s.encode("utf-8")
    return struct.pack("<H", len(b)) + b


def w_loc(s):
    b = s.encode("utf-16-le")
    return struct.pack("<H", len(b) // 2) + b


def member(kind, name, payload):
    return w_u32(kind) + w_sized(name) + payload


def write(path, mode):
    tank_key = 0 if mode == "zerokey" else 1
    tank = (w_u32(tank_key) + w_u32(6) +
            member(1, "myArmor", w_u32(4) + struct.pack("<i", 55)) +
            member(3, "myCallSign", w_sized("Alpha")) +
            member(0, "myTitle", w_loc("\u00dcnit")) +
            member(2, "myPlatoon", w_sized("SaveTestPlatoon") + w_u32(1)) +
            member(4, "myReload", struct.pack("<f", 2.5)) +
            member(3, "myAfter", w_sized("after")) +
            w_u32(0))
    platoon = (w_u32(1) + w_u32(1) + member(2, "myLead", w_sized("SaveTestTank") + w_u32(1)) +
               w_u32(1) + w_sized("SaveTestPlatoon::waypoint") + w_u32(4) +
               w_u32(1) + w_sized("x") + w_sized("3") +
               w_u32(1) + w_sized("label") + w_loc("W\u00e9") +
               w_u32(1) + w_sized("target") + w_sized("SaveTestTank") + w_u32(1))
    data = (w_u32(2) + w_sized("SaveTestTank") + w_u32(1) + tank +
            w_sized("SaveTestPlatoon") + w_u32(1) + platoon)
    if mode == "cutstream":
        data = data[:len(data) // 2]
    version = {"v6": 6, "v8": 8}.get(mode, 7)
    body = (w_short("KSVZAV") + w_u32(version) + w_loc("Kampagne \u00fc") + w_loc("from python") +
            w_short("maps/one") + w_short("maps/one") + b"".join(w_u32(v) for v in (2026, 3, 4, 5, 6, 7)) +
            w_u32(3))
    if mode == "bigcount":
        body += w_u32(0x40000000) + w_u32(11)
    else:
        body += w_u32(2) + w_u32(11) + w_u32(12)
    body += w_u32(len(data)) + data
    header = bytearray(HEADER + 49206)
    struct.pack_into("<IIIQI", header, 0, 0x484D4752, 1, HEADER, 0, 0)
    header[40:40 + 14] = "Zavrona".encode("utf-16-le")
    with open(path, "wb") as out:
        if mode == "plain":
            out.write(body)
        elif mode == "short":
            out.write(bytes(header[:40000]) + body)
        else:
            out.write(bytes(header) + body)


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        write(sys.argv[2], sys.argv[3])
