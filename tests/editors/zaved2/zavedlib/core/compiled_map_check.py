#!/usr/bin/env python3
"""Checks a compiled map archive against its tracking list, written without
the editor's code: the archive's entries are exactly the list's lines (each
ending in CR LF), each entry is byte-identical to the file it was packed
from, no document source (".velm", ".velmtype") or script (".py") is packed,
and every compiled document (".zek") parses.

  compiled_map_check.py ARCHIVE TRACKING_LIST
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "framework", "kcommon2", "files"))
sys.path.insert(0, os.path.join(ROOT, "framework", "kcommon2", "velm"))
import sdf_tool  # noqa: E402
import zek_reader  # noqa: E402


def fail(text):
    print(text)
    sys.exit(1)


def main():
    archive, listing = sys.argv[1], sys.argv[2]
    data = open(listing, "rb").read()
    if data and not data.endswith(b"\r\n"):
        fail("the tracking list does not end in CR LF")
    lines = data.split(b"\r\n")[:-1] if data else []
    for line in lines:
        if b"\n" in line or b"\r" in line:
            fail("a tracking line holds a stray line end: %r" % line)
    tracked = [line.decode("latin-1") for line in lines]
    entries = {path.replace("\\", "/").lower(): content
               for path, _size, _stamp, _packing, content in sdf_tool.read_archive(archive)}
    if sorted(entries) != sorted(t.replace("\\", "/").lower() for t in tracked):
        fail("archive entries %s differ from the tracking list %s" % (sorted(entries), sorted(tracked)))
    for name in tracked:
        extension = os.path.splitext(name)[1].lower()
        if extension in (".velm", ".velmtype", ".py"):
            fail("a source or script was packed: " + name)
        content = entries[name.replace("\\", "/").lower()]
        if content != open(name, "rb").read():
            fail("the packed %s differs from its file" % name)
        if extension == ".zek":
            with tempfile.NamedTemporaryFile(suffix=".zek") as copy:
                copy.write(content)
                copy.flush()
                zek_reader.read_zek(copy.name)
    print("ok", len(tracked))


if __name__ == "__main__":
    main()
