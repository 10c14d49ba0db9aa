#!/usr/bin/env python3
"""Independent tracker of a map's shipped files, written from the tracking
rules alone (no code shared with the C++ tracker). Run in the data root:

  track_oracle.py START [ASIS_EXTENSIONS...]

prints "T <path>" for every shipped file and "M <path>" for every missing
one, each once, sorted. Scripts count as their compiled ".pyo" files, which
the C++ run has already written where the compiler could."""

import fnmatch
import os
import re
import struct
import sys
import zlib

VARIANT_WORDS = {"v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10", "winter", "desert", "easter", "lastlod"}


def norm(path):
    return path.lower().replace("\\", "/")


class Oracle:
    def __init__(self, asis):
        self.tracked, self.missing, self.visited = set(), set(), set()
        self.asis = set(asis)
        self.names = {}
        for folder, dirs, files in os.walk("."):
            for name in dirs + files:
                rel = os.path.relpath(os.path.join(folder, name), ".")
                self.names[norm(rel)] = rel

    def exists(self, path):
        real = self.names.get(norm(path))
        return real is not None and os.path.isfile(real)

    def isdir(self, path):
        real = self.names.get(norm(path))
        return real is not None and os.path.isdir(real)

    def data(self, path):
        with open(self.names[norm(path)], "rb") as f:
            return f.read()

    def lines(self, path):
        return self.data(path).decode("latin-1").splitlines()

    def potential(self, path):
        if not self.exists(path):
            self.missing.add(norm(path))
        else:
            self.tracked.add(norm(path))

    def dependency(self, path):
        p = norm(path)
        if p in self.visited:
            return
        self.visited.add(p)
        if "/" in p or "." in p:
            self.track(p)

    def track(self, p):
        if p in self.tracked:
            return
        ext = p.rsplit(".", 1)[1] if "." in p[1:] else ""
        handler = getattr(self, "t_" + ext, None)
        if handler is None and ext in self.asis:
            handler = self.t_asis
        if handler is None:
            return
        status = handler(p)
        if status == 0:
            self.tracked.add(p)
        elif status == 3:
            self.missing.add(p)

    # Files as they are.
    def t_asis(self, p):
        return 0 if self.exists(p) else 3

    def variants(self, p):
        base = p.rsplit(".", 1)[0]
        folder, stem = (base.rsplit("/", 1) + [""])[:2] if "/" in base else ("", base)
        n = 0
        m = re.search(r"_rand(\d+)of(\d+)", stem)
        if m and int(m.group(1)) == 1 and int(m.group(2)) > 1:
            n = int(m.group(2))
            stem = stem[:m.start()]
        names = [k.rsplit("/", 1)[-1] for k in self.names
                 if (k.rsplit("/", 1)[0] if "/" in k else "") == folder and self.exists(k)
                 and fnmatch.fnmatchcase(k.rsplit("/", 1)[-1], stem + "_*.???")]
        names = [x for x in names if x.endswith("tga") or x.endswith("dds")]
        keep = [x for x in names if not (x.endswith("tga") and x[:-3] + "dds" in names)]
        for name in keep:
            words = [w for w in name[len(stem):-4].split("_") if w]
            def ok(w):
                r = re.fullmatch(r"rand(\d+)of(\d+).*", w)
                if n > 1 and r and int(r.group(2)) == n and 1 <= int(r.group(1)) <= n:
                    return True
                return w in VARIANT_WORDS
            if words and all(ok(w) for w in words):
                self.potential((folder + "/" if folder else "") + name)

    def t_dds(self, p):
        self.variants(p)
        return 0 if self.exists(p) else 3

    def t_tga(self, p):
        base = p[:-4]
        if self.exists(base + ".sur"):
            self.dependency(base + ".sur")
            return 1
        self.variants(p)
        if re.fullmatch(r"000\d", base[-4:]):
            prefix, d = base[:-4], int(base[-1])
            while True:
                d += 1
                for ext in ("dds", "tga"):
                    if self.exists("%s%04d.%s" % (prefix, d, ext)):
                        self.potential("%s%04d.%s" % (prefix, d, ext))
                        break
                else:
                    break
        if self.exists(base + ".dds"):
            self.dependency(base + ".dds")
            return 1
        return 0 if self.exists(p) else 3

    def t_cube(self, p):
        base = p[:-5]
        faces = []
        for face in ("_nx", "_ny", "_nz", "_px", "_py", "_pz"):
            found = [base + face + "." + ext for ext in ("dds", "tga") if self.exists(base + face + "." + ext)]
            if not found:
                return 3
            faces.append(found[0])
        for face in faces:
            self.potential(face)
        return 1

    def texture(self, name):
        self.potential(name + ".dds" if self.exists(name + ".dds") else name + ".tga")

    def t_sur(self, p):
        if not self.exists(p):
            return 3
        lines = [l.strip() for l in self.lines(p)]
        assert lines[0].upper().startswith("VERSION") and int(lines[0][8:]) == 2
        i = next((k for k, l in enumerate(lines) if l.upper().startswith("DEFAULTTEXTURES")), None)
        if i is None:
            return 0
        i += 2
        while lines[i] != "}":
            kind, name = lines[i].split()[:2]
            if kind.upper() in ("TEXTURE", "BUMPMAP"):
                self.texture(name)
            else:
                self.dependency(name + ".cube")
            i += 1
        for line in lines[i + 1:]:
            if line:
                self.dependency(re.match(r'#include\s+"([^"]*)"', line).group(1))
        return 0

    def t_pe(self, p):
        if not self.exists(p):
            return 3
        lines = [l.strip() for l in self.lines(p)]
        if lines[0].upper() == "COMPOUND":
            for line in lines[1:]:
                if not line.startswith("PE "):
                    break
                self.dependency(line[3:].strip())
            return 0
        i = 1
        while i < len(lines):
            line = lines[i]
            if line.startswith("NUMSUBPES "):
                for k in range(int(line.split()[1])):
                    self.dependency(lines[i + 1 + k])
                i += int(line.split()[1])
            elif line.startswith("SURFACE "):
                self.dependency(line[8:].strip())
            elif re.match(r"TEXTURE[23]? ", line):
                name = line.split(" ", 1)[1].strip()
                name = name[:-4] if len(name) >= 4 and name[-4] == "." else name
                self.dependency(name + ".tga")
            i += 1
        return 0

    def t_sdw(self, p):
        if not self.exists(p):
            return 3
        b = self.data(p)
        head = struct.unpack_from("<I", b, 0)[0]
        version = head >> 24
        pos = 4
        def fixed(at):
            return b[at:at + 256].split(b"\0")[0].decode("latin-1")
        marker = struct.unpack_from("<I", b, pos)[0]
        pos += 4
        if marker == 1:
            length = struct.unpack_from("<I", b, pos)[0]
            pos += 4
            end = pos + length
            if version >= 4:
                lod2 = fixed(pos + 4)
                if lod2:
                    self.dependency(lod2)
            pos = end
            marker = struct.unpack_from("<I", b, pos)[0] if pos + 4 <= len(b) else 0
            pos += 4
        if marker == 1:
            count = struct.unpack_from("<I", b, pos + 4)[0]
            pos += 8
            for k in range(count):
                tex = fixed(pos + 256)
                pos += 512 + 16
                if tex:
                    if tex.lower().endswith((".dds", ".tga")):
                        tex = tex[:-4]
                    self.dependency(tex + ".tga")
        return 0

    def t_krb(self, p):
        if not self.exists(p):
            return 3
        b = self.data(p)
        version = b[3]
        pos = [24]
        def u32():
            v = struct.unpack_from("<I", b, pos[0])[0]
            pos[0] += 4
            return v
        def cstr():
            end = b.index(b"\0", pos[0])
            s = b[pos[0]:end].decode("latin-1")
            pos[0] = end + 1
            return s
        def spline():
            pos[0] += 4
            u32()
            channels, mask, tangents, keys = u32(), u32(), u32(), u32()
            animated = bin(mask & ((1 << channels) - 1)).count("1")
            if animated:
                pos[0] += keys * (2 + animated * (1 + (tangents & 0xFFFF))) * 4
            pos[0] += (channels - animated) * 4
        names = []
        # magic and version, radius, centre, then the bone count
        bones = struct.unpack_from("<I", b, 20)[0]
        pos[0] = 24
        for _ in range(bones):
            cstr()
            pos[0] += 72 + (16 if version >= 11 else 0)
            for _ in range(u32()):
                pos[0] += 32 + (8 if version >= 10 else 0) + (4 if version >= 13 else 0)
                spline()
            kind = u32()
            if kind:
                cstr()
                if kind == 1:
                    pos[0] += u32()
            lists = u32()
            u32()
            for _ in range(lists):
                lkind = u32()
                pos[0] += 4
                for _ in range(u32()):
                    names.append(cstr() + (".cube" if lkind == 2 else ".tga"))
        for _ in range(u32()):
            pos[0] += 4
            names.append(cstr() + ".pe")
            pos[0] += 4
        for name in names:
            self.dependency(name)
        return 0

    def t_zek(self, p):
        b = self.data(p)
        assert b[:8] == b"zek0010\0"
        file_hash = zlib.adler32(b"FILE")
        count = struct.unpack_from("<i", b, 12)[0]
        pos = [16]
        values = []
        def record():
            t, _, n = struct.unpack_from("<IIi", b, pos[0])
            pos[0] += 12
            if n >= 0:
                for _ in range(n):
                    record()
            else:
                length = struct.unpack_from("<I", b, pos[0])[0]
                text = b[pos[0] + 4:pos[0] + 4 + length].decode("latin-1")
                pos[0] += 4 + length
                if n == -1 and t == file_hash and text:
                    values.append(text)
        for _ in range(count):
            record()
        for value in values:
            self.dependency(value)
        return 0

    def t_py(self, p):
        if not self.exists(p):
            return 3
        seen_all = False
        for line in self.lines(p):
            mods = []
            if line.startswith("import "):
                mods = [m for m in re.split(r"[ ,\t]+", line[7:]) if m]
            else:
                m = re.match(r"from (\S+) import \*", line)
                if m:
                    parts = m.group(1).split(".")
                    mods = [".".join(parts[:k]) for k in range(1, len(parts) + 1)]
            for mod in mods:
                rel = mod.replace(".", "/")
                folder = p.rsplit("/", 1)[0] if "/" in p else None
                beside = None
                if folder is not None:
                    base = folder + "/" + rel
                    beside = base + "/__init__.py" if self.isdir(base) else base + ".py"
                if beside and self.exists(beside):
                    self.dependency(beside)
                elif not p.startswith("python/"):
                    base = "python/" + rel
                    self.dependency(base + "/__init__.py" if self.isdir(base) else base + ".py")
        self.potential(p[:-3] + ".pyo")
        return 1


def main(argv):
    oracle = Oracle(argv[2:])
    oracle.dependency(argv[1])
    for line in sorted(["T " + p for p in oracle.tracked] + ["M " + p for p in oracle.missing]):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
