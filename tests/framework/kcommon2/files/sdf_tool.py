#!/usr/bin/env python3
"""Independent reader and writer of SDF archives and of the two packings,
made from the archive's format tables with Python's zlib and lzma modules.
The file-layer tests use it to check the C++ reader and writer against a
second implementation that shares no code with them.

Commands:
  zlib-pack IN OUT             one zlib stream at level 9
  zlib-unpack IN OUT           one zlib stream, must be complete
  lzma-pack IN OUT             5-byte properties header + raw LZMA1 data
  lzma-unpack IN OUT SIZE      the same back, SIZE bytes
  write ARCHIVE ENTRIES [--version N] [--dir-packing P] [--key K]
                               ENTRIES lines: "<packing> <disk file> <archive path> [<time stamp>]"
                               packing 0 stored, 1 zlib, 2 LZMA, 3 split DDS
  list ARCHIVE                 checks the whole layout; prints
                               "<path>\t<size>\t<time stamp>\t<packing>" per entry, sorted by path
  extract ARCHIVE OUTDIR [--key K]
                               writes every entry below OUTDIR
"""

import lzma
import os
import struct
import sys
import zlib

DDS_HEADER_SIZE = 128
SPLIT_FACTOR = struct.unpack("<f", struct.pack("<f", 0.65))[0]  # the single-precision 0.65
LZMA_FILTERS = [{"id": lzma.FILTER_LZMA1, "dict_size": 1 << 23, "lc": 3, "lp": 0, "pb": 2,
                 "mode": lzma.MODE_NORMAL, "nice_len": 128}]


class BadArchive(Exception):
    pass


def path_hash(path):
    return zlib.adler32(path.replace("\\", "/").encode("latin-1").upper()) & 0xFFFFFFFF


def lzma_pack(data):
    props_byte = (2 * 5 + 0) * 9 + 3
    header = struct.pack("<BI", props_byte, 1 << 23)
    return header + lzma.compress(data, format=lzma.FORMAT_RAW, filters=LZMA_FILTERS)


def lzma_unpack(data, size):
    if len(data) < 5:
        raise BadArchive("LZMA data shorter than its properties header")
    # The stored form has no size field; the .lzma container form is the same
    # header followed by the 64-bit size, which the decoder then honours.
    alone = data[:5] + struct.pack("<Q", size) + data[5:]
    decoder = lzma.LZMADecompressor(format=lzma.FORMAT_ALONE)
    out = decoder.decompress(alone, max_length=size)
    if len(out) != size:
        raise BadArchive("LZMA data gave %d bytes instead of %d" % (len(out), size))
    return out


def zlib_unpack(data, size):
    decoder = zlib.decompressobj()
    out = decoder.decompress(data, size + 1)
    if not decoder.eof or len(out) != size:
        raise BadArchive("zlib stream incomplete or of the wrong size (%d, wanted %d)" % (len(out), size))
    return out


def split_sizes(total):
    rest = total - DDS_HEADER_SIZE
    c0 = int(rest * SPLIT_FACTOR)
    c1 = int((rest - c0) * SPLIT_FACTOR)
    return c0, c1, rest - c0 - c1


def pad4(data):
    return data + b"\0" * ((4 - len(data) % 4) % 4)


def pack_block(data, packing):
    if packing == 1:
        return zlib.compress(data, 9), 1
    if packing == 2:
        return lzma_pack(data), 2
    return data, 0


def unpack_block(stored, size, packing, what):
    if packing == 0:
        if len(stored) != size:
            raise BadArchive("%s: stored size %d differs from size %d" % (what, len(stored), size))
        return stored
    if packing == 1:
        return zlib_unpack(stored, size)
    if packing == 2:
        return lzma_unpack(stored, size)
    raise BadArchive("%s: packing 3 is not allowed here" % what)


# ----------------------------------------------------------------- writer

def write_archive(archive, entries, version=10, dir_packing=1, key=None):
    """entries: list of (archive path, data, packing, time stamp)."""
    files = []
    dirs = {}
    for path, data, packing, stamp in entries:
        path = path.replace("\\", "/")
        slash = path.rfind("/")
        dir_path = path[:slash] if slash >= 0 else ""
        name = path[slash + 1:]
        files.append({"path": path, "dir": dir_path, "name": name, "data": data,
                      "packing": packing, "stamp": stamp, "hash": path_hash(path)})
        d = dir_path
        while True:
            dirs.setdefault(d, {"path": d, "hash": path_hash(d), "files": [], "subs": []})
            if d == "":
                break
            cut = d.rfind("/")
            parent = d[:cut] if cut >= 0 else ""
            dirs.setdefault(parent, {"path": parent, "hash": path_hash(parent), "files": [], "subs": []})
            if d not in dirs[parent]["subs"]:
                dirs[parent]["subs"].append(d)
            d = parent

    files.sort(key=lambda f: f["hash"])
    dir_list = sorted(dirs.values(), key=lambda d: d["hash"])
    for f in files:
        dirs[f["dir"]]["files"].append(f)

    out = bytearray(b"JUX" + bytes([version]) + b"\0\0\0\0")

    # Entry data, in listing order (any order is valid).
    extra = {}
    for f in sorted(files, key=lambda f: f["path"]):
        data = f["data"]
        if f["packing"] == 3:
            if len(data) < DDS_HEADER_SIZE:
                raise SystemExit("split entry shorter than a DDS header: " + f["path"])
            c0, c1, c2 = split_sizes(len(data))
            body = data[DDS_HEADER_SIZE:]
            z0 = zlib.compress(body[:c0], 9)
            z1 = zlib.compress(body[c0:c0 + c1], 9)
            z2 = zlib.compress(body[c0 + c1:], 9)
            stored = z0 + z1 + z2
            extra[f["path"]] = (data[:DDS_HEADER_SIZE], len(z0), len(z1))
            packing = 3
        else:
            if key is not None:
                data = bytes(b ^ key for b in data)
            stored, packing = pack_block(data, f["packing"])
        f["offset"] = len(out)
        f["word"] = len(stored) | (packing << 30)
        out += stored

    # Directory block layout.
    nf, nd = len(files), len(dir_list)
    offset = 8 + (nf + nd) * 8
    for f in files:
        f["rec"] = offset
        offset += len(pad4(f["name"].encode("latin-1") + b"\0")) + 20
    for d in dir_list:
        d["rec"] = offset
        d["strpos"] = offset + 8 + 4 * (len(d["files"]) + len(d["subs"]))
        offset = d["strpos"] + len(pad4(d["path"].encode("latin-1") + b"\0"))
    block = bytearray()
    block += struct.pack("<I", nf)
    for f in files:
        block += struct.pack("<II", f["hash"], f["rec"])
    block += struct.pack("<I", nd)
    for d in dir_list:
        block += struct.pack("<II", d["hash"], d["rec"])
    for f in files:
        assert len(block) == f["rec"]
        block += struct.pack("<IIIII", f["stamp"], len(f["data"]), f["word"], f["offset"], dirs[f["dir"]]["strpos"])
        block += pad4(f["name"].encode("latin-1") + b"\0")
    for d in dir_list:
        assert len(block) == d["rec"]
        block += struct.pack("<I", len(d["subs"]))
        for s in sorted(d["subs"], key=path_hash):
            sub = dirs[s]
            block += struct.pack("<I", sub["strpos"] + s.rfind("/") + 1)
        block += struct.pack("<I", len(d["files"]))
        for f in d["files"]:
            block += struct.pack("<I", f["rec"])
        block += pad4(d["path"].encode("latin-1") + b"\0")

    dir_offset = len(out)
    stored, packing = pack_block(bytes(block), dir_packing)
    out += struct.pack("<II", len(block), len(stored) | (packing << 30)) + stored

    if version >= 10:
        extra_data = bytearray()
        infos = []
        seen_headers = {}
        for f in files:
            if f["path"] in extra:
                header, z0, z1 = extra[f["path"]]
                rec = len(extra_data)
                if header in seen_headers:
                    extra_data += struct.pack("<III", seen_headers[header], z0, z1)
                    infos.append((1, 12, rec))
                else:
                    seen_headers[header] = rec + 12
                    extra_data += struct.pack("<III", rec + 12, z0, z1) + header
                    infos.append((1, 140, rec))
            else:
                infos.append((0, 0, 0))
        if not extra_data:
            extra_data = bytearray(4)
        info = b"".join(struct.pack("<HHI", *i) for i in infos)
        stored_data, p_data = pack_block(bytes(extra_data), dir_packing)
        stored_info, p_info = pack_block(info, dir_packing)
        start = len(out) + 28
        out += struct.pack("<IIIIIII", nf, start, len(extra_data), len(stored_data) | (p_data << 30),
                           start + len(stored_data), len(info), len(stored_info) | (p_info << 30))
        out += stored_data + stored_info
    elif extra:
        raise SystemExit("split entries need version 10")

    struct.pack_into("<I", out, 4, dir_offset)
    with open(archive, "wb") as fh:
        fh.write(out)


# ----------------------------------------------------------------- reader

def u32(buf, pos, what):
    if pos < 0 or pos + 4 > len(buf):
        raise BadArchive("%s at %d lies outside its block of %d bytes" % (what, pos, len(buf)))
    return struct.unpack_from("<I", buf, pos)[0]


def c_string(buf, pos, what):
    end = buf.find(b"\0", pos)
    if pos < 0 or pos >= len(buf) or end < 0:
        raise BadArchive("%s at %d is not a terminated string inside the block" % what)
    return buf[pos:end].decode("latin-1")


def read_archive(archive, key=None):
    """Checks the whole layout and returns a list of
    (path, size, time stamp, packing, content)."""
    with open(archive, "rb") as fh:
        raw = fh.read()
    if len(raw) < 8:
        raise BadArchive("shorter than the header")
    version = raw[3]
    if raw[:3] != b"JUX" and version not in (9, 10):
        raise BadArchive("no archive magic")
    dir_offset = u32(raw, 4, "directory offset")
    size = u32(raw, dir_offset, "directory size")
    word = u32(raw, dir_offset + 4, "directory stored word")
    stored = raw[dir_offset + 8:dir_offset + 8 + (word & 0x3FFFFFFF)]
    if len(stored) != word & 0x3FFFFFFF:
        raise BadArchive("directory block cut short")
    block = unpack_block(stored, size, word >> 30, "directory")
    next_pos = dir_offset + 8 + len(stored)

    nf = u32(block, 0, "file count")
    files = []
    last = -1
    for i in range(nf):
        h = u32(block, 4 + i * 8, "file hash")
        rec = u32(block, 8 + i * 8, "file record offset")
        if h < last:
            raise BadArchive("file table not sorted by hash")
        last = h
        if rec % 4:
            raise BadArchive("misaligned file record")
        stamp = u32(block, rec, "time stamp")
        fsize = u32(block, rec + 4, "size")
        fword = u32(block, rec + 8, "stored word")
        foff = u32(block, rec + 12, "data offset")
        dpath = c_string(block, u32(block, rec + 16, "directory path offset"), "directory path")
        name = c_string(block, rec + 20, "file name")
        path = dpath + "/" + name if dpath else name
        if path_hash(path) != h:
            raise BadArchive("hash of %s does not match the table" % path)
        files.append([path, fsize, stamp, fword >> 30, fword & 0x3FFFFFFF, foff])
    dpos = 4 + nf * 8
    nd = u32(block, dpos, "directory count")
    last = -1
    dir_paths = set()
    for i in range(nd):
        h = u32(block, dpos + 4 + i * 8, "directory hash")
        rec = u32(block, dpos + 8 + i * 8, "directory record offset")
        if h < last:
            raise BadArchive("directory table not sorted by hash")
        last = h
        nsub = u32(block, rec, "subdirectory count")
        subs = [c_string(block, u32(block, rec + 4 + j * 4, "subdirectory name"), "name") for j in range(nsub)]
        nfiles = u32(block, rec + 4 + nsub * 4, "file count of a directory")
        for j in range(nfiles):
            u32(block, rec + 8 + nsub * 4 + j * 4, "file record of a directory")
        dpath = c_string(block, rec + 8 + (nsub + nfiles) * 4, "directory path")
        if path_hash(dpath) != h:
            raise BadArchive("hash of directory %r does not match the table" % dpath)
        dir_paths.add(dpath)
        for s in subs:
            if "/" in s:
                raise BadArchive("subdirectory name with a slash")
    if nf and "" not in dir_paths:
        raise BadArchive("no root directory record")

    extra_data = info = None
    if version >= 10:
        header = raw[next_pos:next_pos + 28]
        if len(header) != 28:
            raise BadArchive("extra header cut short")
        count, off_d, size_d, word_d, off_i, size_i, word_i = struct.unpack("<IIIIIII", header)
        if count != nf:
            raise BadArchive("extra entry count differs from the file count")
        extra_data = unpack_block(raw[off_d:off_d + (word_d & 0x3FFFFFFF)], size_d, word_d >> 30, "extra data")
        info = unpack_block(raw[off_i:off_i + (word_i & 0x3FFFFFFF)], size_i, word_i >> 30, "extra info")
        if size_i != nf * 8:
            raise BadArchive("extra info of the wrong size")

    result = []
    for index, (path, fsize, stamp, packing, ssize, foff) in enumerate(files):
        stored = raw[foff:foff + ssize]
        if len(stored) != ssize:
            raise BadArchive("entry %s lies past the end" % path)
        if packing == 3:
            if info is None:
                raise BadArchive("split entry without extra data")
            kind, esize, eoff = struct.unpack_from("<HHI", info, index * 8)
            if kind != 1:
                raise BadArchive("packing 3 with extra kind %d" % kind)
            hdr_off, z0, z1 = struct.unpack_from("<III", extra_data, eoff)
            if esize not in (12, 140):
                raise BadArchive("bad extra size")
            dds_header = extra_data[hdr_off:hdr_off + DDS_HEADER_SIZE]
            c0, c1, c2 = split_sizes(fsize)
            content = (dds_header + zlib_unpack(stored[:z0], c0) + zlib_unpack(stored[z0:z0 + z1], c1)
                       + zlib_unpack(stored[z0 + z1:], c2))
        else:
            content = unpack_block(stored, fsize, packing, path)
            if key is not None:
                content = bytes(b ^ key for b in content)
        result.append((path, fsize, stamp, packing, content))
    return result


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    cmd = argv[1]
    args = []
    opts = {}
    rest = argv[2:]
    i = 0
    while i < len(rest):
        if rest[i].startswith("--") and i + 1 < len(rest):
            opts[rest[i][2:]] = int(rest[i + 1], 0)
            i += 2
        else:
            args.append(rest[i])
            i += 1
    try:
        if cmd == "zlib-pack":
            open(args[1], "wb").write(zlib.compress(open(args[0], "rb").read(), 9))
        elif cmd == "zlib-unpack":
            data = open(args[0], "rb").read()
            decoder = zlib.decompressobj()
            out = decoder.decompress(data)
            if not decoder.eof:
                raise BadArchive("incomplete zlib stream")
            open(args[1], "wb").write(out)
        elif cmd == "lzma-pack":
            open(args[1], "wb").write(lzma_pack(open(args[0], "rb").read()))
        elif cmd == "lzma-unpack":
            open(args[1], "wb").write(lzma_unpack(open(args[0], "rb").read(), int(args[2])))
        elif cmd == "write":
            entries = []
            for line in open(args[1]).read().splitlines():
                parts = line.split()
                if not parts:
                    continue
                stamp = int(parts[3]) if len(parts) > 3 else 0
                entries.append((parts[2], open(parts[1], "rb").read(), int(parts[0]), stamp))
            write_archive(args[0], entries, opts.get("version", 10), opts.get("dir-packing", 1), opts.get("key"))
        elif cmd == "list":
            for path, size, stamp, packing, _ in sorted(read_archive(args[0])):
                print("%s\t%d\t%d\t%d" % (path, size, stamp, packing))
        elif cmd == "extract":
            for path, size, stamp, packing, content in read_archive(args[0], opts.get("key")):
                target = os.path.join(args[1], path)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                open(target, "wb").write(content)
        else:
            print(__doc__)
            return 2
    except (BadArchive, lzma.LZMAError, zlib.error, struct.error) as error:
        print("sdf_tool: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
