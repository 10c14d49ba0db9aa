#!/usr/bin/env python3
"""Writes model physics blocks (IFF FORM "RB20") with struct, independently of
the project's code, and walks each one back with Python's chunk module so the
framing is checked by a second reader.

Usage: physics_rb20.py <folder>
Writes <folder>/<case>.rb20 for each case and prints one line per case:
  case <name> <accepted 0/1> <bodies> <joints> <explosions> <ragdolls> <repd>
and for accepted cases one line per body:
  body <case> <index> <name> <flags> <elements> <events> <states> <hull vertices | -1>
       <hull triangles> <hull planes> <collision code bytes | -1> <pfans>
"""
import io
import os
import struct
import sys
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import chunk


def u8(v):
    return struct.pack(">B", v)


def u16(v):
    return struct.pack(">H", v)


def u32(v):
    return struct.pack(">I", v)


def f32(v):
    return struct.pack(">f", v)


def vec(x, y, z):
    return struct.pack(">fff", x, y, z)


def string(text):
    data = text.encode("ascii") + b"\0"
    return data + (b"\0" if len(data) % 2 else b"")


def ck(tag, data, size=None):
    """A chunk: tag, big-endian size (the real one unless given), data, pad."""
    n = len(data) if size is None else size
    return tag.encode("ascii") + u32(n) + data + (b"\0" if len(data) % 2 else b"")


def form(chunks, form_type="RB20", size=None):
    body = form_type.encode("ascii") + b"".join(chunks)
    return ck("FORM", body, size)


def body(name, flags, layer=2, depth=3):
    return ck("BODY", u32(flags) + string(name) + f32(120.5) + vec(0.5, 1.5, -2.0) + f32(0.25) + f32(0.75) +
              u8(layer) + u8(depth) + u32(9) + f32(4.5) + vec(10.0, 20.0, 30.0))


def elem(material, flags, elem_type=1):
    return ck("ELEM", u8(elem_type) + u32(flags) + vec(1, 2, 3) + vec(0.1, 0.2, 0.3) + vec(4, 5, 6) + u32(0xF0F0F0F0) +
              string(material))


def evnt(with_extra):
    data = u32(3) + f32(0.5) + f32(7.0) + string("boom.wav") + string("HUR1") + f32(2.5) + u32(4)
    return ck("EVNT", data + (u32(0xABCD) if with_extra else b""))


def hull_lists(vertices, triangles, planes):
    return (ck("VRTS", b"".join(vec(*v) for v in vertices)) +
            ck("TRIS", b"".join(u16(a) + u16(b) + u16(c) for a, b, c in triangles)) +
            ck("PLNS", b"".join(vec(*n) + f32(d) for n, d in planes)))


def hull(vertices=((0, 0, 0), (1, 0, 0), (0, 1, 0)), triangles=((0, 1, 2), (2, 1, 0)), planes=(((0, 0, 1), 0.5),),
         lists=None):
    rows = vec(1, 0, 0) + vec(0, 1, 0) + vec(0, 0, 1) + vec(7, 8, 9)
    return ck("HULL", u32(77) + rows + (lists if lists is not None else hull_lists(vertices, triangles, planes)))


def mopp(code, count=None):
    return ck("MOPP", u32(len(code) if count is None else count) + code)


def pfan():
    return ck("PFAN", vec(1, 1, 1) + vec(2, 2, 2) + vec(3, 3, 3) + b"".join(f32(i) for i in range(6)) + u32(5) + u32(6))


def stat(names):
    return ck("STAT", b"".join(string(n) for n in names))


def jnt(with_extra):
    data = u8(1) + string("base") + string("door") + f32(100.0) + vec(1, 2, 3) + vec(0, 1, 0)
    return ck("JNT_", data + (f32(0.5) + f32(0.25) if with_extra else b""))


def expl():
    return ck("EXPL", f32(0.1) + f32(0.3) + f32(0.2) + f32(5.0) + f32(50.0) + f32(0.9) + string("barrel") +
              string("HUR3") + string("blast.wav"))


def first_body_chunks():
    return [body("hull", 1), elem("wood", 0x1 | 0x4), elem("none", 0x2 | 0x8), elem("metal", 0x1), evnt(True),
            evnt(False), hull(), mopp(b"\1\2\3\4\5"), pfan(), stat(["HUR3", "STNDXY"]), ck("WRCK", string("HUR3") +
            string("wreckbone"))]


def full_form():
    return form([ck("REPD", u32(7))] + first_body_chunks() +
                [ck("ZZZZ", b"abc"), body("door", 0), elem("glass", 0x20), jnt(True), jnt(False), expl(),
                 ck("RAGD", b"")])


# name -> (bytes, accepted, expected bodies as (name, flags, elements, events, states, hull (v, t, p) or None,
#          mopp bytes or -1, pfans), joints, explosions, ragdolls, repd)
def cases():
    full_bodies = [("hull", 1, 3, 2, 2, (3, 2, 1), 5, 1), ("door", 0, 1, 0, 0, None, -1, 0)]
    good = {
        "full": (full_form(), full_bodies, 2, 1, 1, 7),
        "repd_ragd": (form([ck("REPD", u32(42)), ck("RAGD", b"")]), [], 0, 0, 1, 42),
        "orphans": (form([elem("wood", 1), stat(["HUR3"]), hull(), body("late", 1)]),
                    [("late", 1, 0, 0, 0, None, -1, 0)], 0, 0, 0, 1),
        "empty": (form([]), [], 0, 0, 0, 1),
    }
    cut_body = ck("BODY", u32(1) + string("x") + f32(1.0))
    two_b = [body("a", 1)]
    bad = {
        "wrong_type": form([ck("REPD", u32(1))], form_type="RB21"),
        "form_longer_than_data": form([ck("REPD", u32(1))], size=200),
        "short_body": form([cut_body]),
        "chunk_past_form": form([ck("REPD", u32(1)), ck("RAGD", b"", size=64)]),
        "hull_index_past_vertices": form(two_b + [hull(triangles=((0, 1, 3),))]),
        "hull_vertices_not_whole": form(two_b + [hull(lists=ck("VRTS", b"\0" * 35) + ck("TRIS", b"") +
                                                      ck("PLNS", b""))]),
        "hull_without_planes": form(two_b + [hull(lists=ck("VRTS", vec(0, 0, 0)) + ck("TRIS", b""))]),
        "hull_list_past_hull": form(two_b + [hull(lists=ck("VRTS", b"", size=400))]),
        "short_hull": form(two_b + [ck("HULL", u32(1) + vec(0, 0, 0))]),
        "second_hull": form(two_b + [hull(), hull()]),
        "second_mopp": form(two_b + [mopp(b"\1\2"), mopp(b"\3\4")]),
        "mopp_count_past_chunk": form(two_b + [mopp(b"\1\2", count=1000)]),
        "elem_name_without_end": form(two_b + [ck("ELEM", u8(1) + u32(0) + vec(0, 0, 0) * 3 + u32(0) + b"abc")]),
        "stat_name_without_end": form(two_b + [ck("STAT", string("HUR3") + b"STND")]),
        "short_event": form(two_b + [ck("EVNT", u32(1) + f32(0.5))]),
        "short_joint": form([ck("JNT_", u8(0) + string("a"))]),
        "short_explosion": form([ck("EXPL", f32(0.1) * 6 + string("bone"))]),
        "short_repd": form([ck("REPD", b"\0\1")]),
        "short_pfan": form(two_b + [ck("PFAN", vec(0, 0, 0))]),
        "short_wreck": form(two_b + [ck("WRCK", string("HUR3"))]),
    }
    # Three stray bytes after the last chunk, counted in the form's size.
    inner = b"RB20" + ck("REPD", u32(1)) + b"\1\2\3"
    bad["trailing_bytes"] = b"FORM" + u32(len(inner)) + inner + b"\0"
    return good, bad


def walk(data):
    """Reads the block back with the chunk module: its form type and the tags
    of its chunks, each chunk's size checked against the bytes it covers."""
    outer = chunk.Chunk(io.BytesIO(data), bigendian=True, align=True)
    assert outer.getname() == b"FORM"
    content = outer.read()
    assert len(content) == outer.getsize()
    inner = io.BytesIO(content[4:])
    tags = []
    while inner.tell() < len(content) - 4:
        sub = chunk.Chunk(inner, bigendian=True, align=True)
        payload = sub.read()
        assert len(payload) == sub.getsize()
        tags.append(sub.getname().decode("ascii"))
        sub.close()
    return content[:4], tags


def main():
    folder = sys.argv[1]
    good, bad = cases()
    for name, (data, bodies, joints, explosions, ragdolls, repd) in good.items():
        form_type, tags = walk(data)
        assert form_type == b"RB20"
        assert tags.count("BODY") == len(bodies)
        with open(os.path.join(folder, name + ".rb20"), "wb") as out:
            out.write(data)
        print("case %s 1 %d %d %d %d %d" % (name, len(bodies), joints, explosions, ragdolls, repd))
        for i, (bname, flags, elements, events, states, hullc, moppc, pfans) in enumerate(bodies):
            v, t, p = hullc if hullc else (-1, 0, 0)
            print("body %s %d %s %d %d %d %d %d %d %d %d %d" % (name, i, bname, flags, elements, events, states, v, t, p,
                                                                moppc, pfans))
    for name, data in bad.items():
        with open(os.path.join(folder, name + ".rb20"), "wb") as out:
            out.write(data)
        print("case %s 0 0 0 0 0 0" % name)


if __name__ == "__main__":
    main()
