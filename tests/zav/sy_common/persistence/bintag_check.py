"""A tagged file's reader and writer on their own, with struct and zlib.

read PATH NAMES
    Unpacks the pages behind the u16-counted "BinTagFormat2", joins them into
    one book and walks the chunks from offset 0 by their sizes up to the root's
    extent T. Prints "pages N", "total T", then one line per chunk:
    "OFFSET NAME TYPE SIZE EXTENT VALUE", the name found by the Adler-32 tag
    among NAMES (comma separated).
write PATH
    Writes a file of three values (i "count" 7, s "title" "hello", f "speed"
    2.5) and a nested group "group" holding u "inner" 9.
damage PATH KIND
    Writes a damaged file: "small" (a chunk size of 5 mid-book), "zero" (a
    chunk size of 0), "bigpage" (a packed page claiming 20000 bytes),
    "version" (a version count of 300), "extent" (an extent far past T),
    "cut" (the second page cut short).
"""
import os
import struct
import sys
import zlib


def adler(name):
    return zlib.adler32(name.encode("latin-1")) & 0xFFFFFFFF


def chunk(name, kind, payload, extent=None):
    size = 13 + len(payload)
    return struct.pack("<IIBI", adler(name), size, kind, size if extent is None else extent) + payload


def book_with_root(chunks):
    data = bytearray(b"".join(chunks))
    struct.pack_into("<I", data, 9, len(data))
    return bytes(data)


def pages_of(book, page_size=16384):
    pages = []
    count = len(book) // page_size + 1
    for i in range(count):
        part = book[i * page_size:(i + 1) * page_size]
        pages.append(zlib.compress(part, 9))
    return pages


def write_file(path, pages, version=b"BinTagFormat2", version_count=None):
    with open(path, "wb") as out:
        out.write(struct.pack("<H", len(version) if version_count is None else version_count) + version)
        for packed in pages:
            out.write(struct.pack("<I", len(packed)) + packed)


def value(kind, payload):
    if kind == 0:
        return str(struct.unpack("<i", payload[:4])[0])
    if kind == 1:
        return str(struct.unpack("<I", payload[:4])[0])
    if kind == 2:
        return repr(struct.unpack("<f", payload[:4])[0])
    if kind == 3:
        return str(payload[0])
    if kind == 4:
        assert payload.endswith(b"\0"), "a narrow string without its NUL"
        return payload[:-1].decode("latin-1")
    if kind == 5:
        assert payload.endswith(b"\0\0"), "a wide string without its NUL"
        return payload[:-2].decode("utf-16-le")
    return payload.hex()


def read(path, names):
    names = {adler(n): n for n in names.split(",") if n}
    data = open(path, "rb").read()
    (count,) = struct.unpack_from("<H", data, 0)
    assert data[2:2 + count] == b"BinTagFormat2", data[2:2 + count]
    pos = 2 + count
    book = bytearray()
    pages = 0
    while pos < len(data):
        (packed,) = struct.unpack_from("<I", data, pos)
        page = zlib.decompress(data[pos + 4:pos + 4 + packed])
        pos += 4 + packed
        pages += 1
        book += page + bytes(16384 - len(page))
    total = struct.unpack_from("<I", book, 9)[0]
    print("pages", pages)
    print("total", total)
    p = 0
    while p + 13 <= total:
        tag, size, kind, extent = struct.unpack_from("<IIBI", book, p)
        payload = bytes(book[p + 13:p + size])
        print(p, names.get(tag, "%08x" % tag), kind, size, extent, value(kind, payload))
        p += size


def write(path):
    group = book_with_root([chunk("group", 6, b""), chunk("inner", 1, struct.pack("<I", 9))])
    root = book_with_root([
        chunk("count", 0, struct.pack("<i", 7)),
        chunk("title", 4, b"hello\0"),
        chunk("speed", 2, struct.pack("<f", 2.5)),
    ])
    book = bytearray(root + group)
    # The group's root is now nested: its extent covers the inner value.
    struct.pack_into("<I", book, 9, len(book))
    write_file(path, pages_of(bytes(book)))


def damage(path, kind):
    values = [chunk("v%d" % i, 0, struct.pack("<i", i)) for i in range(8)]
    book = bytearray(book_with_root(values))
    if kind == "small":
        struct.pack_into("<I", book, 17 * 3 + 4, 5)
    elif kind == "zero":
        struct.pack_into("<I", book, 17 * 2 + 4, 0)
    elif kind == "extent":
        struct.pack_into("<I", book, 17 * 2 + 9, 0x7FFFFFF0)
    elif kind == "bigtotal":
        struct.pack_into("<I", book, 9, 0xFFFFFFF0)
    pages = pages_of(bytes(book))
    if kind == "bigpage":
        with open(path, "wb") as out:
            out.write(struct.pack("<H", 13) + b"BinTagFormat2" + struct.pack("<I", 20000) + bytes(20000))
        return
    if kind == "version":
        write_file(path, pages, version=b"x" * 300, version_count=300)
        return
    if kind == "cut":
        big = bytearray(book_with_root([chunk("blob", 6, os.urandom(40000))]))
        pages = pages_of(bytes(big))
        pages[1] = pages[1][: len(pages[1]) // 2]
    write_file(path, pages)


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else "")
    elif sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        damage(sys.argv[2], sys.argv[3])
