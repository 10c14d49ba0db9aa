#!/usr/bin/python3
"""Walks a LightWave object file (LWO2) chunk by chunk, independently of the
writer: checks that every chunk and sub-chunk size fits its parent exactly,
that every size is even (IFF padding), that every string ends in a NUL and is
padded with zeros to an even length, and decodes variable-length indices.
Prints one line per record for the tests to read; exits 1 on the first fault.

usage: lwo_walker.py FILE [--polys] [--points] [--heights RAW]
  --heights RAW: RAW holds 513 x 513 little-endian u16 heights; every point
  of the 64 height-map layers is checked against them."""
import struct
import sys


class Fault(Exception):
    pass


class Reader:
    def __init__(self, data, start, end, what):
        self.data, self.pos, self.end, self.what = data, start, end, what

    def need(self, n):
        if self.pos + n > self.end:
            raise Fault("%s: %d bytes wanted at %d, ends at %d" % (self.what, n, self.pos, self.end))

    def u1(self):
        self.need(1)
        self.pos += 1
        return self.data[self.pos - 1]

    def u2(self):
        self.need(2)
        self.pos += 2
        return struct.unpack(">H", self.data[self.pos - 2:self.pos])[0]

    def u4(self):
        self.need(4)
        self.pos += 4
        return struct.unpack(">I", self.data[self.pos - 4:self.pos])[0]

    def f4(self):
        self.need(4)
        self.pos += 4
        return struct.unpack(">f", self.data[self.pos - 4:self.pos])[0]

    def vec(self):
        return (self.f4(), self.f4(), self.f4())

    def id4(self):
        self.need(4)
        self.pos += 4
        text = self.data[self.pos - 4:self.pos]
        if not all(32 <= b < 127 for b in text):
            raise Fault("%s: bad ID %r at %d" % (self.what, text, self.pos - 4))
        return text.decode("ascii")

    def vx(self):
        self.need(2)
        if self.data[self.pos] == 0xFF:
            value = self.u4() & 0x00FFFFFF
            if value < 0xFF00:
                raise Fault("%s: 4-byte index %d below 0xFF00" % (self.what, value))
            return value, 4
        return self.u2(), 2

    def string(self):
        start = self.pos
        zero = self.data.find(b"\0", start, self.end)
        if zero < 0:
            raise Fault("%s: string at %d has no NUL" % (self.what, start))
        length = zero + 1 - start
        padded = length + (length & 1)
        self.need(padded)
        if padded != length and self.data[zero + 1] != 0:
            raise Fault("%s: pad byte of string at %d is not zero" % (self.what, start))
        self.pos = start + padded
        return self.data[start:zero].decode("latin-1"), padded

    def done(self):
        if self.pos != self.end:
            raise Fault("%s: %d bytes left over" % (self.what, self.end - self.pos))


def chunks(data, start, end, header, what):
    """Yields (id, body start, body end) of the chunks between start and end."""
    pos = start
    while pos < end:
        if pos + header > end:
            raise Fault("%s: chunk header at %d crosses the end %d" % (what, pos, end))
        cid = Reader(data, pos, pos + 4, what).id4()
        size = struct.unpack(">I" if header == 8 else ">H", data[pos + 4:pos + header])[0]
        if size & 1:
            raise Fault("%s: %s at %d has odd size %d (not padded)" % (what, cid, pos, size))
        if pos + header + size > end:
            raise Fault("%s: %s at %d of size %d crosses the end %d" % (what, cid, pos, size, end))
        yield cid, pos + header, pos + header + size
        pos += header + size
    if pos != end:
        raise Fault("%s: chunks overrun the end" % what)


def sub_chunks(data, start, end, what):
    return chunks(data, start, end, 6, what)


def walk_block(data, start, end, out):
    fields = {}
    order = []
    for cid, s, e in sub_chunks(data, start, end, "BLOK"):
        order.append(cid)
        r = Reader(data, s, e, cid)
        if cid == "IMAP":
            ordinal, _ = r.string()
            fields["ordinal"] = "0x%02x" % ord(ordinal[0]) if ordinal else "-"
            for sid, ss, se in sub_chunks(data, r.pos, e, "IMAP"):
                if sid == "CHAN":
                    fields["chan"] = Reader(data, ss, se, sid).id4()
            r.pos = e
        elif cid == "TMAP":
            for sid, ss, se in sub_chunks(data, s, e, "TMAP"):
                if sid == "SIZE":
                    sr = Reader(data, ss, se, sid)
                    fields["size"] = "%g,%g,%g" % sr.vec()
                    sr.vx()
                    sr.done()
            r.pos = e
        elif cid == "PROJ":
            fields["proj"] = r.u2()
        elif cid == "IMAG":
            fields["clip"] = r.vx()[0]
        elif cid == "VMAP":
            fields["vmap"] = r.string()[0]
        elif cid == "WRAP":
            fields["wrap"] = "%d,%d" % (r.u2(), r.u2())
        elif cid == "SMAN":
            fields["sman"] = "%.7f" % r.f4()
        else:
            r.pos = e
        r.done()
    out.append("BLOK %s ordinal=%s chan=%s size=%s proj=%s clip=%s vmap=%s wrap=%s sman=%s" % (
        ",".join(order), fields.get("ordinal"), fields.get("chan"), fields.get("size"), fields.get("proj"),
        fields.get("clip"), fields.get("vmap"), fields.get("wrap"), fields.get("sman")))


def walk(path, show_polys, show_points, heights):
    data = open(path, "rb").read()
    out = []
    if len(data) < 12 or data[0:4] != b"FORM" or data[8:12] != b"LWO2":
        raise Fault("not an LWO2 form")
    form = struct.unpack(">I", data[4:8])[0]
    if form + 8 != len(data):
        raise Fault("FORM size %d + 8 is not the file size %d" % (form, len(data)))
    out.append("FORM %d" % form)
    points = 0
    polygons = 0
    layer = None
    for cid, s, e in chunks(data, 12, len(data), 8, "FORM"):
        r = Reader(data, s, e, cid)
        if cid == "TAGS":
            tags = []
            while r.pos < e:
                tags.append(r.string()[0])
            out.append("TAGS %d %d %s" % (e - s, len(tags), "|".join(tags)))
        elif cid == "LAYR":
            layer = r.u2()
            flags = r.u2()
            pivot = r.vec()
            name, name_bytes = r.string()
            out.append("LAYR %d flags=%d pivot=%g,%g,%g size=%d namebytes=%d name=%s" % (
                layer, flags, pivot[0], pivot[1], pivot[2], e - s, name_bytes, name))
        elif cid == "PNTS":
            if (e - s) % 12:
                raise Fault("PNTS size %d is not a multiple of 12" % (e - s))
            points = (e - s) // 12
            pts = [r.vec() for _ in range(points)]
            out.append("PNTS %d" % points)
            if show_points:
                for p in pts:
                    out.append("P %.6g %.6g %.6g" % p)
            if heights is not None:
                check_heights(layer, pts, heights)
        elif cid == "BBOX":
            box = r.vec() + r.vec()
            out.append("BBOX %g %g %g %g %g %g" % box)
        elif cid == "POLS":
            kind = r.id4()
            counts = {}
            polygons = 0
            lines = []
            while r.pos < e:
                word = r.u2()
                n = word & 0x03FF
                corners = [r.vx()[0] for _ in range(n)]
                for c in corners:
                    if c >= points:
                        raise Fault("polygon %d uses point %d of %d" % (polygons, c, points))
                counts[n] = counts.get(n, 0) + 1
                if show_polys:
                    lines.append("POLY " + " ".join(str(c) for c in corners))
                polygons += 1
            out.append("POLS %s %d tri=%d quad=%d" % (kind, polygons, counts.get(3, 0), counts.get(4, 0)))
            out.extend(lines)
        elif cid == "VMAP":
            kind = r.id4()
            dim = r.u2()
            name = r.string()[0]
            entries = 0
            wide = 0
            uvs = []
            while r.pos < e:
                point, width = r.vx()
                wide += width == 4
                if point >= points:
                    raise Fault("VMAP entry names point %d of %d" % (point, points))
                uvs.append((point,) + tuple(r.f4() for _ in range(dim)))
                entries += 1
            out.append("VMAP %s dim=%d entries=%d name=%s" % (kind, dim, entries, name))
            if show_points:
                for uv in uvs:
                    out.append("UV %d %g %g" % uv)
        elif cid == "PTAG":
            kind = r.id4()
            entries = 0
            tags = set()
            while r.pos < e:
                poly = r.vx()[0]
                if poly >= polygons:
                    raise Fault("PTAG entry names polygon %d of %d" % (poly, polygons))
                tags.add(r.u2())
                entries += 1
            out.append("PTAG %s %d tags=%s" % (kind, entries, ",".join(str(t) for t in sorted(tags))))
        elif cid == "CLIP":
            index = r.u4()
            files = []
            for sid, ss, se in sub_chunks(data, r.pos, e, "CLIP"):
                sr = Reader(data, ss, se, sid)
                if sid == "STIL":
                    files.append(sr.string()[0])
                    sr.done()
            r.pos = e
            out.append("CLIP %d %s" % (index, "|".join(files)))
        elif cid == "SURF":
            name = r.string()[0]
            source = r.string()[0]
            lines = []
            for sid, ss, se in sub_chunks(data, r.pos, e, "SURF"):
                sr = Reader(data, ss, se, sid)
                if sid == "COLR":
                    lines.append("COLR %g %g %g env=%d" % (sr.vec() + (sr.vx()[0],)))
                elif sid == "SPEC":
                    lines.append("SPEC %g env=%d" % (sr.f4(), sr.vx()[0]))
                elif sid == "BLOK":
                    walk_block(data, ss, se, lines)
                    sr.pos = se
                else:
                    sr.pos = se
                sr.done()
            r.pos = e
            out.append("SURF name=%s source=%s" % (name, source))
            out.extend(lines)
        else:
            raise Fault("unexpected chunk %s at %d" % (cid, s - 8))
        r.done()
    return out


def check_heights(layer, pts, path):
    raw = open(path, "rb").read()
    c, r = layer % 8, layer // 8
    for i in range(65):
        for j in range(65):
            h = struct.unpack_from("<H", raw, 2 * ((512 - (64 * r + i)) * 513 + 64 * c + j))[0]
            want = ((64 * c + j) * 3.0, h / 512.0, (64 * r + i) * 3.0)
            got = pts[65 * i + j]
            if any(abs(a - b) > 1e-4 * max(1.0, abs(a)) for a, b in zip(got, want)):
                raise Fault("layer %d point (%d, %d) is %r, wanted %r" % (layer, i, j, got, want))


def main():
    args = sys.argv[1:]
    heights = None
    if "--heights" in args:
        heights = args[args.index("--heights") + 1]
    try:
        for line in walk(args[0], "--polys" in args, "--points" in args, heights):
            print(line)
    except Fault as fault:
        print("FAULT " + str(fault))
        sys.exit(1)


main()
