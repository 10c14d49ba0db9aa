#!/usr/bin/env python3
"""Independent reader of compiled Velm documents (".zek"), their ".hash"
listings and ".loc" text files, written from the file format tables alone.

  zek_reader.py dump  <file.zek> <file.hash>   one line per value record
  zek_reader.py hash  <file.hash>              recompute every listed hash
  zek_reader.py write <file.zek> <instances.json>   write a document of these instances

dump prints, depth-first in file order, with \\ \\t \\n escaped in texts:
  V <TAB> path <TAB> type <TAB> value
  R <TAB> path <TAB> type <TAB> reference text <TAB> resolved path or NULL
  L <TAB> path <TAB> index <TAB> key <TAB> text      (LOCTEXT records)
"""
import json
import struct
import sys
import zlib

VERSION = b"zek0010\0"
MAX_STRING = 1 << 20


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def read_hash_listing(path):
    """name -> hash and hash -> [names] from a ".hash" listing."""
    names = {}
    by_hash = {}
    with open(path, "rb") as stream:
        lines = stream.read().decode("latin-1").split("\r\n")
    for line in lines:
        if line.startswith("Duplicate Hash Entries:") or line.startswith("No duplicate"):
            break
        if len(line) < 15 or line[13] != " ":
            continue
        value = int(line[:13]) & 0xFFFFFFFF
        name = line[14:]
        names[name] = value
        by_hash.setdefault(value, []).append(name)
    return names, by_hash


class Record:
    def __init__(self, type_hash, name_hash, count):
        self.type_hash = type_hash
        self.name_hash = name_hash
        self.count = count
        self.members = []
        self.text = None
        self.target = None


def read_zek(path):
    with open(path, "rb") as stream:
        data = stream.read()
    if data[:8] != VERSION:
        raise ValueError("bad version %r" % data[:8])
    has_loc, count = struct.unpack_from("<Ii", data, 8)
    if count < 1:
        raise ValueError("no top-level records")
    pos = 16

    def read_record(pos, depth):
        type_hash, name_hash, count = struct.unpack_from("<IIi", data, pos)
        pos += 12
        record = Record(type_hash, name_hash, count)
        if count > 0:
            for _ in range(count):
                member, pos = read_record(pos, depth + 1)
                record.members.append(member)
            return record, pos
        if count < -2:
            raise ValueError("bad count %d" % count)
        (length,) = struct.unpack_from("<I", data, pos)
        pos += 4
        if length >= MAX_STRING or pos + length > len(data):
            raise ValueError("bad value length %d" % length)
        record.text = data[pos:pos + length].decode("latin-1")
        return record, pos + length

    roots = []
    for _ in range(count):
        record, pos = read_record(pos, 1)
        roots.append(record)
    return has_loc != 0, roots


def read_loc(zek_path):
    loc_path = zek_path[:zek_path.rfind(".")] + ".loc"
    with open(loc_path, "rb") as stream:
        data = stream.read()
    if data[:3] != b"\xef\xbb\xbf":
        raise ValueError("no byte-order mark")
    body = data[3:]
    if body and not body.endswith(b"\n"):
        raise ValueError("not terminated by a line feed")
    entries = []
    for line in body.split(b"\n"):
        line = line.rstrip(b"\r")
        if not line:
            continue
        key, _, text = line.partition(b"\t")
        text = text.decode("utf-8")
        text = "" if text == "<empty>" else text.replace("\\n", " \n")
        entries.append((key.decode("ascii"), text))
    return entries


def dump(zek_path, hash_path):
    _, by_hash = read_hash_listing(hash_path)
    has_loc, roots = read_zek(zek_path)
    loc = read_loc(zek_path) if has_loc else []
    loctext_hash = zlib.adler32(b"LOCTEXT")

    def name_of(value):
        names = by_hash.get(value)
        if not names:
            raise ValueError("hash %d is not in the listing" % value)
        return names[0]

    def find(members, segment):
        wanted = zlib.adler32(segment[:255].encode("latin-1"))
        for member in members:
            if member.name_hash == wanted:
                return member
        return None

    def follow(record, depth=0):
        while record is not None and record.count == -2:
            if depth > 32:
                raise ValueError("reference chain too long")
            record = resolve(record, depth + 1)
            depth += 1
        return record

    def resolve(reference, depth=0):
        if reference.text.upper() == "NULL":
            return None
        current = None
        members = roots
        segments = reference.text.split(".")
        for index, segment in enumerate(segments):
            found = find(members, segment)
            if found is None:
                raise ValueError("unresolved reference %r" % reference.text)
            current = found
            if index + 1 < len(segments):
                current = follow(current, depth)
                if current is None:
                    raise ValueError("path through a NULL reference %r" % reference.text)
                members = current.members
        return current

    paths = {}

    def walk(records, prefix):
        for record in records:
            name = name_of(record.name_hash)
            path = prefix + "." + name if prefix else name
            paths[id(record)] = path
            if record.count > 0:
                walk(record.members, path)

    walk(roots, "")
    lines = []

    def emit(records):
        for record in records:
            path = paths[id(record)]
            type_name = name_of(record.type_hash)
            if record.count > 0:
                emit(record.members)
            elif record.count == -2:
                target = resolve(record)
                lines.append("R\t%s\t%s\t%s\t%s" % (path, type_name, escape(record.text),
                                                    "NULL" if target is None else paths[id(target)]))
            else:
                lines.append("V\t%s\t%s\t%s" % (path, type_name, escape(record.text)))
                if record.type_hash == loctext_hash:
                    index = int(record.text)
                    key, text = loc[index]
                    lines.append("L\t%s\t%d\t%s\t%s" % (path, index, key, escape(text)))

    emit(roots)
    return lines


def check_hash_listing(path):
    with open(path, "rb") as stream:
        text = stream.read().decode("latin-1")
    count = 0
    for line in text.split("\r\n"):
        if len(line) >= 15 and line[13] == " " and line[:13].strip().lstrip("-").isdigit():
            listed = int(line[:13]) & 0xFFFFFFFF
            if zlib.adler32(line[14:].encode("latin-1")) != listed:
                print("mismatch: %r listed %d" % (line[14:], listed))
                return 1
            count += 1
    print(count)
    return 0


def write(zek_path, instances_path):
    """Writes a document from a JSON list of records: {"type", "name",
    "value"} for values, {"type", "name", "ref"} for references and
    {"type", "name", "members": [...]} for records with members."""
    with open(instances_path) as stream:
        instances = json.load(stream)

    def record(item):
        out = struct.pack("<II", zlib.adler32(item["type"].encode()), zlib.adler32(item["name"].encode()))
        if "members" in item:
            out += struct.pack("<i", len(item["members"]))
            for member in item["members"]:
                out += record(member)
            return out
        text = (item["ref"] if "ref" in item else item["value"]).encode("latin-1")
        return out + struct.pack("<iI", -2 if "ref" in item else -1, len(text)) + text

    body = VERSION + struct.pack("<Ii", 0, len(instances)) + b"".join(record(item) for item in instances)
    with open(zek_path, "wb") as stream:
        stream.write(body)
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "dump":
        for line in dump(argv[2], argv[3]):
            sys.stdout.buffer.write(line.encode("utf-8") + b"\n")
        return 0
    if len(argv) == 3 and argv[1] == "hash":
        return check_hash_listing(argv[2])
    if len(argv) == 4 and argv[1] == "write":
        return write(argv[2], argv[3])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
