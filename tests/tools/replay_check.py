"""A replay's reader and writer on their own, over the tagged-file reader
(tests/zav/sy_common/persistence/bintag_check.py), struct and zlib.

A replay is one tagged book: "DemoFile" 1 (the root), the nested header book
("DemoHeader" 0 and its values), the trailer values, then one nested book per
stream ("StreamType" 0 or 1) whose nested books are the events: "Event", 8
raw bytes {float time, u32 Adler-32 of the event name}, then the fields.

read PATH [NAMES]
    Prints "pages N", "total T", the root, "header NAME=VALUE" and
    "trailer NAME=VALUE" lines, then per stream "stream S events N" and one
    line per event: "event S I TIME NAME FIELD=VALUE ..." (unit frames as
    "frame=compact|full unit=U pos=X,Y,Z values=A,B,C,D shooters=...",
    quantised values decoded as the format says). Names are looked up among
    the known names and NAMES (comma separated); unknown ones print as hex.
    A damaged chunk tree exits with 1 and "damaged: ...".
vote PATH
    Finds the "Vote" event and compares its bytes with the 52-byte example
    built here ("aSlot" 3, "aVoteYesFlag" true, 12.5 s); prints
    "vote example equal" or exits with 1.
write PATH
    Writes a small replay of known events (see write_replay).
exact PATH
    Writes a replay whose book is exactly 32768 bytes long.
damage PATH KIND
    Writes a damaged replay: "truncated" (the last page cut short),
    "chunk12" (an event chunk of size 12), "unit4095" (a compact unit frame of
    unit 4095), "shortlos" (a line-of-sight set of 10 bytes), "shooters200" (a
    full unit frame claiming 200 shooters), "shortevent" (an event header of 4
    bytes after a good event).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "zav", "sy_common", "persistence"))
import bintag_check as bt  # noqa: E402

KNOWN = [
    "DemoFile", "DemoHeader", "MapFile", "RecordingPlayerSlot", "myVersion", "myFPMModeFlag", "myMatchModeFlag",
    "myIsTournamentMatchFlag", "myIsClanMatchFlag", "myGameName", "SaveName", "ReplayName", "TotalTime",
    "FileVersion", "StreamType", "Event", "UnitFrameDataCompact", "UnitFrameData",
    "Vote", "aSlot", "aVoteYesFlag", "MatchStarting", "anElapsedTime", "UnitFrame", "CameraPosition",
    "CameraOrientation", "aPosition.x", "aPosition.y", "aPosition.z", "anOrientation.x", "anOrientation.y",
    "UpdateLOS", "aLOSSet", "PlayerReceiveChat", "aPlayer", "aMessage", "aTeamChat", "HostShuttingDown",
    "SetGameModeData_Float", "aDataType", "aFloat", "PlayerError", "SetRoundInfo", "myRound1Times",
    "myRound2Times", "ShooterIsAttacking_UnitList", "aShooter", "aTargetList", "Pad", "aBlob",
]

PAGE = 16384


class Damaged(Exception):
    pass


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


# ---- Unit frames ---------------------------------------------------------------------

def dec_pos(e):
    return f32((e - 0.5) * f32(0.023809524))


def dec_val(e):
    return f32((e - 20000.5) * f32(0.0002))


def decode_frame(payload, compact):
    if compact:
        if len(payload) < 16:
            raise Damaged("compact frame of %d bytes" % len(payload))
        head, px, py, pz, v1, v2, v3, v4 = struct.unpack_from("<8H", payload, 0)
        unit, count, cshoot = head & 0xFFF, (head >> 12) & 7, bool(head & 0x8000)
        pos = [dec_pos(e) for e in (px, py, pz)]
        vals = [dec_val(e) for e in (v1, v2, v3, v4)]
        off = 16
    else:
        if len(payload) < 31:
            raise Damaged("full frame of %d bytes" % len(payload))
        floats = struct.unpack_from("<7f", payload, 0)
        pos, vals = list(floats[:3]), list(floats[3:])
        unit, count = struct.unpack_from("<HB", payload, 28)
        cshoot = False
        off = 31
    size = 5 if cshoot else 10
    if unit >= 512 or count >= 8 or len(payload) != off + count * size:
        raise Damaged("unit frame: unit %d, %d shooters, %d bytes" % (unit, count, len(payload)))
    shooters = []
    for i in range(count):
        p = off + i * size
        if cshoot:
            b, e1, e2 = struct.unpack_from("<BHH", payload, p)
            shooters.append((dec_val(e1), dec_val(e2), b >> 7, ((b & 0x7F) - 1) & 0xFF))
        else:
            a, s, flag, value = struct.unpack_from("<ffBB", payload, p)
            shooters.append((a, s, flag, value))
    return unit, pos, vals, cshoot, shooters


def fmt(x):
    return "%.6g" % x


def frame_text(payload, compact):
    unit, pos, vals, cshoot, shooters = decode_frame(payload, compact)
    text = "frame=%s unit=%d pos=%s values=%s" % (
        "compact" if compact else "full", unit, ",".join(fmt(v) for v in pos), ",".join(fmt(v) for v in vals))
    if shooters:
        text += " shooters=%s:%s" % ("compact" if cshoot else "full", ";".join(
            "%s,%s,%d,%d" % (fmt(a), fmt(b), f, v) for a, b, f, v in shooters))
    return text


# ---- The chunk tree ------------------------------------------------------------------

def load_book(path):
    data = open(path, "rb").read()
    (count,) = struct.unpack_from("<H", data, 0)
    if data[2:2 + count] != b"BinTagFormat2":
        raise Damaged("not a tagged file")
    pos = 2 + count
    book = bytearray()
    pages = 0
    import zlib
    while pos < len(data):
        (packed,) = struct.unpack_from("<I", data, pos)
        try:
            page = zlib.decompress(data[pos + 4:pos + 4 + packed])
        except zlib.error as e:
            raise Damaged("page %d: %s" % (pages, e))
        pos += 4 + packed
        pages += 1
        book += page + bytes(PAGE - len(page))
    return bytes(book), pages


def children(book, start, end):
    """The chunks in [start, end): (offset, tag, size, type, extent), each
    followed over its extent."""
    out = []
    p = start
    while p < end:
        if p + 13 > end:
            raise Damaged("a chunk header past the end at %d" % p)
        tag, size, kind, extent = struct.unpack_from("<IIBI", book, p)
        if size < 13 or extent < size or p + extent > end:
            raise Damaged("chunk at %d: size %d, extent %d, end %d" % (p, size, extent, end))
        out.append((p, tag, size, kind, extent))
        p += extent
    return out


def value_text(names, book, chunk):
    p, tag, size, kind, extent = chunk
    payload = book[p + 13:p + size]
    name = names.get(tag, "%08x" % tag)
    if name == "UnitFrameDataCompact" or name == "UnitFrameData":
        return frame_text(payload, name == "UnitFrameDataCompact")
    if name == "aLOSSet" and len(payload) != 64:
        raise Damaged("a line-of-sight set of %d bytes" % len(payload))
    return "%s=%s" % (name, bt.value(kind, payload))


def read(path, extra=""):
    names = {bt.adler(n): n for n in KNOWN + [n for n in extra.split(",") if n]}
    book, pages = load_book(path)
    total = struct.unpack_from("<I", book, 9)[0]
    print("pages", pages)
    print("total", total)
    if total > len(book):
        raise Damaged("total %d past the %d bytes held" % (total, len(book)))
    tag, size, kind, extent = struct.unpack_from("<IIBI", book, 0)
    print("%s %s" % (names.get(tag, "%08x" % tag), bt.value(kind, book[13:size])))
    for chunk in children(book, size, total):
        p, tag, csize, kind, cext = chunk
        name = names.get(tag, "%08x" % tag)
        inner = children(book, p + csize, p + cext)
        if name == "DemoHeader":
            for c in inner:
                print("header", value_text(names, book, c))
        elif name == "StreamType":
            stream = struct.unpack_from("<i", book, p + 13)[0]
            print("stream %d events %d" % (stream, len(inner)))
            for i, ev in enumerate(inner):
                ep, etag, esize, ekind, eext = ev
                if names.get(etag) != "Event" or ekind != 6 or esize < 21:
                    raise Damaged("event %d of stream %d" % (i, stream))
                t, h = struct.unpack_from("<fI", book, ep + 13)
                fields = [value_text(names, book, c) for c in children(book, ep + esize, ep + eext)]
                print("event %d %d %s %s %s" % (stream, i, fmt(t), names.get(h, "%08x" % h), " ".join(fields)))
        else:
            print("trailer", value_text(names, book, chunk))


def find_vote(path):
    book, _ = load_book(path)
    total = struct.unpack_from("<I", book, 9)[0]
    for chunk in children(book, 17, total):
        p, tag, size, kind, ext = chunk
        if tag != bt.adler("StreamType"):
            continue
        for ev in children(book, p + size, p + ext):
            ep, etag, esize, ekind, eext = ev
            if struct.unpack_from("<I", book, ep + 17)[0] == bt.adler("Vote"):
                return book[ep:ep + eext]
    return None


# ---- Writing -------------------------------------------------------------------------

def nest(chunks):
    """A nested book: its first chunk's extent covers all of it."""
    data = bytearray(b"".join(chunks))
    struct.pack_into("<I", data, 9, len(data))
    return bytes(data)


def event(t, name, fields):
    return nest([bt.chunk("Event", 6, struct.pack("<fI", t, bt.adler(name)))] + fields)


def vote_example():
    return event(12.5, "Vote", [bt.chunk("aSlot", 1, struct.pack("<I", 3)), bt.chunk("aVoteYesFlag", 3, b"\x01")])


def wide(text):
    return text.encode("utf-16-le") + b"\0\0"


def replay(streams, header=None, trailer=None):
    header = header or [bt.chunk("MapFile", 4, b"maps/test\0"), bt.chunk("RecordingPlayerSlot", 0, struct.pack("<i", 2)),
                        bt.chunk("myVersion", 1, struct.pack("<I", 86))]
    trailer = trailer or [bt.chunk("SaveName", 5, wide("Tester - 2027-01-01 - 00:00")),
                          bt.chunk("TotalTime", 2, struct.pack("<f", 30.0)),
                          bt.chunk("FileVersion", 0, struct.pack("<i", 1))]
    parts = [bt.chunk("DemoFile", 0, struct.pack("<i", 1)), nest([bt.chunk("DemoHeader", 0, struct.pack("<i", 0))] + header)]
    parts += trailer
    for kind, events in streams:
        parts.append(nest([bt.chunk("StreamType", 0, struct.pack("<i", kind))] + events))
    return nest(parts)


def compact_frame(unit, pos, vals, shooters):
    head = unit | (len(shooters) << 12) | (0x8000 if shooters else 0)
    data = struct.pack("<H", head)
    data += struct.pack("<3H", *[int(p * 42 + 0.5) for p in pos])
    data += struct.pack("<4H", *[int(v * 5000 + 20000.5) for v in vals])
    for a, b, flag, value in shooters:
        data += struct.pack("<BHH", (flag << 7) | ((value + 1) & 0x7F), int(a * 5000 + 20000.5), int(b * 5000 + 20000.5))
    return bt.chunk("UnitFrameDataCompact", 6, data)


def full_frame(unit, pos, vals, shooters):
    data = struct.pack("<7fHB", *(list(pos) + list(vals)), unit, len(shooters))
    for a, b, flag, value in shooters:
        data += struct.pack("<ffBB", a, b, flag, value)
    return bt.chunk("UnitFrameData", 6, data)


def game_events():
    los = bytearray(64)
    for unit in (0, 100, 511):
        los[unit // 8] |= 1 << (unit % 8)
    return [
        event(0.0, "Vote", [bt.chunk("aSlot", 1, struct.pack("<I", 3)), bt.chunk("aVoteYesFlag", 3, b"\x01")]),
        event(1.5, "MatchStarting", [bt.chunk("anElapsedTime", 2, struct.pack("<f", 1.5))]),
        event(2.0, "UnitFrame", [compact_frame(7, (10.0, 2.0, 20.0), (0.5, 1.0, -1.0, 2.0),
                                               [(0.25, 0.75, 1, 3), (0.0, 1.5, 0, 255)])]),
        event(2.25, "UnitFrame", [full_frame(511, (-1.0, 2000.0, 3.5), (10.0, 0.0, 0.0, 0.0), [(12.0, -7.0, 1, 200)])]),
        event(3.0, "PlayerReceiveChat", [bt.chunk("aPlayer", 1, struct.pack("<I", 4)), bt.chunk("aMessage", 5, wide("hej")),
                                         bt.chunk("aTeamChat", 3, b"\x00")]),
        event(4.0, "UpdateLOS", [bt.chunk("aLOSSet", 6, bytes(los))]),
    ]


def write_replay(path):
    camera = [event(0.5, "CameraPosition", [bt.chunk("aPosition.x", 2, struct.pack("<f", 1.0)),
                                            bt.chunk("aPosition.y", 2, struct.pack("<f", 2.0)),
                                            bt.chunk("aPosition.z", 2, struct.pack("<f", 3.0))])]
    bt.write_file(path, bt.pages_of(replay([(0, game_events()), (1, camera)])))


def write_exact(path):
    events = [event(0.0, "MatchStarting", [bt.chunk("anElapsedTime", 2, struct.pack("<f", 0.0))])]
    fixed = len(replay([(0, events + [event(9.0, "PlayerError", [])])]))
    pad = 32768 - fixed - 13
    events.append(event(9.0, "PlayerError", [bt.chunk("aBlob", 6, bytes(range(256)) * (pad // 256) + bytes(pad % 256))]))
    book = replay([(0, events)])
    assert len(book) == 32768, len(book)
    bt.write_file(path, bt.pages_of(book))


def damage(path, kind):
    good = event(0.0, "Vote", [bt.chunk("aSlot", 1, struct.pack("<I", 3)), bt.chunk("aVoteYesFlag", 3, b"\x01")])
    if kind == "truncated":
        blob = bytes((i * 7919) & 0xFF for i in range(40000))
        book = replay([(0, [good, event(1.0, "PlayerError", [bt.chunk("aBlob", 6, blob)])])])
        pages = bt.pages_of(book)
        pages[-2] = pages[-2][: len(pages[-2]) // 2]
        bt.write_file(path, pages[:-1])
        return
    if kind == "chunk12":
        bad = bytearray(event(1.0, "MatchStarting", [bt.chunk("anElapsedTime", 2, struct.pack("<f", 1.0))]))
        struct.pack_into("<I", bad, 4, 12)
        events = [good, bytes(bad), good]
    elif kind == "unit4095":
        events = [good, event(1.0, "UnitFrame", [compact_frame(4095, (1.0, 1.0, 1.0), (0, 0, 0, 0), [])])]
    elif kind == "shortlos":
        events = [good, event(1.0, "UpdateLOS", [bt.chunk("aLOSSet", 6, bytes(10))])]
    elif kind == "shooters200":
        data = struct.pack("<7fHB", 1, 1, 1, 0, 0, 0, 0, 3, 200) + bytes(20)
        events = [good, event(1.0, "UnitFrame", [bt.chunk("UnitFrameData", 6, data)])]
    elif kind == "shortevent":
        events = [good, nest([bt.chunk("Event", 6, b"\0\0\0\0")])]
    else:
        raise SystemExit("unknown damage " + kind)
    bt.write_file(path, bt.pages_of(replay([(0, events)])))


if __name__ == "__main__":
    try:
        if sys.argv[1] == "read":
            read(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else "")
        elif sys.argv[1] == "vote":
            got = find_vote(sys.argv[2])
            want = vote_example()
            if got != want:
                print("vote differs:", got.hex() if got else None, "expected", want.hex())
                sys.exit(1)
            print("vote example equal", len(want))
        elif sys.argv[1] == "write":
            write_replay(sys.argv[2])
        elif sys.argv[1] == "exact":
            write_exact(sys.argv[2])
        else:
            damage(sys.argv[2], sys.argv[3])
    except Damaged as e:
        print("damaged:", e)
        sys.exit(1)
